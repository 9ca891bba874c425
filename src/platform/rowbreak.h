// Lines longer than a row, broken at blanks: the window's message screens
// and what the program writes on a terminal given back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What a cell holds: one byte (the window's CP437) or one UTF-8 character
// (the program's own lines on a terminal).
enum class Cells { Bytes, Utf8 };

// How many bytes of `line` a row of `room` cells takes: up to the last
// blank that leaves the next word whole (blanks before it not counted), or
// the whole row where one word is longer.
int RowBreak(std::string_view line, int room, Cells cells = Cells::Bytes);

// `text` as written on a terminal of `cols` columns whose cursor is at
// column *col: a line longer than what is left of the row goes on at the
// start of its next word on the next row (the blanks at the break dropped,
// nothing indented); *col is left where the text leaves the cursor.
std::string WrapAtBlanks(std::string_view text, int cols, int *col);

// WriteAll of `text`, broken at blanks where `fd` is a terminal (as wide as
// it says, 80 columns where it does not); byte for byte as given elsewhere
// (a pipe or a file is read line by line).
bool WriteWrapped(int fd, const char *text, size_t n);
