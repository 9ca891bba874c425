// Lines longer than a row, broken at blanks.
#include "platform/rowbreak.h"

#include <algorithm>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/fdio.h"

namespace {

// A byte that goes on the character before it.
bool Continues(char c, Cells cells) { return cells == Cells::Utf8 && (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int CellsOf(std::string_view s, Cells cells) {
  int n = 0;
  for (char c : s)
    n += Continues(c, cells) ? 0 : 1;
  return n;
}

// Where the terminal's cursor is, as what this program wrote on it tells
// (standard output and error on the same terminal).
int terminalColumn;

} // namespace

int RowBreak(std::string_view line, int room, Cells cells) {
  // The bytes of the first `room` cells, a character's last bytes with it.
  size_t fit = 0;
  for (int used = 0; fit < line.size(); fit++) {
    if (!Continues(line[fit], cells) && used++ == room)
      break;
  }
  if (fit == line.size())
    return static_cast<int>(fit);
  // The last blank that leaves the word after it whole; a word longer than
  // the row is cut where the row ends.
  const size_t blank = line.rfind(' ', fit);
  if (blank == std::string_view::npos || blank == 0)
    return static_cast<int>(fit);
  return static_cast<int>(line.find_last_not_of(' ', blank) + 1);
}

std::string WrapAtBlanks(std::string_view text, int cols, int *col) {
  std::string out;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    for (;;) {
      // A row written to its last column: the next character would begin
      // the next row at the terminal's own will.
      if (*col >= cols && !line.empty()) {
        out += '\n';
        *col = 0;
      }
      const size_t cut = static_cast<size_t>(RowBreak(line, cols - *col, Cells::Utf8));
      out.append(line.substr(0, cut));
      *col += CellsOf(line.substr(0, cut), Cells::Utf8);
      line.remove_prefix(cut);
      line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
      if (line.empty())
        break;
      out += '\n';
      *col = 0;
    }
    if (nl != std::string_view::npos) {
      out += '\n';
      *col = 0;
    }
  }
  return out;
}

bool WriteWrapped(int fd, const char *text, size_t n) {
  if (!isatty(fd))
    return WriteAll(fd, text, n);
  struct winsize ws = {};
  const int cols = ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
  const std::string wrapped = WrapAtBlanks(std::string_view(text, n), cols, &terminalColumn);
  return WriteAll(fd, wrapped.data(), wrapped.size());
}
