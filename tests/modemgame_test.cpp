// The modem game dialog: its presets, the number typed or picked, and the
// vectors it starts the driver with.
#include <ostream>

#include "dialogs/modem.h"
#include "kit/cases.h"
#include "kit/harness.h"

namespace {

using Argv = std::vector<std::string>;
// "Appeler", then the number typed into its field.
Keys Dial(const char *number, int from = 0) {
  // Counting the dialog's items from 0, Appeler is item 12, so a highlight standing on item `from`
  // needs 12 - from Downs. The first Enter opens the field and the last one accepts the text. The
  // highlight stays on item 12, which is why callers reach the other methods with Up.
  return Downs(12 - from) + Keys{key::Enter} + Typing(number) + Keys{key::Enter};
}

class ModemGame : public Scenario {
protected:
  void SetUp() override {
    Scenario::SetUp();
    Reset();
  }
  // Called again for each row of a table, since those launches share one test and would otherwise
  // start from the previous row's records, screen and files.
  void Reset() {
    ResetProgram();
    Fresh();
    FillPage(' ', 0x77); // the title's status row
    SaveScreen();        // the chooser's screen
    // The launch test takes this file's existence as proof that the dialog saved, so one left by
    // an earlier launch has to go first.
    std::filesystem::remove("default.cfg");
    Args({});
  }
  // Assigned only when ModemConfig returns. A run that ends in an exec or runs out of keys leaves
  // -99, which cannot be mistaken for the -1 of Esc.
  int result = -99;
  // Queues the keys before the dialog starts, then tells how it ended: Returned, Exec after a
  // launch, or Dry when it wants a key and none is left. Dry leaves the dialog on the screen, so
  // tests that look at its cells end that way.
  End Game(const Keys &keys) {
    for (uint16_t k : keys)
      hl.Key(k);
    return Call([&] { result = Started(ModemConfig()); });
  }
  // The connection method marked, -1 for none, -2 for more than one.
  static int MarkedMethod() {
    // A third mark finds -2 here, not -1, and so keeps -2.
    int marked = -1;
    for (const radio_t &r : mcomtype)
      if (Marked(r.x, r.y))
        marked = marked == -1 ? r.value : -2;
    return marked;
  }
  // Row 18, columns 39 to 51. Trailing blanks are dropped, so an empty field reads "".
  static std::string PhoneField() { return Text(18, 39, 13); }
};

// A launch from the modem game: its keys, the warp toggles as an earlier
// warp left them, whether the command line has -cdrom, the command line.
struct ModemRun {
  Keys keys;
  int16_t nomonsters, respawn, deathmatch2;
  // What parsing args must yield, checked before the dialog runs; it sets nothing itself.
  bool cdrom;
  Argv args;
};
void PrintTo(const ModemRun &r, std::ostream *os) {
  *os << r.keys.size() << " keys, toggles " << r.nomonsters << r.respawn << r.deathmatch2 << ", arguments "
      << ::testing::PrintToString(r.args);
}

// Items 0 to 3 are skills 2 to 5, 4 and 5 cooperative and deathmatch, 6 to 9 COM1 to COM4, 10 to
// 12 the connection methods. Enter marks an item, F10 launches, F1 opens the warp dialog. Thus
// Downs(3), Enter, two Downs, Enter, three Downs, Enter marks items 3, 5 and 8: -skill 5,
// -deathmatch, -com3.
TEST_F(ModemGame, LaunchVectors) {
  using namespace key;
  const Keys pick = {F2, Enter}; // MODEM.NUM holds one entry
  // The warp dialog's first three items are the toggles, so map n is item n + 2: three Downs reach
  // map 1 and 32 reach map 30.
  const Keys map1 = {F1, Down, Down, Down, Enter};
  const Cases<ModemRun, Argv> cases = {
      {"the presets wait for a call", {{F10}, 0, 0, 0, false, {}}, {"comrig.exe ", "-skill", "3", "-com1", "-answer"}},
      {"Normal skill, cooperative, COM2 and a picked number",
       {pick + Downs(7) + Keys{Enter, F10}, 0, 0, 0, false, {}},
       {"comrig.exe ", "-skill", "3", "-com2", "-dial", "5550142"}},
      {"Easy skill on COM4",
       {Keys{Enter} + Downs(9) + Keys{Enter, F10}, 0, 0, 0, false, {}},
       {"comrig.exe ", "-skill", "2", "-com4", "-answer"}},
      {"CAUCHEMAR! in deathmatch on COM3",
       {Downs(3) + Keys{Enter, Down, Down, Enter, Down, Down, Down, Enter, F10}, 0, 0, 0, false, {}},
       {"comrig.exe ", "-skill", "5", "-deathmatch", "-com3", "-answer"}},
      {"already connected, no number",
       {Downs(10) + Keys{Enter, F10}, 0, 0, 0, false, {}},
       {"comrig.exe ", "-skill", "3", "-com1"}},
      {"already connected with a number dials",
       {Dial("555 0101") + Keys{Up, Up, Enter, F10}, 0, 0, 0, false, {}},
       {"comrig.exe ", "-skill", "3", "-com1", "-dial", "555 0101"}},
      {"waiting for a call with a number dials",
       {Dial("5550101") + Keys{Up, Enter, F10}, 0, 0, 0, false, {}},
       {"comrig.exe ", "-skill", "3", "-com1", "-dial", "5550101"}},
      {"Appeler with no number dials an empty number",
       {Dial("") + Keys{F10}, 0, 0, 0, false, {}},
       {"comrig.exe ", "-skill", "3", "-com1", "-dial", ""}},
      {"Esc in the editor keeps the old number",
       {Dial("123") + Keys{Enter} + Typing("9") + Keys{Esc, F10}, 0, 0, 0, false, {}},
       {"comrig.exe ", "-skill", "3", "-com1", "-dial", "123"}},
      {"at most 11 characters typed",
       {Dial("123456789012345") + Keys{F10}, 0, 0, 0, false, {}},
       {"comrig.exe ", "-skill", "3", "-com1", "-dial", "12345678901"}},
      {"a picked number replaces a typed one",
       {Dial("111") + pick + Keys{F10}, 0, 0, 0, false, {}},
       {"comrig.exe ", "-skill", "3", "-com1", "-dial", "5550142"}},
      {"warp in deathmatch with every toggle",
       {Downs(5) + Keys{Enter} + map1, 1, 1, 1, false, {}},
       {"comrig.exe ", "-skill", "3", "-warp", "1", "-deathmatch", "-nomonsters", "-respawn", "-altdeath", "-com1",
        "-answer"}},
      {"warp in a cooperative game has no -altdeath",
       {map1, 0, 1, 1, false, {}},
       {"comrig.exe ", "-skill", "3", "-warp", "1", "-respawn", "-com1", "-answer"}},
      {"a cancelled warp goes back to the menu",
       {Keys{F1, Esc} + pick + Keys{F1} + Downs(32) + Keys{Enter}, 0, 0, 0, false, {}},
       {"comrig.exe ", "-skill", "3", "-warp", "30", "-com1", "-dial", "5550142"}},
      {"-cdrom first and the user's arguments last",
       {{F10}, 0, 0, 0, true, {"-cdrom", "-config", "my.cfg"}},
       {"comrig.exe ", "-cdrom", "-skill", "3", "-com1", "-answer", "-cdrom", "-config", "my.cfg"}},
  };
  cases.Run([this](const ModemRun &r) {
    Reset();
    MakeProgram("comrig.exe");
    // The dash is dropped when the entry is picked, hence 5550142 in the expected command lines. A
    // typed number keeps its punctuation, as "555 0101" does.
    WriteFile("MODEM.NUM", "Alice Marchand\r\n555-0142\r\n");
    // The toggles and arguments are set after Reset, which puts the program back to its starting
    // state and empties the command line.
    nomonsters = r.nomonsters;
    respawn = r.respawn;
    deathmatch2 = r.deathmatch2;
    Args(r.args);
    EXPECT_EQ(line.cdrom, r.cdrom);
    EXPECT_EQ(Game(r.keys), End::Exec);
    EXPECT_EQ(hl.execPath, "./comrig.exe");
    EXPECT_TRUE(Exists("default.cfg")) << "saved before the launch";
    EXPECT_EQ(layer, 1) << "its layer removed";
    EXPECT_EQ(launched.serial.skillLevel, minfo.skillLevel) << "committed";
    EXPECT_STREQ(launched.serial.phonenum, minfo.phonenum) << "committed";
    // The recorded arguments go back to be compared with the row's expected ones.
    return hl.execArgv;
  });
}

TEST_F(ModemGame, OpensOnItsPresetsEveryTime) {
  using namespace key;
  // Enter marks Easy on item 0 without moving, so Dial still has 12 Downs to go. This leaves a
  // changed skill, method and number behind for the second opening to discard.
  ASSERT_EQ(Game(Keys{Enter} + Dial("42", 0) + Keys{Esc}), End::Returned);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(launched.game, GAME_NONE) << "Esc commits nothing";

  // Whatever the records hold, the dialog opens on its presets, on the item
  // accepted last.
  KeyFlush();
  hl = Headless();
  // Values unlike the presets, so a field the dialog failed to set on opening would show.
  minfo = serial_t{4, 1, 7, 4, 0, "999"};
  ASSERT_EQ(Game({}), End::Dry);
  EXPECT_TRUE(RowShows(3, "Configuration Modem"));
  // Normal skill, cooperative, COM1, waiting for a call.
  ExpectRadios(mskill, 2, "skill");
  ExpectRadios(mdeath, 0, "deathmatch");
  ExpectRadios(mcomport, 1, "port");
  ExpectRadios(mcomtype, 1, "method");
  EXPECT_EQ(Headless::Row(18, 31, 7), "Appeler");
  // Columns 38 to 52 are blank and the frame stands at 53.
  EXPECT_EQ(Headless::Row(18, 38, 16), std::string(15, ' ') + "│") << "the phone field, blank inside the frame";
  EXPECT_EQ(PhoneField(), "");
  EXPECT_STREQ(minfo.phonenum, "");
  EXPECT_TRUE(IsLit(31, 18)) << "Appeler";
}

TEST_F(ModemGame, PhoneFieldShowsTheNumberWhiteOnBlack) {
  using namespace key;
  // The last Esc closes just the editor; the dialog then waits for another key, so the run ends
  // Dry and not Returned.
  ASSERT_EQ(Game(Dial("555-01") + Keys{Enter} + Typing("99") + Keys{Esc}), End::Dry);
  EXPECT_EQ(PhoneField(), "555-01") << "Esc shows the number from before the edit";
  EXPECT_TRUE(CellsIn(18, 39, 13, 0x0F));
  EXPECT_EQ(MarkedMethod(), 2) << "Appeler stays marked after Esc";
  EXPECT_TRUE(IsLit(31, 18));
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 25);
}

