// Lines broken at blanks: where a row ends, and what a terminal is given
// (and a pipe is not).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <tuple>
#include <unistd.h>

#include "kit/cases.h"
#include "platform/rowbreak.h"

namespace {

// RowBreak returns how many bytes of the text go on the row, the width being given in cells. With
// 12 cells "neither DISPLAY nor" would be cut inside DISPLAY, so the row ends at the blank at
// offset 7 and the result is 7, that blank not counted.
TEST(RowBreak, ARowEndsAtTheLastBlankThatKeepsAWordWhole) {
  using In = std::tuple<std::string, int, Cells>;
  // Bytes and cells part ways in the UTF-8 rows: each accented letter is two bytes but one cell,
  // so the same three-letter word gives 5 there and 3 in CP437.
  const Cases<In, int> cases = {
      {"a line that fits is taken whole", {"neither DISPLAY", 15, Cells::Bytes}, 15},
      {"a word reaching past the row goes on the next", {"neither DISPLAY nor", 12, Cells::Bytes}, 7},
      {"a word ending on the row's last cell stays", {"neither DISPLAY nor", 15, Cells::Bytes}, 15},
      {"the blanks before the break are not counted", {"nor   WAYLAND", 8, Cells::Bytes}, 3},
      {"a word longer than the row is cut at its end", {"WAYLAND_DISPLAY", 8, Cells::Bytes}, 8},
      {"a blank that begins the line is no break", {" WAYLAND_DISPLAY", 8, Cells::Bytes}, 8},
      {"a CP437 byte is a cell", {"\x82t\x82 \x82t\x82", 5, Cells::Bytes}, 3},
      {"a UTF-8 character is a cell", {"\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9", 5, Cells::Utf8}, 5},
      {"a long word is cut after a whole character",
       {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 3, Cells::Utf8},
       6},
  };
  cases.Run([](const In &in) { return RowBreak(std::get<0>(in), std::get<1>(in), std::get<2>(in)); });
}

TEST(RowBreak, ATerminalsLinesGoOnAtTheStartOfAWord) {
  // The text, the column it is written from; the bytes and where the
  // cursor is left, on a terminal of 20 columns.
  using In = std::pair<std::string, int>;
  using Out = std::pair<std::string, int>;
  // Column 20 stands for a full row whose break is still owed: 20 x's get no extra newline, but
  // "more" written from there starts with one. From column 10, "DISPLAY is" fills the 10 cells
  // left and "not set" leaves the cursor at 7.
  const Cases<In, Out> cases = {
      {"lines that fit are as given", {"short\nlines\n", 0}, {"short\nlines\n", 0}},
      {"a long line, blanks at the breaks dropped",
       {"gorxsetup: neither DISPLAY  nor WAYLAND_DISPLAY is set\n", 0},
       {"gorxsetup: neither\nDISPLAY  nor\nWAYLAND_DISPLAY is\nset\n", 0}},
      {"a row filled to its last column", {std::string(20, 'x') + "\n", 0}, {std::string(20, 'x') + "\n", 0}},
      {"a word longer than the row", {std::string(25, 'x'), 0}, {std::string(20, 'x') + "\n" + "xxxxx", 5}},
      {"written on from where the last text ended", {"DISPLAY is not set", 10}, {"DISPLAY is\nnot set", 7}},
      {"a full row goes on at the next", {"more", 20}, {"\nmore", 4}},
      {"a French line counts characters, not bytes",
       {"l'\xc3\xa9mulateur est absent \xc3\xa0 coup s\xc3\xbbr\n", 0},
       {"l'\xc3\xa9mulateur est\nabsent \xc3\xa0 coup s\xc3\xbbr\n", 0}},
  };
  // The column goes in and comes out through the same pointer, which is how one text carries on
  // where the last ended.
  cases.Run([](const In &in) {
    int col = in.second;
    std::string out = WrapAtBlanks(in.first, 20, &col);
    return Out{out, col};
  });
}

// What a pty of 20 columns receives, and what a pipe does.
std::string Received(int fd) {
  std::string got;
  char buf[256];
  // Ends at 0, a pipe whose writers are gone, or at an error, which is how a drained pty master
  // reports it has no more.
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
    got.append(buf, static_cast<size_t>(n));
  return got;
}

TEST(RowBreak, OnlyATerminalIsGivenBrokenLines) {
  const std::string line = "gorxsetup: the DOS emulator needs a display\n";
  int master, slave;
  struct winsize ws = {};
  ws.ws_col = 20;
  ws.ws_row = 5;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
  struct termios raw;
  ASSERT_EQ(tcgetattr(slave, &raw), 0);
  // Raw mode turns output processing off; otherwise the terminal would hand the master "\r\n" for
  // each "\n".
  cfmakeraw(&raw);
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
  ASSERT_TRUE(WriteWrapped(slave, "\n", 1)); // from the first column, whatever was written before
  ASSERT_TRUE(WriteWrapped(slave, line.data(), line.size()));
  close(slave);
  fcntl(master, F_SETFL, O_NONBLOCK);
  EXPECT_EQ(Received(master), "\ngorxsetup: the DOS\nemulator needs a\ndisplay\n");
  close(master);

  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  ASSERT_TRUE(WriteWrapped(pipe[1], line.data(), line.size()));
  // Received reads until end of file, which comes only once the write end is closed; left open,
  // the read would block.
  close(pipe[1]);
  EXPECT_EQ(Received(pipe[0]), line) << "a pipe reads the line whole";
  close(pipe[0]);
}

} // namespace
