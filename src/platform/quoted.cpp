// Names and values from outside as the messages show them: quoted, no
// control byte let through to the terminal, a long one cut with a mark.
#include "platform/quoted.h"

#include <cstring>

Shown::Shown(const char *from) {
  size_t len = std::strlen(from);
  const bool cut = len > kShownMax;
  if (cut) {
    len = kShownMax;
    while (len > 0 && (static_cast<unsigned char>(from[len]) & 0xC0) == 0x80)
      len--; // not inside a UTF-8 sequence
  }
  char *out = text;
  *out++ = '"';
  for (size_t i = 0; i < len; i++) {
    const unsigned char c = static_cast<unsigned char>(from[i]);
    *out++ = c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
  }
  std::strcpy(out, cut ? "…\"" : "\"");
}