TEST_F(ModemGame, PhoneListPicksMarkAppelerAndFailedPicksChangeNothing) {
  using namespace key;
  // No MODEM.NUM: the message and a key; nothing changes.
  ASSERT_EQ(Game(Dial("77") + Keys{Up, Enter, F2, Space}), End::Dry);
  EXPECT_EQ(Text(24, 1), "There's no MODEM.NUM file!  Press a key.");
  EXPECT_EQ(MarkedMethod(), 1);
  EXPECT_EQ(PhoneField(), "77");
  EXPECT_STREQ(minfo.phonenum, "77");

  // Esc in the list, and an entry with nothing to dial.
  Reset();
  WriteFile("MODEM.NUM", "Nobody\nnone\n\nZed\n(555) 0199 x\n");
  ASSERT_EQ(Game(Dial("77") + Keys{Up, Enter, F2, Esc, F2, Enter}), End::Dry);
  EXPECT_EQ(MarkedMethod(), 1);
  EXPECT_EQ(PhoneField(), "77");
  // The base screen and the dialog hold one layer each; a list that kept its own would make it 3.
  EXPECT_EQ(layer, 2) << "the list gave its layer back";

  // A pick.
  Reset();
  WriteFile("MODEM.NUM", "Nobody\nnone\n\nZed\n(555) 0199 x\n");
  // Up and Enter first mark waiting for a call, so the pick has a method to change. Down reaches
  // the second entry, whose digits alone are kept: "(555) 0199 x" gives 5550199.
  ASSERT_EQ(Game(Dial("77") + Keys{Up, Enter, F2, Down, Enter}), End::Dry);
  EXPECT_EQ(MarkedMethod(), 2);
  EXPECT_EQ(PhoneField(), "5550199");
  EXPECT_EQ(Headless::AttrAt(39, 18), 0x0F);
  EXPECT_TRUE(IsLit(31, 17)) << "the menu stays on its row";
}

TEST_F(ModemGame, ALongPickedNumberStaysInsideItsField) {
  WriteFile("MODEM.NUM", "Far away\n001555012345678\n");
  ASSERT_EQ(Game({key::F2, key::Enter}), End::Dry);
  EXPECT_STREQ(minfo.phonenum, "001555012345678");
  // All 15 digits are stored but the field has 13 cells, so the last two, 78, are not drawn.
  EXPECT_EQ(PhoneField(), "0015550123456");
  EXPECT_EQ(Headless::Row(18, 53, 1), "│") << "the frame is left alone";
}

} // namespace
