// The window's message screens: what the program says once the window was
// given back (a launch that failed, a fatal error), in a window opened
// again for it, until a key or its close.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/catalogue.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/rowbreak.h"
#include "platform/window/window.h"

void Window::WaitOnMessage() {
  if (!showing)
    return;
  // How to leave, a line below what was said: nothing else on the screen
  // tells that the program waits.
  const char *leave = Tr("Press a key or close the window to leave.");
  cprintf("%s\r\n%s", ConsoleCursorX() > 0 ? "\r\n" : "", Cp437FromUtf8(leave, std::strlen(leave)).c_str());
  KeyStroke k;
  Present();
  while (!closed && !KeyPop(&k))
    Pump(-1);
  showing = closed = false;
}

void Window::Print(const char *text, int len) {
  if (len > 0)
    WriteWrapped(1, text, static_cast<size_t>(len));
  // After the window was closed for a program that could not be started (or
  // a fatal error): a window shows what the terminal would.
  if (opened)
    ShowMessage(text, len);
}

void Window::PrintError(const char *text, int len) {
  Backend::PrintError(text, len);
  if (showing)
    ShowMessage(text, len);
}

void Window::ShowMessage(const char *text, int len) {
  if (len <= 0)
    return;
  std::string why;
  if (!active && !Start(settings, &why, named))
    return;
  if (!showing) {
    showing = true;
    textcolor(7);
    textbackground(0);
  }
  // At the cursor, as standard output writes it, but a line longer than
  // the row goes on at the start of a word; the program's own lines come
  // in UTF-8.
  const std::string drawn = Cp437FromUtf8(text, static_cast<size_t>(len));
  text = drawn.data();
  for (const char *end = text + drawn.size(); text < end;) {
    const char *nl = static_cast<const char *>(std::memchr(text, '\n', static_cast<size_t>(end - text)));
    const int n = static_cast<int>((nl ? nl : end) - text);
    for (std::string_view line(text, static_cast<size_t>(n));;) {
      const int room = kScreenCols - ConsoleCursorX();
      const int cut = RowBreak(line, room);
      cprintf("%.*s", cut, line.data());
      // A full row took the cursor on to the next one already.
      const bool full = cut == room;
      line.remove_prefix(static_cast<size_t>(cut));
      line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
      if (!full && (nl || !line.empty()))
        cprintf("\r\n");
      if (line.empty())
        break;
    }
    text += n + (nl ? 1 : 0);
  }
}
