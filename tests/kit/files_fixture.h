// The fixture of the file tests: a scenario whose saves fail nowhere, the
// files as players leave them, and what a test reads of them.
#pragma once

#include <sys/stat.h>

#include <algorithm>

#include "kit/harness.h"
#include "platform/dos/dosfault.h"

namespace fs = std::filesystem;

inline constexpr char kConfig[] = "snd_musicdevice\t\t3\r\nkey_fire\t\t7\r\n";
inline constexpr char kModemStr[] = "Alpha 2400\r\nATZ\r\n+++ATH\r\n2400\r\n\r\nZeta 9600\r\nAT&F\r\nATH0\r\n9600\r\n";
inline constexpr char kModemNum[] = "Bob\r\n555-0101\r\n\r\nAlice\r\n555-0102\r\n";

class Files : public Scenario {
protected:
  void SetUp() override {
    Scenario::SetUp();
    DosFailAt(0);
  }
  void TearDown() override {
    chmod(dir.c_str(), 0700);
    Scenario::TearDown();
  }

  int Load(std::vector<std::string> args = {}) {
    Args(std::move(args));
    return M_LoadDefaults(line);
  }
  // The notes a skipped save left, as the entry gives them out.
  std::string Notes() {
    TellNotes();
    std::string e = hl.errors;
    hl.errors.clear();
    return e;
  }
  static int Lines(const std::string &s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }
};

inline void Put(const std::string &name, const std::string &bytes) { std::ofstream(name, std::ios::binary) << bytes; }

inline struct stat Stat(const std::string &name, bool follow = true) {
  struct stat st {};
  (follow ? stat : lstat)(name.c_str(), &st);
  return st;
}

inline std::string Contents(const std::string &name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// Is it a file our save wrote?
inline bool Ours(const std::string &name) { return Contents(name).rfind("mouse_sensitivity\t\t5\r\n", 0) == 0; }
