// Code page 437: the glyph the PC draws for every byte, and a plain ASCII
// stand-in for terminals that cannot show it.
#include "platform/cp437.h"

// clang-format off
const char32_t kCp437Unicode[256] = {
    /* 00 */ 0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    /* 08 */ 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    /* 10 */ 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    /* 18 */ 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    /* 20 */ 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    /* 28 */ 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    /* 30 */ 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    /* 38 */ 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    /* 40 */ 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    /* 48 */ 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    /* 50 */ 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    /* 58 */ 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    /* 60 */ 0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    /* 68 */ 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    /* 70 */ 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    /* 78 */ 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    /* 80 */ 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    /* 88 */ 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    /* 90 */ 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    /* 98 */ 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    /* A0 */ 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    /* A8 */ 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    /* B0 */ 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    /* B8 */ 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    /* C0 */ 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    /* C8 */ 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    /* D0 */ 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    /* D8 */ 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    /* E0 */ 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    /* E8 */ 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    /* F0 */ 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    /* F8 */ 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Indexed by the same byte as kCp437Unicode. Each entry is exactly one printable ASCII character,
// so the layout keeps its columns and no control code reaches the terminal: byte 0x0A gives 'o',
// not a line feed. 0x20 to 0x7E stand for themselves. The mapping can't be reversed: single and
// double box lines fall together, and their corners and junctions all become '+'.
const char kCp437Ascii[256] = {
    /* 00 */ ' ',  'o',  'o',  'v',  '*',  '*',  '*',  '*',
    /* 08 */ 'o',  'o',  'o',  'm',  'f',  'd',  'd',  '*',
    /* 10 */ '>',  '<',  '|',  '!',  'P',  'S',  '_',  '|',
    /* 18 */ '^',  'v',  '>',  '<',  'L',  '-',  '^',  'v',
    /* 20 */ ' ',  '!',  '"',  '#',  '$',  '%',  '&',  '\'',
    /* 28 */ '(',  ')',  '*',  '+',  ',',  '-',  '.',  '/',
    /* 30 */ '0',  '1',  '2',  '3',  '4',  '5',  '6',  '7',
    /* 38 */ '8',  '9',  ':',  ';',  '<',  '=',  '>',  '?',
    /* 40 */ '@',  'A',  'B',  'C',  'D',  'E',  'F',  'G',
    /* 48 */ 'H',  'I',  'J',  'K',  'L',  'M',  'N',  'O',
    /* 50 */ 'P',  'Q',  'R',  'S',  'T',  'U',  'V',  'W',
    /* 58 */ 'X',  'Y',  'Z',  '[',  '\\', ']',  '^',  '_',
    /* 60 */ '`',  'a',  'b',  'c',  'd',  'e',  'f',  'g',
    /* 68 */ 'h',  'i',  'j',  'k',  'l',  'm',  'n',  'o',
    /* 70 */ 'p',  'q',  'r',  's',  't',  'u',  'v',  'w',
    /* 78 */ 'x',  'y',  'z',  '{',  '|',  '}',  '~',  '^',
    /* 80 */ 'C',  'u',  'e',  'a',  'a',  'a',  'a',  'c',
    /* 88 */ 'e',  'e',  'e',  'i',  'i',  'i',  'A',  'A',
    /* 90 */ 'E',  'a',  'A',  'o',  'o',  'o',  'u',  'u',
    /* 98 */ 'y',  'O',  'U',  'c',  'L',  'Y',  'P',  'f',
    /* A0 */ 'a',  'i',  'o',  'u',  'n',  'N',  'a',  'o',
    /* A8 */ '~',  '-',  '-',  '/',  '/',  '!',  '<',  '>',
    /* B0 */ '#',  '#',  '#',  '|',  '+',  '+',  '+',  '+',
    /* B8 */ '+',  '+',  '|',  '+',  '+',  '+',  '+',  '+',
    /* C0 */ '+',  '+',  '+',  '+',  '-',  '+',  '+',  '+',
    /* C8 */ '+',  '+',  '+',  '+',  '+',  '-',  '+',  '+',
    /* D0 */ '+',  '+',  '+',  '+',  '+',  '+',  '+',  '+',
    /* D8 */ '+',  '+',  '+',  '#',  '#',  '#',  '#',  '#',
    /* E0 */ 'a',  'B',  'G',  'p',  'S',  's',  'u',  't',
    /* E8 */ 'F',  'O',  'O',  'd',  '8',  'f',  'e',  'n',
    /* F0 */ '=',  '+',  '>',  '<',  '|',  '|',  '/',  '~',
    /* F8 */ 'o',  '.',  '.',  'V',  'n',  '2',  '#',  ' ',
};
// clang-format on

int Utf8Encode(char32_t u, char out[4]) {
  // The caller uses the returned length: no terminating zero is written, and the bytes of `out`
  // past that length are left untouched.
  if (u < 0x80) {
    out[0] = static_cast<char>(u);
    return 1;
  }
  // Five bits go in the lead byte and six in the next: U+00E9 gives C3 A9.
  if (u < 0x800) {
    out[0] = static_cast<char>(0xC0 | (u >> 6));
    out[1] = static_cast<char>(0x80 | (u & 0x3F));
    return 2;
  }
  // Four, six and six bits: U+2592 gives E2 96 92. There is no four-byte form, so `u` must not
  // exceed 0xFFFF; a larger value would spill into the marker bits of the lead byte.
  out[0] = static_cast<char>(0xE0 | (u >> 12));
  out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (u & 0x3F));
  return 3;
}

