// The screen layers, shadows and the menu engine, on a bare page.
#include <ostream>

#include "dialogs/bindings.h"
#include "kit/cases.h"
#include "kit/dialog_fixture.h"

namespace {

using Toolkit = DialogTest;

// Each saved page is told apart by its first cell, 'a' to 'e', so the restores must give 'e' first
// and 'a' last.
TEST_F(Toolkit, FiveLayersComeBackInOrderAndASixthIsFatal) {
  for (int i = 0; i < 5; i++) {
    textpage[0] = static_cast<uint8_t>('a' + i);
    SaveScreen();
  }
  for (int i = 4; i >= 0; i--) {
    // Overwritten before each restore, so that a restore which writes nothing cannot pass on what
    // the last one left.
    textpage[0] = 'z';
    RestoreScreen();
    EXPECT_EQ(textpage[0], 'a' + i);
  }
  // The loop above emptied the stack, so these five fill it again and the next save is the sixth.
  for (int i = 0; i < 5; i++)
    SaveScreen();
  EXPECT_EQ(Call([] { SaveScreen(); }), End::Exit);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(hl.output, "More than 6 layers!\n");
  EXPECT_EQ(Text(0), ""); // the screen was cleared
}

TEST_F(Toolkit, RestoringWithNoLayerIsFatal) {
  EXPECT_EQ(Call([] { RestoreScreen(); }), End::Exit);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(hl.output, "Restored one layer too many!\n");
}

// A one-run image: w x h cells of 'x' in attribute 0x1F at (x, y).
std::vector<uint8_t> Box(int x, int y, int w, int h) {
  // The run's length goes out high byte first: 20 x 3 cells are 60, sent as 0x00 0x3C.
  int n = w * h;
  return {0xEA,
          0x03,
          uint8_t(w),
          uint8_t(h),
          uint8_t(x),
          uint8_t(y),
          0,
          0,
          0,
          0xFF,
          'x',
          0x1F,
          uint8_t(static_cast<int8_t>(n >> 8)),
          uint8_t(n & 0xFF)};
}

TEST_F(Toolkit, ShadowFallsRightAndBelowOnlyWhenItFits) {
  struct Case {
    int x, y, w, h;
    bool shadow;
  };
  // The shadow takes two columns on the right and one row below. At x 58 a width of 20 puts its
  // last column at 79, the page's last; at 59 it would be 80. At y 20 a height of 4 puts it on row
  // 24, the last; at 21 it would be 25.
  const Case cases[] = {{58, 2, 20, 3, true}, {59, 2, 20, 3, false}, {10, 20, 5, 4, true}, {10, 21, 5, 4, false}};
  for (const Case &c : cases) {
    std::memset(textpage, 0x55, sizeof textpage);
    auto bytes = Box(c.x, c.y, c.w, c.h);
    DrawPup(Pup{bytes.data(), static_cast<int>(bytes.size())});
    EXPECT_EQ(Headless::AttrAt(c.x, c.y), 0x1F);
    EXPECT_EQ(Headless::AttrAt(c.x + c.w - 1, c.y + c.h - 1), 0x1F);
    // A cell off the page is not read; 0 stands for it, which never equals the shadow's 0x08.
    uint8_t right = c.x + c.w + 1 < 80 ? Headless::AttrAt(c.x + c.w + 1, c.y + 1) : 0;
    uint8_t below = c.y + c.h < 25 ? Headless::AttrAt(c.x + 2, c.y + c.h) : 0;
    EXPECT_EQ(right == 0x08 && below == 0x08, c.shadow) << c.x << "," << c.y;
    if (c.shadow) {
      EXPECT_EQ(Headless::AttrAt(c.x + c.w, c.y), 0x55);           // the top row casts none
      EXPECT_EQ(Headless::AttrAt(c.x + 1, c.y + c.h), 0x55);       // nor the first two columns
      EXPECT_EQ(textpage[((c.y + 1) * 80 + c.x + c.w) * 2], 0x55); // characters stay
    }
  }
}

// Id, column, row and width of the bar, then the items reached by Left and Right, -1 for none.
// Items 0 and 2 share row 3 and lead to each other.
item_s rowitems[] = {{0, 10, 3, 5, -1, 2}, {1, 10, 4, 5, -1, -1}, {2, 30, 3, 5, 0, -1}};
// Shared by the tests, and a run changes its startitem, so each test sets that before SetupMenu.
menu_t rowmenu = {rowitems, 0, 3};

// A menu run: the row it opens on and the keys pressed.
struct MenuRun {
  Keys keys;
  int start;
};
// GoogleTest finds PrintTo through the argument's type, so it stays in that type's namespace.
void PrintTo(const MenuRun &r, std::ostream *os) {
  *os << "from row " << r.start << ", keys";
  for (uint16_t k : r.keys)
    *os << " " << screenkit::Hex(k >> 8) << screenkit::Hex(k & 0xFF);
}

// Its answer, and the row the menu opens on next time.
struct Answer {
  // After Esc the id is -1 and startafter is still the row the menu opened on.
  int id, menukey, startafter;
  bool operator==(const Answer &) const = default;
};
void PrintTo(const Answer &a, std::ostream *os) {
  *os << "id " << a.id << ", key " << a.menukey << ", then opens on " << a.startafter;
}

TEST_F(Toolkit, MenuKeys) {
  // A typed capital or sign acts as the key whose scan code equals its character code: 'D' is 68
  // like F10, 'P' 80 like Down, 'H' 72 like Up, ';' 59 like F1.
  const Cases<MenuRun, Answer> cases = {
      {"Enter", {{key::Enter}, 1}, {1, 13, 1}},
      {"Down then Enter", {{key::Down, key::Enter}, 0}, {1, 13, 1}},
      {"Up on the first stays", {{key::Up, key::Enter}, 0}, {0, 13, 0}},
      {"Down on the last stays", {{key::Down, key::Down, key::Down, key::F10}, 0}, {2, 68, 2}},
      {"Right to a neighbour", {{key::Right, key::Enter}, 0}, {2, 13, 2}},
      {"Left back", {{key::Right, key::Left, key::Enter}, 0}, {0, 13, 0}},
      {"no neighbour, no move", {{key::Down, key::Right, key::Left, key::Enter}, 0}, {1, 13, 1}},
      {"Esc keeps the start", {{key::Down, key::Esc}, 0}, {-1, 27, 0}},
      {"F1", {{key::F1}, 2}, {2, 59, 2}},
      {"F2", {{key::F2}, 2}, {2, 60, 2}},
      {"capital D acts as F10", {{KeyWordForChar('D')}, 1}, {1, 68, 1}},
      {"P and H move", {{KeyWordForChar('P'), KeyWordForChar('P'), KeyWordForChar('H'), key::Enter}, 0}, {1, 13, 1}},
      {"; and < end", {{KeyWordForChar(';')}, 0}, {0, 59, 0}},
      {"small h ignored", {{KeyWordForChar('h'), key::Tab, key::PgDn, key::Enter}, 0}, {0, 13, 0}},
  };
  cases.Run([this](const MenuRun &r) {
    std::memset(textpage, 0, sizeof textpage);
    rowmenu.startitem = static_cast<int16_t>(r.start);
    Press(r.keys);
    // An id no case expects, so a menu that ends without an answer shows up.
    menuanswer_t got = {-99, 0};
    EXPECT_EQ(Call([&] {
                SetupMenu(&rowmenu);
                got = GetMenuInput();
              }),
              End::Returned);
    // The page began as zeros, so a byte still set after the menu ends was left by its highlight.
    for (int i = 0; i < kPageBytes; i++)
      if (textpage[i] != 0) {
        ADD_FAILURE() << "the highlight stays at byte " << i;
        break;
      }
    return Answer{got.id, got.menukey, rowmenu.startitem};
  });
}

TEST_F(Toolkit, HighlightCoversTheBarAndUnInvertRestoresTheRow) {
  std::memset(textpage, 0x11, sizeof textpage);
  rowmenu.startitem = 0;
  SetupMenu(&rowmenu);
  EXPECT_EQ(Headless::Attrs(3, 9, 7), "117F7F7F7F7F11");
  // Byte 40 of the row is column 20, outside the bar's columns 10 to 14: UnInvert puts back more
  // than the bar, and what was drawn there meanwhile is lost.
  textpage[3 * 160 + 40] = 'Q'; // drawn into the row while lit
  UnInvert(&rowitems[0]);       // the lit one
  EXPECT_EQ(Headless::Attrs(3, 9, 7), "11111111111111");
  EXPECT_EQ(textpage[3 * 160 + 40], 0x11);
}

TEST_F(Toolkit, SetMarkWritesThreeCellsLeftOfTheBar) {
  std::memset(textpage, 0, sizeof textpage);
  SetMark(&rowitems[0], 1);
  EXPECT_EQ(textpage[3 * 160 + 7 * 2], 7);
  // Clearing a mark writes a blank; it does not bring back the 0 that was there before.
  SetMark(&rowitems[0], 0);
  EXPECT_EQ(textpage[3 * 160 + 7 * 2], ' ');
}

TEST_F(Toolkit, KeyNames) {
  MakeKeyLookup();
  const std::pair<int, const char *> names[] = {
      {30, "A"},     {51, ","},    {74, "-"},   {12, "-"}, {76, "5"}, {78, "+"}, {71, "HOME"}, {54, "RSHIFT"},
      {57, "SPACE"}, {29, "CTRL"}, {83, "DEL"}, {40, ""},  {42, ""},  {1, ""},   {59, ""},     {200, ""},
  };
  // A scan code without a name holds an empty string, not a null pointer, and two codes may share
  // a name, as 12 and 74 do.
  for (auto [scan, name] : names)
    EXPECT_STREQ(keydesc[scan], name) << scan;
}

} // namespace
