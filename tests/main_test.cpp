// The whole program from its entry: start-up, the main menu, quitting and
// starting the game.
#include <ostream>

#include "kit/cases.h"
#include "kit/harness.h"

namespace {

class Program : public Scenario {
protected:
  // Tells whether the bar is on a main menu item, counted from 0.
  static bool MainOn(int item) { return Lit(21, mainitems_rows[item]); }
  // The screen row of each item. Row 17 is left out, so item 4 is in row 16 but item 5 is in row
  // 18.
  static constexpr int mainitems_rows[] = {12, 13, 14, 15, 16, 18, 19};
};

TEST_F(Program, WithAFileTheMainMenuOpensOnTheFirstRow) {
  // Having a file is what keeps the first-run questions away; the two codes must come out as the
  // Gravis and Sound Blaster names below.
  WriteFile("default.cfg", "snd_musicdevice 5\nsnd_sfxdevice 3\n");
  EXPECT_EQ(Run(), End::Dry);
  EXPECT_TRUE(MainOn(0));
  EXPECT_TRUE(RowShows(10, "Menu Principal"));
  EXPECT_EQ(Text(5, 42, 20), "Clavier + Souris");
  EXPECT_EQ(Text(6, 42, 20), "Gravis Ultra Sound");
  EXPECT_EQ(Text(7, 42, 20), "Sound Blaster");
  EXPECT_EQ(Headless::Attrs(6, 42, 3), "787878");
  EXPECT_EQ(layer, 1);
}

TEST_F(Program, FirstRunAsksForTheMusicDeviceThenWaitsOnPlay) {
  EXPECT_EQ(Run(), End::Dry);
  EXPECT_TRUE(IsLit(26, 16)) << "the card list opens on AUCUNE";
  // The card list lies over the main menu, which makes two layers.
  EXPECT_EQ(layer, 2);

  Fresh();
  hl.Key(key::Esc);
  EXPECT_EQ(Run(), End::Dry);
  // After the first-run question the bar waits on item 4, which starts the game, and not on item 0
  // as with a file.
  EXPECT_TRUE(MainOn(4));
  EXPECT_EQ(Text(5, 42, 20), "Clavier seul"); // whatever use_mouse defaults to
  EXPECT_EQ(Text(6, 42, 20), "AUCUNE");
  // Leaving the card list alone writes nothing.
  EXPECT_FALSE(Exists("default.cfg"));
}

TEST_F(Program, FirstRunWithAGusOnAHighIrqWarnsUntilEsc) {
  // Port 240 is read as hex, and the IRQ is 11, which is above 7 and brings the warning.
  setenv("ULTRASND", "240,1,1,11,7", 1);
  KeyPush({key::Esc, 0}); // typed before the window is drawn: thrown away
  EXPECT_EQ(Run(), End::Dry);
  EXPECT_TRUE(RowShows(10, "You must set your GUS"));
  EXPECT_TRUE(RowShows(11, "IRQ to 7 or lower!"));

  Fresh();
  // The first three keys must be ignored. Had one closed the warning, those after it would have
  // worked on the card list, which is instead found open and untouched.
  hl.Keys({key::Space, key::Enter, key::F10, key::Esc});
  EXPECT_EQ(Run(), End::Dry);
  EXPECT_FALSE(RowShows(10, "You must set"));
  EXPECT_TRUE(IsLit(26, 12)) << "the card list opens on Gravis UltraSound";
  // The warning does not throw the settings away: music and effects both get the card, IRQ 11
  // included. The -1 is the MIDI port, which the variable does not give.
  const DMXCARD gus{M_GUS, 0x240, -1, 11, 1};
  for (const DMXCARD &c : {newc.m, newc.d}) {
    EXPECT_EQ(c.card, gus.card);
    EXPECT_EQ(c.port, gus.port);
    EXPECT_EQ(c.midiport, gus.midiport);
    EXPECT_EQ(c.irq, gus.irq);
    EXPECT_EQ(c.dma, gus.dma);
  }
}

TEST_F(Program, FirstRunWithABlasterTakesItsSettings) {
  setenv("BLASTER", "A240 I7 D3 P300 T6", 1);
  setenv("ULTRASND", "", 1);
  unsetenv("ULTRASND");
  // The first Enter takes the card the list opens on, the second the port; the next test stops
  // between the two.
  hl.Keys({key::Enter, key::Enter});
  EXPECT_EQ(Run(), End::Dry);
  EXPECT_TRUE(MainOn(4));
  EXPECT_EQ(newc.m.card, M_SB);
  EXPECT_EQ(newc.m.port, 0x240);
  EXPECT_EQ(newc.m.midiport, 0x300);
  EXPECT_EQ(newc.m.irq, 7);
  EXPECT_EQ(newc.d.dma, 3);
  EXPECT_EQ(Text(6, 42, 20), "Sound Blaster");
  EXPECT_EQ(Text(7, 42, 20), "Sound Blaster");
}

TEST_F(Program, BlasterPortListOpensOnTheVariablesPort) {
  setenv("BLASTER", "A240 I7 D3", 1);
  hl.Key(key::Enter);
  EXPECT_EQ(Run(), End::Dry);
  EXPECT_TRUE(IsLit(32, 12)) << "240";
}

TEST_F(Program, QuitWithOuiSavesWithNonDoesNot) {
  WriteFile("default.cfg", "snd_musicdevice 5\n");
  // Change the music device to AUCUNE, then quit without saving.
  hl.Keys({key::Enter, key::Down, key::Down, key::Down, key::Down, key::Enter});
  // The quit window opens on Oui, so one Down reaches Non.
  hl.Keys({key::Esc, key::Down, key::Enter});
  EXPECT_EQ(Run(), End::Returned);
  // The change stays in memory while the file keeps its exact old bytes, so nothing was written at
  // all.
  EXPECT_EQ(newc.m.card, M_NONE);
  EXPECT_EQ(ReadFile("default.cfg"), "snd_musicdevice 5\n");
  EXPECT_EQ(Text(10), "") << "the screen is cleared at the end";

  Fresh();
  // Enter on Oui at once. The file is rewritten in the program's own layout, with two tabs and a
  // CR LF, and its 5 shows that the AUCUNE of the first run is gone.
  hl.Keys({key::Esc, key::Enter});
  EXPECT_EQ(Run(), End::Returned);
  EXPECT_NE(ReadFile("default.cfg").find("snd_musicdevice\t\t5\r\n"), std::string::npos);
}

TEST_F(Program, QuitDialogOpensOnOuiAndEscGoesBack) {
  // An empty file is enough for the program not to take this for a first run.
  WriteFile("default.cfg", "");
  // Accept row 6 (nothing happens), move up, Esc, then Esc out of the quit window.
  hl.Keys({key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Enter});
  // Up leaves row 6 without accepting another, so the menu has to remember row 6 while the quit
  // window is open.
  hl.Keys({key::Up, key::Esc});
  EXPECT_EQ(Run(), End::Dry);
  EXPECT_TRUE(IsLit(35, 11)) << "Oui";
  EXPECT_TRUE(RowShows(9, "Sauver les param\u00eatres"));

  Fresh();
  hl.Keys({key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Enter});
  // Down goes to Non, then F10 must not accept it: that would end the program, and the run would
  // be Returned instead of Dry.
  hl.Keys({key::Up, key::Esc, key::Down, key::F10, key::F1, key::F2, key::Esc});
  EXPECT_EQ(Run(), End::Dry);
  EXPECT_TRUE(MainOn(6)) << "the row accepted last, not the one left with Esc";
  EXPECT_FALSE(RowShows(9, "Sauver les"));
}

TEST_F(Program, MainMenuKeysThatDoNothing) {
  WriteFile("default.cfg", "");
  // F2 comes first to show that it neither opens anything nor moves the bar: six Downs still end
  // on item 6.
  hl.Keys({key::F2, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Enter});
  EXPECT_EQ(Run(), End::Dry);
  EXPECT_TRUE(MainOn(6));
  EXPECT_EQ(layer, 1);
}

// A start from the main menu: the programs in the directory, the command
// line, the key that accepts "Jouer".
struct Play {
  std::vector<std::string> files;
  std::vector<std::string> args;
  uint16_t key;
};
void PrintTo(const Play &p, std::ostream *os) {
  *os << "files " << ::testing::PrintToString(p.files) << ", arguments " << ::testing::PrintToString(p.args);
}


TEST_F(Program, PlayStartsTheGameWithTheUsersArguments) {
  const Cases<Play, Exec> cases = {
      {"gorx2 preferred", {{"gorx2.exe", "gorx.exe"}, {}, key::Enter}, {"./gorx2.exe", {"gorx2.exe"}}},
      {"only gorx", {{"gorx.exe"}, {"-x"}, key::Enter}, {"./gorx.exe", {"gorx.exe", "-x"}}},
      {"a DOS disk's names", {{"GORX2.EXE"}, {}, key::F10}, {"./GORX2.EXE", {"gorx2.exe"}}},
      {"config passed on",
       {{"gorx2.exe"}, {"-config", "my.cfg", "-x"}, key::Enter},
       {"./gorx2.exe", {"gorx2.exe", "-config", "my.cfg", "-x"}}},
      {"no argument dropped",
       {{"gorx2.exe"}, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, key::Enter},
       {"./gorx2.exe", {"gorx2.exe", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}}},
  };
  cases.Run([this](const Play &p) {
    Fresh();
    for (auto &f : std::filesystem::directory_iterator(dir))
      std::filesystem::remove_all(f.path());
    const std::string cfg = p.args.size() > 1 && p.args[0] == "-config" ? p.args[1] : "default.cfg";
    WriteFile(cfg, "");
    for (const std::string &f : p.files)
      MakeProgram(f);
    hl.Keys({key::Down, key::Down, key::Down, key::Down, p.key});
    EXPECT_EQ(Run(p.args), End::Exec);
    EXPECT_TRUE(hl.restored);
    EXPECT_EQ(ReadFile(cfg).substr(0, 20), "mouse_sensitivity\t\t5");
    return Exec{hl.execPath, hl.execArgv};
  });
}

TEST_F(Program, AGameThatCannotStartLeavesAMessage) {
  WriteFile("default.cfg", "");
  hl.Keys({key::Down, key::Down, key::Down, key::Down, key::Enter});
  EXPECT_EQ(Run(), End::Exit);
  EXPECT_EQ(status, 1); // not DOS's 0: a start that was not made is a failure
  EXPECT_EQ(hl.output, "Problem EXECing GORX II!  Probably not in same directory!\n");
  EXPECT_EQ(ReadFile("default.cfg").substr(0, 20), "mouse_sensitivity\t\t5");
  EXPECT_EQ(Text(12), "") << "video mode 3 cleared the screen";
}

// Once every layer is reset, a run after another in the same process shows
// what the first showed: nothing an earlier run left (here the rows its
// menus accepted) shows through.  Tests that run the program twice rely on
// it.
TEST_F(Program, AfterTheResetsASecondRunShowsWhatTheFirstShowed) {
  const Keys chooser = Downs(5) + Keys{key::Enter}; // the multiplayer chooser, waiting
  // The whole screen as one string, characters and colours, so a bar on another row makes a
  // difference even where the text is the same.
  auto page = [] {
    std::string p;
    for (int row = 0; row < kScreenRows; row++)
      p += Headless::Row(row) + Headless::Attrs(row) + "\n";
    return p;
  };
  WriteFile("default.cfg", "");
  Press(chooser);
  ASSERT_EQ(Run(), End::Dry);
  const std::string first = page();

  // The serial game opened and left, the chooser left: rows accepted.
  Fresh();
  // Leaves an accepted row in both the main menu and the chooser, which would move the bars of the
  // next run if it were kept.
  Press(chooser + Keys{key::Down, key::Down, key::Enter, key::Esc, key::Esc});
  ASSERT_EQ(Run(), End::Dry);
  Fresh();
  ResetProgram();
  Press(chooser);
  ASSERT_EQ(Run(), End::Dry);
  EXPECT_EQ(page(), first);
}

} // namespace
