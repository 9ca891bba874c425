// The level warp dialog, and the game started warped from the main menu.
#include <ostream>

#include "dialogs/warp.h"
#include "kit/cases.h"
#include "kit/harness.h"
#include "ui/images.h"

namespace {

using Keys = std::vector<uint16_t>;

// `n` presses of Down after `before`.
Keys Downs(int n, Keys before = {}) {
  // Downs(12) + Keys{key::Enter} is twelve Downs, then Enter. `before` is a copy, so a list passed
  // in stays as it was.
  before.insert(before.end(), static_cast<size_t>(n), key::Down);
  return before;
}
Keys operator+(Keys a, const Keys &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs the warp dialog by itself against a scripted keyboard. Each test queues its keys first,
// calls Open(), then reads the result, the toggle flags and the screen.
class Warp : public Scenario {
protected:
  void SetUp() override {
    Scenario::SetUp();
    Reset();
  }
  // A fresh script over the main screen, all toggles off.
  void Reset() {
    // The flags and the last map taken outlive a dialog, so a test that opens it again for a fresh
    // case has to go through here first.
    ResetProgram();
    Fresh();
    // Leaves `layer` at 1, the count the tests expect again once the dialog has closed.
    SaveScreen(); // the main screen
  }
  // No map and not the 0 of Esc, so a dialog that never returned can't pass for one that did.
  int result = -99;
  // Returned means WarpTime came back and `result` is new. Dry means the keys ran out while the
  // dialog still waited: `result` keeps its old value and the dialog stays on the screen to be
  // read.
  End Open() {
    return Call([&] { result = WarpTime(); });
  }
  // The mark cells of the three toggles, as shown.
  static std::string Marks() { return Headless::Row(5, 32, 1) + Headless::Row(6, 32, 1) + Headless::Row(7, 32, 1); }
};

const std::string kOn = "\u2022", kOff = " ";

// The items run in one list, toggles 0 to 2 and then the maps, so n Downs from the top reach Map n
// - 2: 12 Downs give Map 10. Right and Left move by ten maps. Flipping a toggle leaves the bar on
// it, so after the third toggle (item 2) ten more Downs reach item 12, again Map 10.
TEST_F(Warp, MapsTogglesAndKeys) {
  // The keys; what the dialog returns (the map, 0 for none), then the three
  // toggles.
  const Cases<Keys, std::vector<int>> cases = {
      {"Map 1", {Downs(3, {}) + Keys{key::Enter}}, {1, 0, 0, 0}},
      {"Map 10", {Downs(12) + Keys{key::Enter}}, {10, 0, 0, 0}},
      {"down from Map 10 is Map 11", {Downs(13) + Keys{key::Enter}}, {11, 0, 0, 0}},
      {"Map 30", {Downs(32) + Keys{key::Enter}}, {30, 0, 0, 0}},
      {"right from Map 5 is Map 15", {Downs(7) + Keys{key::Right, key::Enter}}, {15, 0, 0, 0}},
      {"right from Map 25 stays", {Downs(7) + Keys{key::Right, key::Right, key::Right, key::Enter}}, {25, 0, 0, 0}},
      {"left from Map 5 stays", {Downs(7) + Keys{key::Left, key::Enter}}, {5, 0, 0, 0}},
      {"left from Map 22 is Map 12", {Downs(4) + Keys{key::Right, key::Right, key::Left, key::Enter}}, {12, 0, 0, 0}},
      {"F10 on a map takes it", {Downs(3) + Keys{key::F10}}, {1, 0, 0, 0}},
      {"F1 and F2 do nothing", {Downs(3) + Keys{key::F1, key::F2, key::Enter}}, {1, 0, 0, 0}},
      {"F10 on a toggle flips it and stays",
       {Keys{key::F10, key::Down, key::Enter, key::Down, key::Enter} + Downs(10) + Keys{key::Enter}},
       {10, 1, 1, 1}},
      {"Esc after a flip keeps it", {Keys{key::Enter, key::Esc}}, {0, 1, 0, 0}},
      {"a second flip undoes the first", {Keys{key::Down, key::Enter, key::Enter, key::Esc}}, {0, 0, 0, 0}},
      {"Esc at once", {Keys{key::Esc}}, {0, 0, 0, 0}},
  };
  cases.Run([this](const Keys &keys) {
    Reset();
    Press(keys);
    EXPECT_EQ(Open(), End::Returned);
    EXPECT_EQ(layer, 1);
    EXPECT_FALSE(RowShows(3, "Level Warp")) << "its layer is gone";
    return std::vector<int>{result, nomonsters, respawn, deathmatch2};
  });
}

TEST_F(Warp, MarksShowTheFlagsAndKeepTheirColour) {
  // Set after SetUp's Reset, which would clear it, and before the dialog draws its marks.
  respawn = 1;
  EXPECT_EQ(Open(), End::Dry);
  EXPECT_TRUE(RowShows(3, "Level Warp"));
  EXPECT_TRUE(RowShows(18, "Map 10 Map 20 Map 30"));
  EXPECT_EQ(Marks(), kOff + kOn + kOff);
  // Taken while the first toggle is off, to compare with the same cell once it is on.
  const std::string colours = Headless::Attrs(5, 32, 1);

  Reset();
  hl.Keys({key::Enter, key::Down, key::Enter, key::Down, key::Enter});
  EXPECT_EQ(Open(), End::Dry);
  EXPECT_EQ(Marks(), kOn + kOn + kOn);
  EXPECT_EQ(Headless::Attrs(5, 32, 1), colours);
  EXPECT_TRUE(IsLit(35, 7)) << "the menu goes on from the toggle just flipped";

  Reset();
  EXPECT_EQ(Open(), End::Dry);
  EXPECT_EQ(Marks(), kOff + kOff + kOff);
}

TEST_F(Warp, ReopensOnTheMapTakenLast) {
  // Fourteen Downs reach item 14, which is Map 12.
  Press(Downs(14) + Keys{key::Enter});
  ASSERT_EQ(Open(), End::Returned);
  ASSERT_EQ(result, 12);
  // No Reset in between, since that would also lose the remembered map.
  EXPECT_EQ(Open(), End::Dry);
  // IsLit takes the column first, Row the row first.
  EXPECT_TRUE(IsLit(38, 10)) << "Map 12";
  EXPECT_FALSE(IsLit(35, 5));
}

TEST_F(Warp, BarsLieOverTheirLabels) {
  EXPECT_EQ(Open(), End::Dry);
  const pup_t h = PupHeader(cwarp.data);
  for (int i = 0; i < menus.cwarp.maxitems; i++) {
    const item_s &it = menus.cwarp.items[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(it.id, i);
    EXPECT_GT(it.x, h.x);
    // Both bounds are strict: a bar covers neither the first nor the last column of the dialog.
    EXPECT_LT(it.x + it.w, h.x + h.width);
    const std::string label = i < 3 ? std::string(i == 0   ? "No monsters"
                                                  : i == 1 ? "Respawning"
                                                           : "DeathMatch 2.0")
                                    : "Map " + std::to_string(i - 2);
    // A bar one column too narrow would lose the label's last letter.
    EXPECT_EQ(Text(it.y, it.x, it.w), label);
    // The mark sits between the brackets, at it.x - 3: column 32 for a toggle at 35, the column
    // Marks() reads.
    if (i < 3) {
      EXPECT_EQ(Headless::Row(it.y, it.x - 4, 1), "(");
      EXPECT_EQ(Headless::Row(it.y, it.x - 2, 1), ")");
    }
  }
}

// ---- the warp launch of the main menu ------------------------------------

class WarpLaunch : public Warp {
protected:
  void SetUp() override {
    Warp::SetUp();
    layer = 0; // the program saves its own main screen
  }
  // Hides the inherited Fresh, which Reset calls. Reset must go on reaching that one: if it came
  // here, the two would call each other without end.
  void Fresh() {
    Reset();
    layer = 0;
    // A gorx2.exe left by one case would be started in the next, which has only gorx.exe.
    for (auto &f : std::filesystem::directory_iterator(dir))
      std::filesystem::remove_all(f.path());
  }
};

// A warped start from the main menu: the programs in the directory, the
// command line, the keys in the warp dialog.
struct WarpStart {
  std::vector<std::string> files, args;
  Keys keys;
};
// Found by googletest through the argument's namespace; the keys are left out of the text.
void PrintTo(const WarpStart &w, std::ostream *os) {
  *os << "files " << ::testing::PrintToString(w.files) << ", arguments " << ::testing::PrintToString(w.args);
}

// The number after the map is, in these cases, the map modulo 16: 17 gives 1, 30 gives 14, 16
// gives 0 and 9 gives 9. With -cdrom the option appears twice, the user's own copy last.
TEST_F(WarpLaunch, TheGameGetsTheMapTheToggleOptionsThenTheUsersArguments) {
  const Cases<WarpStart, Exec> cases = {
      {"map 17 respawning, started with -cdrom",
       {{"gorx2.exe", "gorx.exe"}, {"-cdrom"}, Keys{key::Down, key::Enter} + Downs(18) + Keys{key::Enter}},
       {"./gorx2.exe", {"gorx2.exe", "-respawn", "-warp", "17", "1", "-cdrom", "-cdrom"}}},
      {"map 30 without monsters, only gorx.exe",
       {{"gorx.exe"}, {}, Keys{key::F10} + Downs(32) + Keys{key::F10}},
       {"./gorx.exe", {"gorx.exe", "-nomonsters", "-warp", "30", "14"}}},
      {"map 16; DeathMatch 2.0 plays no part",
       {{"gorx2.exe"}, {"-config", "my.cfg"}, Keys{key::Down, key::Down, key::Enter} + Downs(16) + Keys{key::Enter}},
       {"./gorx2.exe", {"gorx2.exe", "-warp", "16", "0", "-config", "my.cfg"}}},
      {"map 9 with both toggles",
       {{"gorx2.exe"}, {}, Keys{key::Enter, key::Down, key::Enter} + Downs(10) + Keys{key::Enter}},
       {"./gorx2.exe", {"gorx2.exe", "-nomonsters", "-respawn", "-warp", "9", "9"}}},
  };
  cases.Run([this](const WarpStart &w) {
    Fresh();
    // After Fresh, which empties the directory. All three settings files start empty, so text
    // found in one later was written by the run.
    std::filesystem::create_directories("drive_c/gorxdata");
    WriteFile("drive_c/gorxdata/default.cfg", "");
    WriteFile("default.cfg", "");
    WriteFile("my.cfg", "");
    for (const std::string &f : w.files)
      MakeProgram(f);
    // Opens the warp dialog from the main menu, so it must come before the case's own keys.
    hl.Key(key::F1);
    Press(w.keys);
    EXPECT_EQ(Run(w.args), End::Exec);
    // A first argument other than -cdrom must be followed by a file name, as args[1] is read here.
    const std::string cfg = w.args.empty()          ? "default.cfg"
                            : w.args[0] == "-cdrom" ? "drive_c/gorxdata/default.cfg"
                                                    : w.args[1];
    // 17 letters, two tabs and the 5 make the 20 characters.
    EXPECT_EQ(ReadFile(cfg).substr(0, 20), "mouse_sensitivity\t\t5") << "saved before the launch";
    EXPECT_EQ(layer, 0) << "the main screen's layer is given up";
    return Exec{hl.execPath, hl.execArgv};
  });
}

TEST_F(WarpLaunch, EscInTheWarpGoesBackToTheMainMenu) {
  WriteFile("default.cfg", "");
  // With a game there to start, an empty execPath shows that Esc started none.
  MakeProgram("gorx2.exe");
  // Down moves the menu's bar, F1 opens the dialog, Enter flips "No monsters" and Esc leaves; the
  // flip is kept.
  hl.Keys({key::Down, key::F1, key::Enter, key::Esc});
  EXPECT_EQ(Run(), End::Dry);
  EXPECT_EQ(hl.execPath, "");
  EXPECT_TRUE(IsLit(21, 13)) << "the row that was highlighted";
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(nomonsters, 1);
  EXPECT_EQ(ReadFile("default.cfg"), "") << "nothing saved";
}

// No program is made in the directory, so the start fails, but only after the settings were saved.
TEST_F(WarpLaunch, AGameThatCannotStartLeavesItsMessage) {
  WriteFile("default.cfg", "");
  hl.Key(key::F1);
  Press(Downs(3) + Keys{key::Enter});
  EXPECT_EQ(Run(), End::Exit);
  EXPECT_EQ(status, 1); // not DOS's 0: a start that was not made is a failure
  EXPECT_EQ(hl.output, "Problem EXECing GORX II for netplay. Need to be in same directory!");
  EXPECT_EQ(ReadFile("default.cfg").substr(0, 20), "mouse_sensitivity\t\t5");
  EXPECT_EQ(Text(9), "") << "video mode 3 cleared the screen";
}

} // namespace
