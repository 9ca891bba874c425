// Code page 437 glyph tables and UTF-8 helpers.
#pragma once

extern const char32_t kCp437Unicode[256];
extern const char kCp437Ascii[256];

// Writes the UTF-8 form of a Basic Multilingual Plane character; gives its length.
int Utf8Encode(char32_t u, char out[4]);
// The byte whose glyph is `u`, or -1.  (0x20 for space; 0x00 also draws as a blank.)
int Cp437FromUnicode(char32_t u);
