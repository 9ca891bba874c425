// The popup images: the decoder on hand-made streams, the packer, every
// packed image checked against its art file and its place on the screen, and
// the items marked in the art over the cells they mean.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ui/images.h"
#include "ui/items.h"
#include "ui/registry.h"
#include "pupart.h"
#include "ui/screen.h"

namespace {

// No image uses this attribute, so a cell that keeps it was never written.
constexpr uint8_t kUntouchedChar = 0x01, kUntouchedAttr = 0xEE;

using Page = std::array<uint8_t, kPageBytes>;

// Fills the whole page with the untouched pair before decoding over it, since a local std::array
// starts with indeterminate bytes. The callers can then tell a drawn cell from a skipped one by
// its attribute alone: 0xEE means the decoder did not write there.
Page Decoded(const uint8_t *data, size_t len) {
  Page page;
  for (size_t i = 0; i < page.size(); i += 2) {
    page[i] = kUntouchedChar;
    page[i + 1] = kUntouchedAttr;
  }
  DecodePup(data, len, page.data());
  return page;
}

Page Decoded(const std::vector<uint8_t> &data) { return Decoded(data.data(), data.size()); }
Page Decoded(const Pup &pup) { return Decoded(pup.data, static_cast<size_t>(pup.size)); }

// A cell is two bytes, character first, and rows follow one another: column 40 of row 10 is cell
// 10 * 80 + 40 = 840, so its character is byte 1680 and its attribute byte 1681. The coordinates
// are not checked, so callers must stay on the screen.
uint8_t CharAt(const Page &p, int x, int y) { return p[static_cast<size_t>((y * kScreenCols + x) * 2)]; }
uint8_t AttrAt(const Page &p, int x, int y) { return p[static_cast<size_t>((y * kScreenCols + x) * 2 + 1)]; }

// Screen row `y` from column x0 to x1 as text; byte 0 draws as a blank too.
std::string RowText(const Page &p, int y, int x0 = 0, int x1 = kScreenCols - 1) {
  std::string s;
  // x1 is included, so columns 42 to 61 give 20 characters. The bytes go into the string as they
  // are in the page, which is why expected texts spell accented letters and frame characters as \x
  // escapes.
  for (int x = x0; x <= x1; x++)
    s += static_cast<char>(CharAt(p, x, y) ? CharAt(p, x, y) : ' ');
  return s;
}

// Builds the nine header bytes that come before the stream. The id is stored low byte first: 0xEA
// 0x03 is 0x03EA = 1002, the value the format test expects. The stream therefore starts at offset
// 9, and the size and position sit at offsets 2 to 5.
std::vector<uint8_t> Header(int w, int h, int x, int y) {
  return {0xEA, 0x03, uint8_t(w), uint8_t(h), uint8_t(x), uint8_t(y), 0, 0, 0};
}

// Takes the left side by value, so a temporary header is extended in place and the case tables can
// chain header, codes and text in one expression.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Converting char to uint8_t keeps the byte's value even where char is signed, so '\xB3' arrives
// as 0xB3.
std::vector<uint8_t> Bytes(const std::string &s) { return {s.begin(), s.end()}; }

// kAllPupNames and kAllPups are parallel arrays: index i in one belongs to index i in the other.
// An unknown name gives nullptr, which callers must assert on before using the result.
const Pup *FindPup(const std::string &name) {
  for (int i = 0; i < kNumPups; i++)
    if (name == kAllPupNames[i])
      return kAllPups[i];
  return nullptr;
}

// ---- the decoder on streams made by hand -------------------------------------

// Expected cells: `rows` of characters from the header's corner, and a letter
// per cell for the attribute: a 71, b 1F, c 1A, d 1B; '-' in either means the
// cell is left untouched.  Every cell outside the rows must stay untouched.
struct DecodeCase {
  const char *what;
  std::vector<uint8_t> data;
  // Rows are compared with the page byte for byte, so an untouched cell is spelled \x01 here, as
  // in the last case below. Attributes go through Attr(), where '-' gives the untouched value.
  // Both vectors need the same shape, because `attrs` is indexed with positions checked against
  // `rows` alone.
  std::vector<std::string> rows, attrs;
};

uint8_t Attr(char letter) {
  switch (letter) {
  case 'a': return 0x71;
  case 'b': return 0x1F;
  case 'c': return 0x1A;
  case 'd': return 0x1B;
  // A mistyped letter lands here too and then expects an untouched cell.
  default: return kUntouchedAttr;
  }
}

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// The cases pin down the codes one by one. 0x00, character, attribute places one cell, and plain
// characters after it reuse that attribute. Another 0x00 ends such a string, and from there
// characters come in pairs with their attributes. 0xFF, character, attribute, high count, low
// count is a run. Both count bytes are signed: 0x01 0xC8 is 256 - 56 = 200, and 0x00 0x96 is 0 -
// 106, so nothing is drawn.
TEST(PupDecode, HandMadeStreams) {
  const std::string bar = Repeat('\xC4', 32);
  const std::vector<DecodeCase> cases = {
      {"the askpres example of the format",
       Header(34, 3, 23, 11) + std::vector<uint8_t>{0x00, 0xDA, 0x71, 0xFF, 0xC4, 0x71, 0x00, 0x20, 0x00, 0xBF, 0x71} +
           Bytes("\xB3 Appuyez sur la nouvelle touche \xB3\xC0") +
           std::vector<uint8_t>{0x00, 0xFF, 0xC4, 0x71, 0x00, 0x20, 0x00, 0xD9, 0x71},
       {"\xDA" + bar + "\xBF", "\xB3 Appuyez sur la nouvelle touche \xB3", "\xC0" + bar + "\xD9"},
       {Repeat('a', 34), Repeat('a', 34), Repeat('a', 34)}},
      {"a run crosses row ends, then characters bring their own attributes",
       Header(3, 3, 10, 5) + std::vector<uint8_t>{0xFF, 'x', 0x1F, 0x00, 0x07, 'y', 0x1A, 'z', 0x1B},
       {"xxx", "xxx", "xyz"},
       {"bbb", "bbb", "bcd"}},
      {"a run longer than the cells left stops at the last cell; nothing after it is read",
       Header(2, 2, 78, 23) + std::vector<uint8_t>{0x00, 'a', 0x1F, 0xFF, 'r', 0x1A, 0x00, 0x09, 0x00, '!', 0x1B},
       {"ar", "rr"},
       {"bc", "cc"}},
      {"counts below 1 draw nothing: 0x00 0x96 is -106, not 150",
       Header(3, 1, 0, 0) + std::vector<uint8_t>{0x00, 'a', 0x1F, 0xFF, 'n', 0x1A, 0x00, 0x96, 0xFF, 'z', 0x1A, 0x00,
                                                 0x00, 'b', 0x1F, 'c', 0x1F},
       {"abc"},
       {"bbb"}},
      {"count bytes are signed: 0x01 0xC8 is 200, not 456",
       Header(20, 11, 0, 0) + std::vector<uint8_t>{0xFF, '.', 0x1B, 0x01, 0xC8, 0xFF, '#', 0x1F, 0x00, 0x14},
       {Repeat('.', 20), Repeat('.', 20), Repeat('.', 20), Repeat('.', 20), Repeat('.', 20), Repeat('.', 20),
        Repeat('.', 20), Repeat('.', 20), Repeat('.', 20), Repeat('.', 20), Repeat('#', 20)},
       {Repeat('d', 20), Repeat('d', 20), Repeat('d', 20), Repeat('d', 20), Repeat('d', 20), Repeat('d', 20),
        Repeat('d', 20), Repeat('d', 20), Repeat('d', 20), Repeat('d', 20), Repeat('b', 20)}},
      {"a 0 at offset 10 makes offset 9 a pad byte, whatever it holds",
       Header(2, 1, 5, 5) + std::vector<uint8_t>{0xAB, 0x00, 0x00, 0x1F, 'x'},
       {std::string("\0x", 2)},
       {"bb"}},
      {"0x00 ends a string into per-character attributes; in states 0 and 2 it is a literal",
       Header(6, 1, 0, 24) +
           std::vector<uint8_t>{0x00, 'a', 0x1F, 'b', 0x00, 'c', 0x1A, 'd', 0x1B, 0x00, 'e', 0x71, 0x00, 'f', 0x1F},
       {"abcdef"},
       {"bbcdab"}},
      {"a stream cut inside a code draws what it holds",
       Header(4, 1, 0, 0) + std::vector<uint8_t>{0x00, 'a', 0x1F, 'b', 0x00, 'c'},
       {"ab\x01\x01"},
       {"bb--"}},
  };

  for (const DecodeCase &c : cases) {
    SCOPED_TRACE(c.what);
    // A buffer of exactly the stream's size, so a read past it is caught by
    // the sanitizers.
    Page page = Decoded(std::vector<uint8_t>(c.data));
    // Offsets 4 and 5 of the header hold the column and the row, so the expected rectangle moves
    // with the case's own header.
    const int x0 = c.data[4], y0 = c.data[5];
    for (int y = 0; y < kScreenRows; y++)
      for (int x = 0; x < kScreenCols; x++) {
        const int r = y - y0, col = x - x0;
        // The bounds come from the expected rows, not from the header's size. The row test must
        // come first, as it guards the index into `rows` in the last operand.
        const bool inside = r >= 0 && r < static_cast<int>(c.rows.size()) && col >= 0 &&
                            col < static_cast<int>(c.rows[static_cast<size_t>(r)].size());
        // Without the cast a byte such as 0xC4 could be a negative char and would not compare
        // equal to the page's unsigned byte.
        const uint8_t ch =
            inside ? static_cast<uint8_t>(c.rows[static_cast<size_t>(r)][static_cast<size_t>(col)]) : kUntouchedChar;
        const uint8_t at = inside ? Attr(c.attrs[static_cast<size_t>(r)][static_cast<size_t>(col)]) : kUntouchedAttr;
        ASSERT_EQ(CharAt(page, x, y), ch) << "character at " << x << "," << y;
        ASSERT_EQ(AttrAt(page, x, y), at) << "attribute at " << x << "," << y;
      }
  }
}

// ---- the packer --------------------------------------------------------------

PupArt Synthetic(int x, int y, int w, int h, uint8_t (*cell)(int i, uint8_t &attr)) {
  // Builds art straight from a function, bypassing the text parser, so that the packer can be
  // given bytes and attributes no art file needs to spell. `i` counts cells row by row, the order
  // in which chars and attrs are stored.
  PupArt a;
  a.name = "synthetic";
  a.x = x;
  a.y = y;
  a.width = w;
  a.height = h;
  for (int i = 0; i < w * h; i++) {
    uint8_t attr = 0;
    // The call returns the character and sets `attr` on the way, so it has to come before the
    // attribute is pushed.
    a.chars.push_back(cell(i, attr));
    a.attrs.push_back(attr);
  }
  return a;
}

// Checks the packer through the decoder: whatever codes it chooses, the decoded cells must equal
// the art. The exact bytes are left free, apart from the pad rule and the demand that nothing
// follows the last cell.
TEST(PupPack, StreamsDecodeBackToTheirCells) {
  struct Case {
    const char *what;
    PupArt art;
  };
  const Case cases[] = {
      {"bytes 0x00 and 0xFF, which only literals and runs can carry", Synthetic(3, 4, 7, 3,
                                                                                [](int i, uint8_t &a) -> uint8_t {
                                                                                  a = 0x1F;
                                                                                  // Cell 0 is byte 0x00 here as well, so this stream
                                                                                  // needs a pad like the next one. Neither 0x00 nor
                                                                                  // 0xFF can stand as a plain character, because the
                                                                                  // decoder takes them for codes.
                                                                                  return i % 3 == 0   ? 0x00
                                                                                         : i % 3 == 1 ? 0xFF
                                                                                                      : 'q';
                                                                                })},
      {"a stream that opens with byte 0, repeated, needs the pad and a literal first",
       Synthetic(0, 0, 10, 2,
                 [](int i, uint8_t &a) -> uint8_t {
                   // Twelve zero cells invite a run, but a stream opening with 0xFF 0x00 would
                   // have 0 at offset 10, so its 0xFF would be skipped as a pad. Adding a pad does
                   // not help, as offset 10 would then hold 0xFF and the pad would be read as
                   // data. Opening with the literal 0x00 0x00 works: behind a pad, offset 10 is
                   // still 0.
                   a = 0x70;
                   return i < 12 ? 0x00 : 'k';
                 })},
      {"runs whose low count byte is 128 or more",
       Synthetic(0, 0, 80, 25,
                 [](int i, uint8_t &a) -> uint8_t {
                   // Cells 0 to 199 form one run, 200 to 599 a second, and the rest are letters.
                   // With signed count bytes 400 is 0x02 0x90, that is 512 - 112. A plain split
                   // into 0x01 0x90 would decode as 144.
                   a = i < 200 ? 0x1B : i < 200 + 400 ? 0x17 : 0x1F;
                   return i < 200 ? 0xC4 : i < 200 + 400 ? 0xB1 : static_cast<uint8_t>('A' + i % 26);
                 })},
      {"attributes changing on every cell", Synthetic(40, 20, 9, 5,
                                                      [](int i, uint8_t &a) -> uint8_t {
                                                        // Neighbouring attributes differ by 37 modulo 256,
                                                        // so no two cells in a row can share a run or a
                                                        // string.
                                                        a = static_cast<uint8_t>(i * 37);
                                                        return static_cast<uint8_t>(i % 5 == 0 ? 'z' : 0x20 + i);
                                                      })},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> data = PackPup(c.art);
    ASSERT_GE(data.size(), 10u);
    const bool padded = data[10] == 0x00;
    // The second byte of a stream is 0 exactly when its first cell is character 0, given that such
    // a cell is written as a literal. Both directions are checked: a missing pad would lose the
    // first byte, and a needless one would be decoded as data.
    EXPECT_EQ(padded, c.art.chars[0] == 0x00) << "pad byte only before a stream whose second byte is 0";
    Page page = Decoded(data);
    for (int r = 0; r < c.art.height; r++)
      for (int col = 0; col < c.art.width; col++) {
        const size_t i = static_cast<size_t>(r * c.art.width + col);
        ASSERT_EQ(CharAt(page, c.art.x + col, c.art.y + r), c.art.chars[i]) << "cell " << i;
        ASSERT_EQ(AttrAt(page, c.art.x + col, c.art.y + r), c.art.attrs[i]) << "cell " << i;
      }
    // Without its last byte the stream must lose its last cell: nothing trails.
    Page cut = Decoded(data.data(), data.size() - 1);
    // The attribute is the witness because no cell here ends on 0xEE: the changing-attribute case,
    // for instance, ends at cell 44 with 44 * 37 = 1628, which is 0x5C in a byte.
    EXPECT_EQ(AttrAt(cut, c.art.x + c.art.width - 1, c.art.y + c.art.height - 1), kUntouchedAttr);
  }
}

// ---- the art files -----------------------------------------------------------

TEST(PupArtFile, RejectsBrokenFilesNamingTheLine) {
  struct Case {
    const char *what, *text, *message;
  };
  const Case cases[] = {
      {"rows of unequal width", "at 0 0\nart\n|ab|\n|abc|\ncolours\n|TT|\n|TTT|\n", "x:4: art row is 3 cells"},
      {"a character code page 437 cannot draw", "at 0 0\nart\n|a\u20ACb|\ncolours\n|TTT|\n", "x:3: cell 2:"},
      {"an unknown colour letter", "at 0 0\nart\n|ab|\ncolours\n|TZ|\n", "x:5: cell 2:"},
      {"fewer colour rows than art rows", "at 0 0\nart\n|ab|\n|cd|\ncolours\n|TT|\n", "2 art rows but 1 colour rows"},
      {"an image leaving the screen", "at 79 0\nart\n|ab|\ncolours\n|TT|\n", "leaves the 80x25 screen"},
      {"a size that the art does not have", "at 0 0\nsize 3 1\nart\n|ab|\ncolours\n|TT|\n", "says 3x1"},
      {"no position", "art\n|ab|\ncolours\n|TT|\n", "no \"at\" line"},
      {"a stray line inside the art", "at 0 0\nart\n|ab|\nab\ncolours\n|TT|\n", "x:4: unknown line"},
      // The items layer.
      {"fewer item rows than art rows", "at 0 0\nart\n|ab|\n|cd|\ncolours\n|TT|\n|TT|\nmenu m\nitems\n|==|\n",
       "2 art rows but 1 item rows"},
      {"an item row of another width", "at 0 0\nart\n|ab|\ncolours\n|TT|\nmenu m\nitems\n|= =|\n",
       "x:8: item row is 3 cells"},
      {"a bar with no menu line", "at 0 0\nart\n|ab|\ncolours\n|TT|\nitems\n| =|\n",
       "x:7: cell 2: '=' (U+003D) marks the menu"},
      {"a letter no line names", "at 0 0\nart\n|ab|\ncolours\n|TT|\nmenu m\nitems\n|=q|\n",
       "x:8: cell 2: 'q' (U+0071) is no letter"},
      {"a radio wider than a cell", "at 0 0\nart\n|ab|\ncolours\n|TT|\nradios r g 1 2\nitems\n|rr|\n",
       "x:8: cell 1: a radio is one cell"},
      {"more radios than values", "at 0 0\nart\n|ab|\n|cd|\ncolours\n|TT|\n|TT|\nradios r g 1\nitems\n|r |\n|r |\n",
       "x:8: 1 values for 2 radios"},
      {"one field marked twice", "at 0 0\nart\n|ab|\n|cd|\ncolours\n|TT|\n|TT|\nfield f one\nitems\n|f |\n|f |\n",
       "x:8: \"field\" is one run of cells; 'f' (U+0066) marks 2"},
      {"a letter named but not marked", "at 0 0\nart\n|ab|\ncolours\n|TT|\nfields f row\nitems\n|  |\n",
       "x:6: no cells are marked 'f'"},
      {"one letter named twice", "at 0 0\nfield f a\nfields f b\nart\n|ab|\ncolours\n|TT|\n",
       "x:3: a second line for 'f'"},
      {"a name that is no C++ name", "at 0 0\nmenu 2items\nart\n|ab|\ncolours\n|TT|\n", "x:2: \"2items\" cannot name"},
      {"a radio value that is no number", "at 0 0\nradios r g 1 x\nart\n|ab|\ncolours\n|TT|\n",
       "x:2: \"x\" is no value"},
  };
  for (const Case &c : cases) {
    PupArt art;
    std::string error;
    EXPECT_FALSE(ParsePupArt(c.text, "t", "x", art, error)) << c.what;
    // Looks for a fragment rather than the whole message, so wording around it may change freely.
    // The line and cell numbers inside the fragments may not.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

// Covers what a row may contain: a glyph given its own byte by a "byte" line, glyphs translated to
// code page 437, and a colour letter defined by an "attr" line. The comment line and the blanks
// after the closing bar must leave no trace, while the blank before that bar is a cell.
TEST(PupArtFile, ReadsGlyphsBytesAndLetters) {
  PupArt art;
  std::string error;
  ASSERT_TRUE(ParsePupArt("# one row\nat 5 6\nbyte \u00A4 00\nattr x 4E\nart\n|\u00A4\u250C\u00E1 |  \ncolours\n"
                          "|FxKT|\n",
                          "t", "x", art, error))
      << error;
  EXPECT_EQ(art.x, 5);
  EXPECT_EQ(art.y, 6);
  EXPECT_EQ(art.width, 4);
  EXPECT_EQ(art.height, 1);
  // The currency sign becomes 0x00 through the "byte" line, the corner is 0xDA and the accented a
  // 0xA0 in code page 437, and the last cell is a blank.
  EXPECT_EQ(art.chars, (std::vector<uint8_t>{0x00, 0xDA, 0xA0, 0x20}));
  // F, K and T are built-in colours, 0x1B, 0x1A and 0x1F. The x takes 0x4E from the "attr" line.
  EXPECT_EQ(art.attrs, (std::vector<uint8_t>{0x1B, 0x4E, 0x1A, 0x1F}));
}

// Items are numbered block by block, inside a block column by column, and a
// menu item's neighbours are the items beside it on its row.
TEST(PupArtFile, ItemsReadAsAForm) {
  PupArt art;
  std::string error;
  ASSERT_TRUE(ParsePupArt("at 10 5\nmenu m\nradios r g 7 8 9\nfield f one\nart\n|abcdefghij|\n|abcdefghij|\n"
                          "|abcdefghij|\n|abcdefghij|\ncolours\n|TTTTTTTTTT|\n|TTTTTTTTTT|\n|TTTTTTTTTT|\n"
                          "|TTTTTTTTTT|\nitems\n|r== r== ==|\n|r==       |\n|          |\n|___  fff  |\n",
                          "t", "x", art, error))
      << error;
  ASSERT_EQ(art.tables.size(), 3u);
  // Flattens an item to x, y, w, left, right, field, value, in that order, so a whole table is
  // compared, and printed on failure, in one expectation.
  auto cells = [](const PupTable &t) {
    std::vector<std::vector<int>> v;
    for (const PupItem &i : t.items)
      v.push_back({i.x, i.y, i.w, i.left, i.right, i.field, i.value});
    return v;
  };
  // The blank third row splits the marks into two blocks. In the first, column 11 gives items 0
  // and 1 on rows 5 and 6, then come item 2 at column 15 and item 3 at column 18. Row 5 thus links
  // 0, 2 and 3, and item 1 is alone on its row, with -1 on both sides. The underscores make item
  // 4, a menu item flagged as a field.
  EXPECT_EQ(cells(art.tables[0]), (std::vector<std::vector<int>>{{11, 5, 2, -1, 2, 0, 0},
                                                                 {11, 6, 2, -1, -1, 0, 0},
                                                                 {15, 5, 2, 0, 3, 0, 0},
                                                                 {18, 5, 2, 2, -1, 0, 0},
                                                                 {10, 8, 3, -1, -1, 1, 0}}));
  // Values are handed out in item order, down the first column before the second: 7 and 8 go to
  // column 10, 9 to column 14. Radios get no neighbours.
  EXPECT_EQ(cells(art.tables[1]), (std::vector<std::vector<int>>{
                                      {10, 5, 1, -1, -1, 0, 7}, {10, 6, 1, -1, -1, 0, 8}, {14, 5, 1, -1, -1, 0, 9}}));
  EXPECT_EQ(cells(art.tables[2]), (std::vector<std::vector<int>>{{15, 8, 3, -1, -1, 0, 0}}));
  EXPECT_EQ(art.tables[1].name, "g");
  EXPECT_EQ(art.tables[2].kind, PupTable::kField);
}

// ---- every image of the program ----------------------------------------------

struct Placed {
  const char *name;
  // Position is the top left corner and size is in cells, both counted from 0 at the screen's own
  // corner.
  int x, y, w, h;
};

// Where each image lies on the screen.
constexpr Placed kCatalogue[] = {
    {"askpres", 23, 11, 34, 3},  {"cmodem", 25, 2, 29, 21},   {"consel", 24, 8, 31, 9},    {"control", 24, 8, 32, 9},
    {"cserial", 25, 4, 29, 16},  {"cwarp", 29, 2, 23, 20},    {"gusirqer", 27, 9, 25, 6},  {"idcard", 23, 7, 33, 11},
    {"idjoysel", 26, 6, 27, 13}, {"idkeysel", 22, 1, 37, 22}, {"idmain2", 19, 9, 43, 14},  {"idmousel", 22, 5, 37, 12},
    {"irqerr", 18, 6, 43, 13},   {"macros", 16, 4, 48, 16},   {"mcard", 24, 5, 32, 15},    {"midiport", 24, 3, 31, 18},
    {"modemchs", 25, 4, 29, 17}, {"mousentr", 22, 10, 35, 5}, {"mouspres", 22, 10, 35, 5}, {"netplay", 24, 6, 31, 12},
    {"netwk2", 25, 2, 29, 20},   {"numdig", 30, 4, 19, 16},   {"phonelst", 15, 4, 50, 16}, {"quitwin", 27, 8, 25, 8},
    {"sbdma", 24, 6, 31, 12},    {"sbirq", 24, 8, 31, 9},     {"sbport", 24, 6, 31, 13},   {"show", 9, 2, 63, 7},
    {"title", 0, 0, 80, 25},     {"modsave", 23, 1, 33, 22},  {"netplay2", 24, 8, 32, 9},  {"netsave", 23, 4, 33, 17},
    {"netserr", 22, 10, 35, 5},  {"sersave", 23, 3, 33, 18},  {"sockerr", 22, 10, 35, 5},
};

TEST(PupImages, EveryImageOfTheCatalogueAtItsPlace) {
  // `built` comes from the program's name array, while `listed` starts empty and is filled from
  // the catalogue in the loop.
  std::set<std::string> built(kAllPupNames, kAllPupNames + kNumPups), listed;
  for (const Placed &p : kCatalogue) {
    listed.insert(p.name);
    const Pup *pup = FindPup(p.name);
    ASSERT_NE(pup, nullptr) << p.name;
    pup_t h = PupHeader(pup->data);
    EXPECT_EQ(h.x, p.x) << p.name;
    EXPECT_EQ(h.y, p.y) << p.name;
    EXPECT_EQ(h.width, p.w) << p.name;
    EXPECT_EQ(h.height, p.h) << p.name;
  }
  // The loop finds catalogue entries that were not built. This comparison also finds the reverse,
  // an image built but not in the catalogue, so adding an image means adding its place above.
  EXPECT_EQ(built, listed);
}

TEST(PupImages, HeaderStreamAndPadObeyTheFormat) {
  std::set<std::string> padded;
  for (int i = 0; i < kNumPups; i++) {
    const Pup &pup = *kAllPups[i];
    const std::string name = kAllPupNames[i];
    SCOPED_TRACE(name);
    // The pad check below reads offset 11, so at least twelve bytes must exist before going on.
    ASSERT_GE(pup.size, 12);
    EXPECT_LE(pup.size, 720);
    pup_t h = PupHeader(pup.data);
    EXPECT_EQ(h.pup_id, 1002);
    EXPECT_EQ(h.reserved1, 0);
    EXPECT_EQ(h.reserved2, 0);
    ASSERT_GE(h.width, 1);
    ASSERT_GE(h.height, 1);
    ASSERT_GE(h.x, 0);
    ASSERT_GE(h.y, 0);
    EXPECT_LE(h.x + h.width, 80);
    EXPECT_LE(h.y + h.height, 25);

    // A pad only where the stream itself has 0 as its second byte.
    if (pup.data[10] == 0x00) {
      padded.insert(name);
      // With a pad at offset 9 the stream starts at 10, and its second byte is at 11. That byte
      // has to be 0 too, or the stream could have started at 9 without a pad.
      EXPECT_EQ(pup.data[11], 0x00) << "a pad byte the stream does not need";
    }

    // Every cell of the rectangle written, nothing outside it.
    Page page = Decoded(pup);
    for (int y = 0; y < kScreenRows; y++)
      for (int x = 0; x < kScreenCols; x++) {
        const bool inside = x >= h.x && x < h.x + h.width && y >= h.y && y < h.y + h.height;
        // Comparing two truth values catches both mistakes at once: a hole inside the rectangle
        // and a cell drawn outside it.
        ASSERT_EQ(AttrAt(page, x, y) != kUntouchedAttr, inside) << x << "," << y;
      }
    // The last byte is the one that places the last cell.
    Page cut = Decoded(pup.data, static_cast<size_t>(pup.size) - 1);
    EXPECT_EQ(AttrAt(cut, h.x + h.width - 1, h.y + h.height - 1), kUntouchedAttr) << "bytes after the last cell";
  }
  // These are the images whose top left cell is character 0. Changing that cell in the art of any
  // image changes this set.
  EXPECT_EQ(padded, (std::set<std::string>{"irqerr", "title"}));
}

// Guards against packed images that lag behind their art: each text file is parsed again and
// compared cell by cell with what was compiled in. Directory order is unspecified, so nothing here
// depends on it.
TEST(PupImages, PackedCellsAreTheArtFilesCells) {
  int files = 0;
  for (const auto &entry : std::filesystem::directory_iterator(PUP_SOURCE_DIR)) {
    if (entry.path().extension() != ".txt")
      continue;
    files++;
    PupArt art;
    std::string error;
    ASSERT_TRUE(ReadPupArt(entry.path().string(), art, error)) << error;
    SCOPED_TRACE(art.name);
    const Pup *pup = FindPup(art.name);
    ASSERT_NE(pup, nullptr);
    pup_t h = PupHeader(pup->data);
    ASSERT_EQ(h.x, art.x);
    ASSERT_EQ(h.y, art.y);
    ASSERT_EQ(h.width, art.width);
    ASSERT_EQ(h.height, art.height);
    Page page = Decoded(*pup);
    for (int r = 0; r < art.height; r++)
      for (int c = 0; c < art.width; c++) {
        const size_t i = static_cast<size_t>(r * art.width + c);
        ASSERT_EQ(CharAt(page, art.x + c, art.y + r), art.chars[i]) << "row " << art.y + r << " column " << art.x + c;
        ASSERT_EQ(AttrAt(page, art.x + c, art.y + r), art.attrs[i]) << "row " << art.y + r << " column " << art.x + c;
      }
  }
  // The loop shows that each file has an image. The equal count then shows that no image is left
  // without a file.
  EXPECT_EQ(files, kNumPups);
}

TEST(PupImages, TitleIsAVersionBarAShadeAndABlankRow) {
  Page page = Decoded(title);
  EXPECT_EQ(RowText(page, 0).substr(0, 14), " Setup ver 1.7");
  EXPECT_NE(RowText(page, 0).find("Copyright"), std::string::npos);
  for (int x = 0; x < 80; x++) {
    EXPECT_EQ(AttrAt(page, x, 0), 0x70) << x;
    // In 0x77 foreground and background are the same colour, so the row shows blank whatever its
    // characters are.
    EXPECT_EQ(AttrAt(page, x, 24), 0x77) << x;
  }
  EXPECT_EQ(RowText(page, 24), Repeat(' ', 80));
  for (int y = 1; y <= 23; y++)
    for (int x = 0; x < 80; x++)
      ASSERT_TRUE(CharAt(page, x, y) == 0xB1 && AttrAt(page, x, y) == 0x17) << x << "," << y;
  // Rows 1 to 23 are one run of 1840 cells, which keeps the image small.
  EXPECT_LE(title.size, 74);
  // One run code: character 0xB1 with attribute 0x17, and a count of 0x07 0x30 = 7 * 256 + 48 =
  // 1840 = 23 rows of 80. The low byte is below 128, so its sign does not matter.
  const uint8_t run[] = {0xFF, 0xB1, 0x17, 0x07, 0x30};
  // std::search returns the end of the range when the bytes are not found.
  EXPECT_NE(std::search(title.data, title.data + title.size, run, run + sizeof run), title.data + title.size);
}

TEST(PupImages, MainScreenTexts) {
  Page s = Decoded(show);
  EXPECT_NE(RowText(s, 3).find("Configuration actuelle:"), std::string::npos);
  const struct {
    int row;
    const char *label;
  } labels[] = {{5, "Type de contr\x95leur:"}, {6, "Carte sonore (Musique):"}, {7, "Carte sonore (Effets sonores):"}};
  for (const auto &l : labels) {
    // The length is in bytes, one per cell. The \x95 escape in the first label ends where it
    // should because the l after it is no hexadecimal digit; before a letter from a to f the
    // string would have to be split.
    const int n = static_cast<int>(std::strlen(l.label));
    // With both ends included, a label of n characters ending in column 40 starts at 41 - n: the
    // first label has 19 characters and covers columns 22 to 40.
    EXPECT_EQ(RowText(s, l.row, 41 - n, 40), l.label);              // the colon in column 40
    EXPECT_EQ(RowText(s, l.row, 42, 61), Repeat(' ', 20)) << l.row; // room for the name
  }
  // The bounds are the whole image as placed in the catalogue: 63 columns from 9 and 7 rows from
  // 2.
  for (int y = 2; y <= 8; y++)
    for (int x = 9; x <= 71; x++)
      ASSERT_EQ(AttrAt(s, x, y), 0x78) << x << "," << y;

  Page m = Decoded(idmain2);
  EXPECT_NE(RowText(m, 10).find("Menu Principal"), std::string::npos);
  EXPECT_EQ(AttrAt(m, 40, 10), 0x71);
  EXPECT_EQ(RowText(m, 17, 20, 60), Repeat(' ', 41));
  const std::string keys = "ECHAP=Annuler  F1=Warp  ENTREE=Accepter";
  const size_t at = RowText(m, 21).find(keys);
  ASSERT_NE(at, std::string::npos);
  // Runs parallel to `keys`, one role letter per character: K for a key name, T for its meaning,
  // and anything else for the separators. If one string is edited the other must keep the same
  // length and layout.
  const std::string roles = "KKKKK=TTTTTTT  KK=TTTT  KKKKKK=TTTTTTTT";
  for (size_t i = 0; i < roles.size(); i++) {
    const uint8_t want = roles[i] == 'K' ? 0x1A : roles[i] == 'T' ? 0x1F : 0x1B;
    // RowText started at column 0, so the index it found is also a screen column.
    EXPECT_EQ(AttrAt(m, static_cast<int>(at + i), 21), want) << keys[i];
  }
}

TEST(PupImages, AskpresIsTheFramedPromptOfTheFormatsExample) {
  const std::vector<uint8_t> example =
      Header(34, 3, 23, 11) + std::vector<uint8_t>{0x00, 0xDA, 0x71, 0xFF, 0xC4, 0x71, 0x00, 0x20, 0x00, 0xBF, 0x71} +
      Bytes("\xB3 Appuyez sur la nouvelle touche \xB3\xC0") +
      std::vector<uint8_t>{0x00, 0xFF, 0xC4, 0x71, 0x00, 0x20, 0x00, 0xD9, 0x71};
  // Compares the decoded pages, not the bytes, so the packer may choose other codes than the
  // example as long as the screen is the same.
  EXPECT_EQ(Decoded(askpres), Decoded(example));
}

TEST(PupImages, IrqErrorCaptionSitsInTheTopFrame) {
  Page e = Decoded(irqerr);
  const size_t at = RowText(e, 6).find("Error");
  ASSERT_NE(at, std::string::npos);
  for (int i = 0; i < 5; i++)
    EXPECT_EQ(AttrAt(e, static_cast<int>(at) + i, 6), 0x14);
  // The word takes columns at to at + 4. The frame line must resume one cell further out on either
  // side, at - 2 and at + 6, which leaves room for a single cell next to the word.
  EXPECT_EQ(CharAt(e, static_cast<int>(at) - 2, 6), 0xC4);
  EXPECT_EQ(CharAt(e, static_cast<int>(at) + 6, 6), 0xC4);
  EXPECT_NE(RowText(e, 17).find("PRESS ANY KEY TO CONTINUE"), std::string::npos);
}

// ---- the items marked in the images -----------------------------------------

std::vector<PupArt> ArtFiles() {
  std::vector<PupArt> arts;
  for (const auto &entry : std::filesystem::directory_iterator(PUP_SOURCE_DIR)) {
    if (entry.path().extension() != ".txt")
      continue;
    PupArt art;
    std::string error;
    // An ASSERT cannot be used here, as it returns void from a function that returns a value. A
    // file that fails to parse is reported and its art is still added.
    EXPECT_TRUE(ReadPupArt(entry.path().string(), art, error)) << error;
    arts.push_back(art);
  }
  return arts;
}

// Returns a pointer into kAllItemTables, or nullptr for an unknown name. The loop variable must
// stay a reference, or the pointer would be to a copy that is gone on return.
const pupitems_t *FindTable(const std::string &name) {
  for (const pupitems_t &t : kAllItemTables)
    if (name == t.name)
      return &t;
  return nullptr;
}

TEST(PupItems, CompiledTablesAreTheMarksOfTheArtFiles) {
  int tables = 0;
  for (const PupArt &art : ArtFiles())
    for (const PupTable &t : art.tables) {
      tables++;
      SCOPED_TRACE(art.name + " " + t.name);
      const pupitems_t *c = FindTable(t.name);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->image, art.name);
      ASSERT_EQ(c->count, static_cast<int>(t.items.size()));
      // Has to stop the test on a mismatch, because the loop below chooses between the radio and
      // the item array by this pointer.
      ASSERT_EQ(c->radios != nullptr, t.kind == PupTable::kRadios);
      for (size_t i = 0; i < t.items.size(); i++) {
        const PupItem &want = t.items[i];
        if (c->radios) {
          const radio_t &r = c->radios[i];
          EXPECT_EQ(std::vector<int>({r.x, r.y, r.value}), std::vector<int>({want.x, want.y, want.value})) << i;
        } else {
          const item_s &it = c->items[i];
          // An item's id must equal its index in the table, which is also the number that left and
          // right refer to.
          EXPECT_EQ(std::vector<int>({it.id, it.x, it.y, it.w, it.left, it.right}),
                    std::vector<int>({static_cast<int>(i), want.x, want.y, want.w, want.left, want.right}))
              << i;
        }
      }
    }
  // Counts the tables found in the art, so a compiled table that no art file marks is noticed as
  // well.
  EXPECT_EQ(tables, kNumItemTables);
}

TEST(PupItems, EveryMenuLiesOverTheBarsOfItsImage) {
  std::set<std::string> marked, wired;
  std::map<std::string, PupTable> menuOf;
  for (const PupArt &art : ArtFiles())
    for (const PupTable &t : art.tables)
      if (t.kind == PupTable::kMenu) {
        marked.insert(art.name);
        // Keeps one menu per image; a second one in the same art would replace the first.
        menuOf[art.name] = t;
      }
  for (int i = 0; i < kNumMenuScreens; i++) {
    const menuscreen_t &m = kMenuScreens[i];
    // Finds the image by the address of its Pup, as the screen holds a pointer and not a name. The
    // position found then gives the name from the parallel array.
    const auto pup = std::find(kAllPups, kAllPups + kNumPups, m.pup);
    ASSERT_NE(pup, kAllPups + kNumPups) << m.name;
    const std::string image = kAllPupNames[pup - kAllPups];
    SCOPED_TRACE(std::string(m.name) + " over " + image);
    // operator[] on the map would quietly add an empty table for an unknown image, so membership
    // is asserted first.
    ASSERT_TRUE(menuOf.count(image));
    const pupitems_t *c = FindTable(menuOf[image].name);
    ASSERT_NE(c, nullptr);
    // Compares addresses: the menu has to use the generated array itself, so that it follows when
    // the marks in the art move.
    EXPECT_EQ(m.menu->items, c->items);
    EXPECT_EQ(m.menu->maxitems, c->count);
    wired.insert(image);
  }
  // An image with marked bars that no menu screen uses shows up here, as it is in `marked` but not
  // in `wired`.
  EXPECT_EQ(wired, marked);
  // The dialogs' named items.
  EXPECT_TRUE(menuOf["netwk2"].items[kSocketItem].field) << "the IPX socket";
  // Ties a named item to its place: the row of kDialItem must be the row of the third radio of
  // mcomtype. Reordering the marks in the art would break this even though the tables still match
  // their files.
  EXPECT_EQ(menuOf["cmodem"].items[kDialItem].y, FindTable("mcomtype")->radios[2].y) << "Appeler";
}

// Every item inside its image's frame; a bar over text covers some of it and
// cuts none of it, while a field's cells are blank until the dialog fills
// them; every radio cell between "(" and ")".
TEST(PupItems, BarsLieOverTextFieldsOverBlanksRadiosInBrackets) {
  for (const PupArt &art : ArtFiles()) {
    // Takes screen coordinates, as the items do, and turns them into an index into the art. There
    // is no bounds check; the asserts on the frame below keep x - 1 and x + w inside the row.
    auto ch = [&](int x, int y) { return art.chars[static_cast<size_t>((y - art.y) * art.width + x - art.x)]; };
    auto blank = [&](int x, int y) { return ch(x, y) == ' ' || ch(x, y) == 0; };
    for (const PupTable &t : art.tables)
      for (size_t i = 0; i < t.items.size(); i++) {
        const PupItem &it = t.items[i];
        SCOPED_TRACE(art.name + " " + t.name + " item " + std::to_string(i));
        ASSERT_GT(it.x, art.x);
        // x + w is the first cell after the item, so this keeps the right frame column free: with
        // the image at column 10 and 20 wide, the frame is column 29 and an item may end at 28 at
        // most.
        ASSERT_LT(it.x + it.w, art.x + art.width);
        ASSERT_GT(it.y, art.y);
        ASSERT_LT(it.y, art.y + art.height - 1);
        if (t.kind == PupTable::kRadios) {
          EXPECT_EQ(std::string({static_cast<char>(ch(it.x - 1, it.y)), static_cast<char>(ch(it.x, it.y)),
                                 static_cast<char>(ch(it.x + 1, it.y))}),
                    "( )");
          continue;
        }
        int written = 0;
        for (int x = it.x; x < it.x + it.w; x++)
          written += !blank(x, it.y);
        // Tables of separate fields and the field items inside a menu follow the same rule, so
        // both are handled here and skip the bar checks.
        if (t.kind != PupTable::kMenu || it.field) {
          EXPECT_EQ(written, 0) << "a field over text";
          continue;
        }
        EXPECT_GT(written, 0) << "a bar over nothing";
        // Text is cut when the bar's first cell and the cell before it are both written. The last
        // operand leaves out the frame column, whose line character would otherwise count as text
        // for a bar that touches the frame.
        EXPECT_FALSE(!blank(it.x, it.y) && !blank(it.x - 1, it.y) && it.x - 1 > art.x) << "cuts its text on the left";
        EXPECT_FALSE(!blank(it.x + it.w - 1, it.y) && !blank(it.x + it.w, it.y) && it.x + it.w < art.x + art.width - 1)
            << "cuts its text on the right";
      }
  }
}

} // namespace
