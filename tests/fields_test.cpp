// The value fields and the line editor.
#include <ostream>
#include <string>

#include "kit/cases.h"
#include "kit/dialog_fixture.h"
#include "ui/field.h"

namespace {

// Checks that clearing, positioning and editing a field change only that field's cells. SetUp
// paints the page with dots in attribute 0x35, the code under test works on an item_s, and
// RestUntouched then looks for stray writes on the same row. EditLine is fed scripted keys, and
// its text, returned key and beep count are compared with a table.
class Fields : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    Dots();
  }
  // A page of dots in a colour nothing here writes, to see every stray cell.
  static void Dots() { FillPage('.', 0x35); }
  // Cells of `row` outside [col, col + w) are as SetUp left them.
  static bool RestUntouched(int row, int col, int w) {
    // A cell is two bytes in textpage, the character first, so column 3 of row 1 has its character
    // at (80 + 3) * 2 = 166.
    for (int x = 0; x < 80; x++)
      if ((x < col || x >= col + w) && (textpage[(row * 80 + x) * 2] != '.' || Headless::AttrAt(x, row) != 0x35))
        return false;
    return true;
  }
};

TEST_F(Fields, ClearBlanksTheFieldInTheCurrentColoursAndParksTheCursor) {
  // The second field ends in column 79, the last one, and the third has no width, so its whole row
  // must keep the dots.
  const item_s items[] = {{0, 47, 5, 8, -1, -1}, {0, 72, 23, 8, -1, -1}, {0, 10, 3, 0, -1, -1}};
  for (const item_s &it : items) {
    textcolor(15);
    textbackground(1);
    // Starts the cursor away from the corner, so finding it at column 1, row 25 proves that Clear
    // moved it.
    gotoxy(5, 5);
    Clear(&it);
    EXPECT_EQ(Headless::Row(it.y, it.x, it.w), std::string(static_cast<size_t>(it.w), ' '));
    // Background 1 in the high four bits and foreground 15 in the low four make 0x1F.
    for (int x = it.x; x < it.x + it.w; x++)
      EXPECT_EQ(Headless::AttrAt(x, it.y), 0x1F);
    EXPECT_TRUE(RestUntouched(it.y, it.x, it.w)) << it.x << "," << it.y;
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 25);
    Pos(&it);
    // item_s counts from 0 and the cursor from 1, hence the added ones.
    EXPECT_EQ(wherex(), it.x + 1);
    EXPECT_EQ(wherey(), it.y + 1);
  }
  EXPECT_EQ(textpage[(24 * 80 + 0) * 2], '.'); // parking writes nothing
}

// A line to edit: its text, its length with the terminator, the keys, the
// characters refused besides the usual.
struct Edit {
  const char *start;
  int maxlen;
  Keys keys;
  const char *refuse = nullptr;
};
void PrintTo(const Edit &e, std::ostream *os) {
  *os << ::testing::PrintToString(e.start) << " of " << e.maxlen << ", " << e.keys.size() << " keys";
}

// What it ends with: the text, the key EditLine returns, the beeps.
struct Edited {
  std::string text;
  int key;
  int beeps;
  bool operator==(const Edited &) const = default;
};
void PrintTo(const Edited &e, std::ostream *os) {
  *os << ::testing::PrintToString(e.text) << ", key " << e.key << ", " << e.beeps << " beeps";
}

TEST_F(Fields, EditLineKeys) {
  using namespace key;
  // The low byte is the character. 'K' is 0x4B and 'M' 0x4D, also the scan codes of Left and
  // Right, which is why the table has K deleting and M refused.
  constexpr uint16_t K = 0x254B, M = 0x324D, k = 0x256B, m = 0x326D;
  constexpr uint16_t eacute = 0x0082, braceL = 0x1A7B, bar = 0x2B7C, braceR = 0x1B7D, tilde = 0x297E;
  const Cases<Edit, Edited> cases = {
      {"two letters then Enter", {"hi", 40, {0x1E61, 0x3062, Enter}}, {"hiab", 13, 0}},
      {"Esc keeps what was typed", {"hi", 40, {0x1E61, Esc}}, {"hia", 27, 0}},
      {"full string refuses and beeps", {"1234567", 8, {0x0231, 0x1E61, Space, Enter}}, {"1234567", 13, 3}},
      {"fills up to maxlen - 1", {"123456", 8, {0x0237, 0x0238, Enter}}, {"1234567", 13, 1}},
      {"Backspace deletes and beeps", {"abc", 40, {Backspace, Backspace, Enter}}, {"a", 13, 2}},
      {"Backspace on empty only beeps", {"", 40, {Backspace, Enter}}, {"", 13, 1}},
      {"capital K deletes, capital M refused", {"abc", 40, {K, M, Enter}}, {"ab", 13, 2}},
      {"lower k and m are taken", {"", 40, {k, m, Enter}}, {"km", 13, 0}},
      {"Left arrow: two beeps, one deletion", {"abc", 40, {Left, Enter}}, {"ab", 13, 2}},
      {"Right arrow: two beeps", {"abc", 40, {Right, Enter}}, {"abc", 13, 2}},
      {"Up arrow: its H is appended", {"ab", 40, {Up, Enter}}, {"abH", 13, 1}},
      {"braces, bar, tilde and accents refused", {"", 40, {braceL, bar, braceR, tilde, eacute, Enter}}, {"", 13, 5}},
      {"control codes refused", {"x", 40, {Tab, 0x2E03, Enter}}, {"x", 13, 2}},
      {"percent shown as is", {"", 40, {0x0625, 0x2064, 0x0625, Enter}}, {"%d%", 13, 0}},
      {"space and z are the bounds", {"", 40, {Space, 0x2C7A, Enter}}, {" z", 13, 0}},
      {"refused characters beep", {"a", 40, {0x2822, 0x3062, 0x2822, Enter}, "\""}, {"ab", 13, 2}},
      {"refusing leaves K as delete", {"ab", 40, {K, Enter}, "K"}, {"a", 13, 1}},
  };
  cases.Run([this](const Edit &e) {
    // Repainted for each case, since the text of the one before would fail RestUntouched.
    Dots();
    const item_s field = {0, 22, 7, 40, -1, -1};
    char text[64];
    std::strcpy(text, e.start);
    Press(e.keys);
    // The count adds up in hl, so it restarts here for this case alone.
    hl.beeps = 0;
    // No case expects -1, so an EditLine that never returned a key cannot match.
    int got = -1;
    EXPECT_EQ(Call([&] { got = EditLine(&field, text, e.maxlen, e.refuse); }), End::Returned);
    EXPECT_EQ(Text(7, 22, 40), text);
    EXPECT_TRUE(CellsIn(7, 22, 40, 0x0F));
    EXPECT_TRUE(RestUntouched(7, 22, 40));
    // Column 22 is 23 when counted from 1; "hiab" leaves the cursor at 27.
    EXPECT_EQ(wherex(), 23 + static_cast<int>(std::strlen(text)));
    EXPECT_TRUE(hl.ScriptDone());
    return Edited{text, got, hl.beeps};
  });
}

} // namespace