// The lead byte fixes the length, then each following byte is checked as it is reached. A wrong
// byte is thus reported even when the rest has not arrived, and nothing at or past p[n] is read.
Utf8Char Utf8Decode(const uint8_t *p, size_t n) {
  if (n == 0)
    return {0, 0, false};
  const uint8_t b = p[0];
  if (b < 0x80)
    return {b, 1, false};
  // C0 and C1 could only begin overlong forms, and F5 and above only values past U+10FFFF, so they
  // get length 0 like the continuation bytes 80 to BF.
  const size_t len = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (len == 0)
    return {0, 1, true}; // a stray continuation, an overlong or out-of-range lead
  // The second byte's range shuts out the overlong forms (E0, F0), the
  // surrogates (ED) and what lies past U+10FFFF (F4) as early as they show.
  const uint8_t lo = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
  // For example, ED A0 would begin U+D800 and F4 90 would begin U+110000; both fail at their
  // second byte.
  const uint8_t hi = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
  // Keeps the payload bits of the lead: the mask is 1F, 0F or 07 for two, three or four bytes.
  char32_t u = b & (0x7F >> len);
  for (size_t i = 1; i < len; i++) {
    // Every byte so far was valid, so this is an unfinished character and not a malformed one.
    if (i >= n)
      return {0, 0, false};
    const uint8_t c = p[i];
    // The size leaves out the offending byte, which may start a character itself: E2 41 is bad
    // with size 1, and 41 is then read as 'A'.
    if (c < (i == 1 ? lo : 0x80) || c > (i == 1 ? hi : 0xBF))
      return {0, i, true};
    // With E2 96 92, `u` goes from 2 to 0x96 to 0x2592.
    u = u << 6 | (c & 0x3F);
  }
  return {u, len, false};
}

// Control characters such as U+000A give -1, because the table holds the glyphs drawn for those
// bytes, not the codes themselves.
int Cp437FromUnicode(char32_t u) {
  for (int i = 1; i < 256; i++) // byte 0 also draws a blank; never give it
    if (kCp437Unicode[i] == u)
      return i;
  return -1;
}

std::string Cp437FromUtf8(const char *text, size_t len) {
  std::string bytes;
  const auto *p = reinterpret_cast<const uint8_t *>(text);
  // Each turn adds one byte and moves on by at least one, so the result is never longer than the
  // input.
  for (size_t i = 0; i < len;) {
    const Utf8Char c = Utf8Decode(p + i, len - i);
    // Only one byte is copied, whatever size a malformed part has; the next is decoded afresh. A
    // character cut off at the end has size 0 and must be caught here, or `i` would stand still.
    if (c.size == 0 || c.bad) {
      bytes += text[i++];
      continue;
    }
    // ASCII skips the table so that line feeds and other control characters survive; the lookup
    // would turn them into '?'. U+00E9 becomes byte 0x82, while U+20AC has no glyph and becomes
    // '?'.
    const int b = c.code < 0x80 ? static_cast<int>(c.code) : Cp437FromUnicode(c.code);
    bytes += static_cast<char>(b >= 0 ? b : '?');
    i += c.size;
  }
  return bytes;
}
