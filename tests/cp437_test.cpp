// The code page 437 tables: every byte shows as a glyph in a UTF-8 locale and
// as a readable ASCII stand-in without one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "kit/cases.h"
#include "platform/cp437.h"

namespace {

bool Blank(int code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

TEST(Cp437, EveryCodeHasAGlyphAndAStandIn) {
  for (int c = 0; c < 256; c++) {
    SCOPED_TRACE(c);
    const char32_t u = kCp437Unicode[c];
    const char a = kCp437Ascii[c];
    // A character that prints: no control code, no surrogate, nothing
    // beyond what the encoder writes.
    EXPECT_TRUE(u >= 0x20 && !(u >= 0x7F && u < 0xA0) && !(u >= 0xD800 && u < 0xE000) && u < 0x10000);
    char bytes[4];
    const int n = Utf8Encode(u, bytes);
    const Utf8Char back = Utf8Decode(reinterpret_cast<const uint8_t *>(bytes), static_cast<size_t>(n));
    EXPECT_FALSE(back.bad);
    EXPECT_EQ(back.code, u);
    EXPECT_EQ(back.size, static_cast<size_t>(n));
    // The stand-in prints as itself on any terminal; only the blanks are
    // blank, and a question mark never stands for a glyph it cannot show.
    EXPECT_TRUE(a >= 0x20 && a < 0x7F);
    EXPECT_EQ(a == ' ', Blank(c));
    EXPECT_TRUE(a != '?' || c == '?');
    if (c >= 0x20 && c < 0x7F) {
      EXPECT_EQ(u, static_cast<char32_t>(c));
      EXPECT_EQ(a, static_cast<char>(c));
    }
    // Typed text is read back through the same table: each glyph names its
    // own byte (0 draws the same blank as 32).
    if (c > 0) {
      EXPECT_EQ(Cp437FromUnicode(u), c);
    }
  }
}

// Each case: the bytes, then what the first sequence of them gives.  A
// malformed one takes its ill-formed part only, so what follows is read anew.
TEST(Utf8, OneRuleForEveryReader) {
  static const struct {
    const char *what, *bytes;
    size_t size;
    bool bad;
    char32_t code;
  } kCases[] = {
      {"ASCII", "a", 1, false, U'a'},
      {"two bytes", "\xc3\xa9", 2, false, U'\u00e9'},
      {"three bytes", "\xe2\x94\x80", 3, false, U'\u2500'},
      {"four bytes", "\xf0\x9f\x98\x80", 4, false, U'\U0001F600'},
      {"the last character", "\xf4\x8f\xbf\xbf", 4, false, U'\U0010FFFF'},
      {"the last before the surrogates", "\xed\x9f\xbf", 3, false, U'\uD7FF'},
      {"stray continuation", "\x80z", 1, true, 0},
      {"overlong two-byte lead", "\xc0\xafz", 1, true, 0},
      {"overlong two-byte lead C1", "\xc1\xbf", 1, true, 0},
      {"overlong three bytes", "\xe0\x80\xaf", 1, true, 0},
      {"overlong four bytes", "\xf0\x80\x80\xaf", 1, true, 0},
      {"surrogate", "\xed\xa0\x80", 1, true, 0},
      {"past U+10FFFF", "\xf4\x90\x80\x80", 1, true, 0},
      {"lead past F4", "\xf5\x80\x80\x80", 1, true, 0},
      {"FE and FF", "\xfe\xff", 1, true, 0},
      {"cut by ASCII", "\xc3z", 1, true, 0},
      {"cut after two of three", "\xe2\x94z", 2, true, 0},
      {"cut after three of four", "\xf0\x9f\x98z", 3, true, 0},
      {"truncated: more wanted", "\xe2\x94", 0, false, 0},
      {"truncated lead", "\xf0", 0, false, 0},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.what);
    const Utf8Char u = Utf8Decode(reinterpret_cast<const uint8_t *>(c.bytes), std::strlen(c.bytes));
    EXPECT_EQ(u.size, c.size);
    EXPECT_EQ(u.bad, c.bad);
    if (!c.bad && c.size > 0) {
      EXPECT_EQ(u.code, c.code);
    }
  }
}

// The program's own lines come in UTF-8 to the window's message screen,
// which draws CP437 bytes; a DOS program's text there is CP437 already.
TEST(Cp437, TheProgramsLinesAreDrawnInItsBytes) {
  Cases<std::string, std::string>{
      {"ASCII and line ends as they are", "a: b\n", "a: b\n"},
      {"French letters", "Appuyez sur une touche ou fermez la fen\xc3\xaatre",
       "Appuyez sur une touche ou fermez la fen\x88tre"},
      {"accents of every kind", "\xc3\xa9\xc3\xa8\xc3\xa0\xc3\xa7\xc3\xb4\xc3\xaf\xc3\x89",
       "\x82\x8a\x85\x87\x93\x8b\x90"},
      {"a no-break space stays unbroken", "inconnu\xc2\xa0; les", "inconnu\xff; les"},
      {"a letter CP437 lacks", "\xc5\x93uvre \xc3\x8e", "?uvre ?"},
      {"CP437 bytes of a DOS program", "\x82t\x82 \xb1\xdb", "\x82t\x82 \xb1\xdb"},
      {"a sequence cut at the end", "fen\xc3", "fen\xc3"},
  }
      .Run([](const std::string &text) { return Cp437FromUtf8(text.data(), text.size()); });
}

} // namespace
