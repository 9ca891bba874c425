// What the tests read of the page: a row's text and attributes, a bar lit,
// a radio marked; as assertions, their messages show what the page holds.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"

// The text of a screen row, trailing blanks cut.
inline std::string Text(int row, int col = 0, int width = 80) {
  std::string s = Headless::Row(row, col, width);
  while (!s.empty() && s.back() == ' ')
    s.pop_back();
  return s;
}

// Is the bar of a menu item highlighted (white on light grey)?
inline bool Lit(int col, int row) { return Headless::AttrAt(col, row) == 0x7F; }

// Is the radio at x, y marked (the bullet, code 7), in white on blue?
inline bool Marked(int x, int y) { return textpage[(y * 80 + x) * 2] == 7 && Headless::AttrAt(x, y) == 0x1F; }

namespace screenkit {

inline std::string Hex(int attr) {
  char s[8];
  std::snprintf(s, sizeof s, "%02X", attr);
  return s;
}

} // namespace screenkit

// Where the page is lit, as "row R columns A-B" runs; "nothing" when no
// cell is.
inline std::string LitRuns() {
  std::string runs;
  for (int y = 0; y < kScreenRows; y++)
    for (int x = 0; x < kScreenCols; x++) {
      if (!Lit(x, y) || (x > 0 && Lit(x - 1, y)))
        continue;
      int end = x;
      while (end + 1 < kScreenCols && Lit(end + 1, y))
        end++;
      runs += (runs.empty() ? "row " : ", row ") + std::to_string(y) + " columns " + std::to_string(x) + "-" +
              std::to_string(end);
    }
  return runs.empty() ? "nothing" : runs;
}

// Does row `row` show `text` anywhere?  Either way the message gives the row.
inline ::testing::AssertionResult RowShows(int row, const std::string &text) {
  const std::string r = Text(row);
  const size_t at = r.find(text);
  auto result = at != std::string::npos ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
  result << "row " << row << (at != std::string::npos ? " shows " : " does not show ")
         << ::testing::PrintToString(text);
  if (at != std::string::npos)
    result << " at column " << at;
  return result << "; it reads " << ::testing::PrintToString(r);
}

// Is the cell at col, row lit?  The message says what is lit instead.
inline ::testing::AssertionResult IsLit(int col, int row) {
  const bool lit = Lit(col, row);
  return (lit ? ::testing::AssertionSuccess() : ::testing::AssertionFailure())
         << "cell " << col << "," << row << (lit ? " is lit" : " is not lit") << " (attribute "
         << screenkit::Hex(Headless::AttrAt(col, row)) << "); lit: " << LitRuns();
}

// Is the radio at x, y marked?  The message gives the cell.
inline ::testing::AssertionResult IsMarked(int x, int y) {
  const bool marked = Marked(x, y);
  return (marked ? ::testing::AssertionSuccess() : ::testing::AssertionFailure())
         << "the radio at " << x << "," << y << (marked ? " is marked" : " is not marked") << ": it holds code "
         << int(textpage[(y * 80 + x) * 2]) << " in " << screenkit::Hex(Headless::AttrAt(x, y))
         << (marked ? "" : ", not code 7 in 1F");
}

// Are the `width` cells from col, row all in `attr`?  The message gives
// their attributes.
inline ::testing::AssertionResult CellsIn(int row, int col, int width, uint8_t attr) {
  const std::string got = Headless::Attrs(row, col, width);
  std::string want;
  for (int i = 0; i < width; i++)
    want += screenkit::Hex(attr);
  return (got == want ? ::testing::AssertionSuccess() : ::testing::AssertionFailure())
         << "row " << row << " columns " << col << "-" << col + width - 1
         << (got == want ? " are all in " : " are not all in ") << screenkit::Hex(attr) << ": " << got;
}
