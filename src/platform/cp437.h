// Code page 437 glyph tables and UTF-8 helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern const char32_t kCp437Unicode[256];
extern const char kCp437Ascii[256];

// Writes the UTF-8 form of a Basic Multilingual Plane character; gives its length.
int Utf8Encode(char32_t u, char out[4]);

// One UTF-8 sequence at p[0..n).  Overlong forms, surrogates, values past
// U+10FFFF and cut sequences are malformed.
struct Utf8Char {
  char32_t code; // the character, when `size` > 0 and not `bad`
  size_t size;   // the bytes it takes: a malformed one's ill-formed part
                 // (at least 1), so the next byte is read anew; 0 when the
                 // bytes so far begin a character and more are needed
  bool bad;
};
Utf8Char Utf8Decode(const uint8_t *p, size_t n);

// UTF-8 text (the program's own lines, in the user's language) as the bytes
// that draw it, '?' for a character CP437 lacks; what is no UTF-8 (a DOS
// program's own text) stays as it is.
std::string Cp437FromUtf8(const char *text, size_t len);

// The byte whose glyph is `u`, or -1.  (0x20 for space; 0x00 also draws as a blank.)
int Cp437FromUnicode(char32_t u);
