// The chat macro editor.
#include "dialogs/macros.h"
#include "kit/dialog_fixture.h"

namespace {

// Drives the macro editor through scripted keys and checks the edited array, the ten fields on
// screen, the beeps and the saved configuration. Each test starts from ten known texts, queues its
// keys, then runs MacroConfig inside Call. End::Dry means the keys ran out with the editor still
// open, so its screen can be read; End::Returned means it was left with Esc.
class Macros : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    Preset();
  }
  // Puts "macro 1" to "macro 10" back, so a table case never starts from the previous case's
  // edits.
  void Preset() {
    ResetProgram();
    for (int n = 0; n < kNumMacros; n++)
      std::snprintf(chat[n], kMacroSize, "macro %d", n + 1);
  }
  macros_t chat{}; // what the editor is given
  static std::string Field(int n) { return Text(7 + n, 22, 40); }
  static std::string Colours(int n) { return Headless::Attrs(7 + n, 22, 40); }
  static std::string Fill(const char *hex) {
    std::string s;
    for (int i = 0; i < 40; i++)
      s += hex;
    return s;
  }
};

TEST_F(Macros, ShowsTheTenMacrosInTheirFields) {
  // Braces and %d must reach the screen as they are, which shows that the text is not used as a
  // format.
  std::strcpy(chat[9], "a {brace} and a %d");
  EXPECT_EQ(Call([this] { MacroConfig(chat); }), End::Dry);
  EXPECT_TRUE(RowShows(5, "Dáfinition Macro"));
  EXPECT_EQ(Text(16, 18, 4), "#10");
  for (int n = 0; n < kNumMacros; n++) {
    EXPECT_EQ(Field(n), chat[n]);
    EXPECT_EQ(Headless::Row(7 + n, 62, 2), " │") << n << ": the field ends inside the frame";
    EXPECT_EQ(Colours(n), Fill(n == 0 ? "7F" : "1F")) << n; // the first is under the bar
  }
  EXPECT_EQ(layer, 1);
}

struct MacroCase {
  const char *name;
  Keys keys; // the list is still open after them
  int macro;
  const char *before, *after;
  int beeps = 0;
};

TEST_F(Macros, EditPaths) {
  using namespace key;
  // One character short of the limit: of "abc" the a fits as the 39th, and b and c are refused
  // with a beep each.
  const std::string full(38, 'x'), full39 = full + "a";
  const MacroCase cases[] = {
      {"typing then Enter keeps the edit", Keys{Enter} + Typing(" gg") + Keys{Enter}, 0, "hello", "hello gg"},
      {"typing then Esc gives the old text back", Keys{Down, Down, Enter} + Typing("xyz") + Keys{Esc}, 2, "macro 3",
       "macro 3"},
      {"deleting everything leaves an empty macro", Times(Down, 9) + Keys{Enter} + Times(Backspace, 8) + Keys{Enter}, 9,
       "macro 10", "", 8},
      {"the double quote is refused", Keys{Enter} + Typing("say \"hi\"") + Keys{Enter}, 0, "", "say hi", 2},
      {"39 characters at most", Keys{Enter} + Typing("abc") + Keys{Enter}, 0, full.c_str(), full39.c_str(), 2},
      {"characters from a hand-edited file stay", Keys{Enter} + Typing("!") + Keys{Enter}, 0, "{x}|~", "{x}|~!"},
      {"F1, F2 and F10 do nothing", {F1, F2, F10, Down, Enter, Typing("!")[0], Enter}, 1, "b", "b!"},
  };
  for (const MacroCase &c : cases) {
    Preset();
    std::strcpy(chat[c.macro], c.before);
    for (uint16_t k : c.keys)
      hl.Key(k);
    // Cleared just before the call, so the count covers this case alone; Backspace beeps too,
    // hence 8 for erasing "macro 10".
    hl.beeps = 0;
    ASSERT_EQ(Call([this] { MacroConfig(chat); }), End::Dry) << c.name << ": the list stays open";
    EXPECT_STREQ(chat[c.macro], c.after) << c.name;
    EXPECT_EQ(Field(c.macro), c.after) << c.name;
    EXPECT_EQ(hl.beeps, c.beeps) << c.name;
    for (int n = 0; n < kNumMacros; n++)
      EXPECT_EQ(Colours(n), Fill(n == c.macro ? "7F" : "1F")) << c.name << ", field " << n;
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 25);
    // The editor was abandoned while open, so leftover keys, the screen and the layer count are
    // reset by hand.
    KeyFlush();
    hl = Headless();
    layer = 0;
  }
}

TEST_F(Macros, EscLeavesWithTheAcceptedEditsAndReopensOnTheLastEdited) {
  using namespace key;
  // Six Downs reach index 6, and the typed 7 is appended to "macro 7".
  for (uint16_t k : Times(Down, 6) + Keys{Enter} + Typing("7") + Keys{Enter, Esc})
    hl.Key(k);
  ASSERT_EQ(Call([this] { MacroConfig(chat); }), End::Returned);
  EXPECT_EQ(layer, 0);
  EXPECT_STREQ(chat[6], "macro 77");

  ASSERT_EQ(Call([this] { MacroConfig(chat); }), End::Dry);
  // Index 6 is on row 7 + 6 = 13; IsLit takes the column first, unlike Text.
  EXPECT_TRUE(IsLit(22, 13));
  EXPECT_FALSE(IsLit(22, 7));
}

TEST_F(Macros, EditedMacrosGoToTheConfigurationFileAndComeBack) {
  using namespace key;
  // Seven Backspaces erase "macro 2"; the quotes typed afterwards are refused, so the saved line
  // has none inside its own pair.
  for (uint16_t k : Keys{Down, Enter} + Times(Backspace, 7) + Typing("GG, \"well played\" all") + Keys{Enter, Esc})
    hl.Key(k);
  std::memcpy(chatmacros, chat, sizeof chatmacros); // the file's record
  ASSERT_EQ(Call([] { MacroConfig(chatmacros); }), End::Returned);
  defaultfile = "default.cfg";
  M_SaveDefaults();
  EXPECT_NE(ReadFile("default.cfg").find("chatmacro1\t\t\"GG, well played all\"\r\n"), std::string::npos);

  // Overwritten in memory so that only a real load can bring the text back.
  std::strcpy(chatmacros[1], "lost");
  ASSERT_EQ(M_LoadDefaults({}), 1);
  EXPECT_STREQ(chatmacros[1], "GG, well played all");
  EXPECT_STREQ(chatmacros[0], "macro 1");
}

} // namespace
