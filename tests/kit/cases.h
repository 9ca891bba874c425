// One shape for the tables of cases: each row a name, an input and the
// output it must give; a mismatch names the row and shows its input and
// both outputs, at the line that ran the table.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace caseskit {
// A value as the message shows it: an enumerator as its number, a C string
// as its text (not its address), a vector element by element.
template <class T> std::string Shown(const T &v) {
  if constexpr (std::is_enum_v<T>)
    return std::to_string(static_cast<long long>(v));
  else
    return ::testing::PrintToString(v);
}
inline std::string Shown(const char *const &s) { return s ? ::testing::PrintToString(std::string(s)) : "NULL"; }
template <class T> std::string Shown(const std::vector<T> &v) {
  std::string s = "{";
  for (size_t i = 0; i < v.size(); i++)
    s += (i ? ", " : " ") + Shown(v[i]);
  return s + (v.empty() ? "}" : " }");
}
} // namespace caseskit

template <class In, class Out> class Cases {
public:
  struct Case {
    std::string name;
    In in;
    Out want;
  };

  Cases(std::initializer_list<Case> rows) : rows_(rows) {}

  // Gives each row's input to `f` and compares what it returns with the
  // row's output.  A failure is told at the line that ran the table (the
  // builtins stand in for std::source_location, which clang 14 lacks); a
  // check that `f` makes on the way names the row too.
  template <class F> void Run(F &&f, const char *file = __builtin_FILE(), int line = __builtin_LINE()) const {
    for (const Case &c : rows_) {
      const ::testing::ScopedTrace trace(file, line, "case \"" + c.name + "\"");
      Expect(c, f(c.in), file, line);
    }
  }

  // The one failure message: a row's name, its input, both outputs.
  static void Expect(const Case &c, const Out &got, const char *file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (got == c.want)
      return;
    ADD_FAILURE_AT(file, line) << "case \"" << c.name << "\"\n     input: " << caseskit::Shown(c.in)
                               << "\n  expected: " << caseskit::Shown(c.want)
                               << "\n    actual: " << caseskit::Shown(got);
  }

private:
  std::vector<Case> rows_;
};
