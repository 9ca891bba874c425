// The multiplayer chooser, the IPX and serial game dialogs and the driver
// launches they end in.
#include <ostream>

#include "dialogs/net.h"
#include "dialogs/netplay.h"
#include "dialogs/serial.h"
#include "kit/cases.h"
#include "kit/harness.h"
#include "ui/images.h"

namespace {

using Argv = std::vector<std::string>;

struct Flags {
  // Same type as the program's toggles they are copied to; {} in a table row sets all three to 0.
  int16_t nomonsters, respawn, deathmatch2;
};

// A launch from a game's dialog: its keys, the warp toggles as an earlier
// warp left them, whether the command line has -cdrom, the command line.
struct LaunchRun {
  Keys keys;
  Flags flags;
  // The value line.cdrom must have once args are parsed, not a setting of its own.
  bool cdrom;
  Argv args;
};
void PrintTo(const LaunchRun &r, std::ostream *os) {
  *os << r.keys.size() << " keys, toggles " << r.flags.nomonsters << r.flags.respawn << r.flags.deathmatch2
      << ", arguments " << ::testing::PrintToString(r.args);
}

// Tests queue keys with Press or Prepare, then run one dialog through Network, Serial or Chooser,
// which tell how it ended. Reset gives each table row a fresh program and an empty directory.
// Tests that open a dialog twice without it check what the program remembers between openings.
class Netplay : public Scenario {
protected:
  void SetUp() override {
    Scenario::SetUp();
    Reset();
  }
  // The state of a fresh run, over the main screen: no file, no arguments.
  void Reset() {
    ResetProgram();
    Fresh();
    SaveScreen();
    // Drivers and default.cfg from an earlier row would make a launch or a save seem to succeed,
    // so the directory is emptied. Files a test needs must therefore be made after Reset.
    for (auto &f : std::filesystem::directory_iterator(dir))
      std::filesystem::remove_all(f.path());
    Args({});
  }
  // A fresh run with the case's warp toggles, "-cdrom", command line and keys.
  void Prepare(const LaunchRun &c) {
    // Has to come first: it clears the toggles' earlier state, the arguments and the files. A
    // caller makes its driver after Prepare for the same reason.
    Reset();
    nomonsters = c.flags.nomonsters;
    respawn = c.flags.respawn;
    deathmatch2 = c.flags.deathmatch2;
    Args(c.args);
    // A mismatch leaves Prepare before any key is queued.
    ASSERT_EQ(line.cdrom, c.cdrom);
    Press(c.keys);
  }
  // Keeps -99 unless a game dialog returns; Esc makes it -1.
  int result = -99;
  End Network() {
    return Call([&] { result = Started(NetworkConfig()); });
  }
  End Serial() {
    return Call([&] { result = Started(SerialConfig()); });
  }
  End Chooser() {
    return Call([&] { Started(ChooseNetplay(chatmacros)); });
  }
  // The whole configuration was written (whatever the values it holds).
  static bool Saved() {
    // rfind from position 0 matches only at the start, so the text must begin with the first
    // setting and also hold the last chat macro. An empty or cut-off file fails.
    const std::string cfg = ReadFile("default.cfg");
    return cfg.rfind("mouse_sensitivity\t\t", 0) == 0 && cfg.find("chatmacro9\t\t") != std::string::npos;
  }
};

// Socket field: Down to item 10, Enter, clear the "0", type, Enter.
Keys Socket(const char *text, int from = 0) {
  // The field opens holding "0", which one Backspace removes; a longer value needs one Backspace
  // per character. Item 10 is the socket, so a caller already on deathmatch, item 9, passes 9 and
  // moves down once.
  Keys k = Downs(10 - from) + Keys{key::Enter, key::Backspace};
  // The cast keeps a character above 127 from becoming a negative value.
  for (const char *p = text; *p; p++)
    k.push_back(KeyWordForChar(static_cast<uint8_t>(*p)));
  k.push_back(key::Enter);
  return k;
}

// ---- the chooser -----------------------------------------------------------

TEST_F(Netplay, ChooserRowsThatLeaveAndTheOneThatStays) {
  struct Case {
    const char *name;
    Keys keys;
    End end;
    // Rows that end in Returned leave it 0, as it is read only for a chooser still on the screen.
    int litrow = 0; // the chooser's highlighted row when it waits
  } cases[] = {
      {"IPX, cancelled", {key::Enter, key::Esc}, End::Returned},
      {"modem, cancelled", {key::Down, key::Enter, key::Esc}, End::Returned},
      {"serial, cancelled", {key::Down, key::Down, key::Enter, key::Esc}, End::Returned},
      {"macros, left", {key::Down, key::Down, key::Down, key::Down, key::Enter, key::Esc}, End::Returned},
      // Without MODEM.STR the modem choice says so and waits for a key.
      {"modem choice", {key::Down, key::Down, key::Down, key::Enter, key::Space}, End::Dry, 13},
      {"F1, F2 and F10 do nothing", {key::Down, key::F1, key::F2, key::F10}, End::Dry, 10},
      {"Esc", {key::Esc}, End::Returned},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Press(c.keys);
    ASSERT_EQ(Chooser(), c.end);
    // Leaving a dialog with Esc also ends the chooser that opened it, so just the base layer
    // remains.
    if (c.end == End::Returned) {
      EXPECT_EQ(layer, 1);
      EXPECT_FALSE(RowShows(7, "Gestionnair")) << "its layer is gone";
    } else {
      EXPECT_EQ(layer, 2);
      EXPECT_TRUE(RowShows(7, "Gestionnair de r\u00e1seau"));
      EXPECT_FALSE(RowShows(3, "Network Configuration"));
      EXPECT_TRUE(IsLit(26, c.litrow));
    }
  }
}

TEST_F(Netplay, ChooserReopensOnTheRowChosenLast) {
  Press({key::Down, key::Down, key::Enter, key::Esc});
  ASSERT_EQ(Chooser(), End::Returned);
  // No Reset in between and no keys queued: the chooser draws itself and runs dry at once, showing
  // where it put the highlight. Two Downs had chosen the serial game, on row 11.
  EXPECT_EQ(Chooser(), End::Dry);
  EXPECT_TRUE(IsLit(26, 11)) << "Liaison sarie";
  EXPECT_EQ(Text(11, 26, 27).find("Liaison sarie") != std::string::npos, true);
}

TEST_F(Netplay, FromTheMainMenuToTheDriver) {
  // An empty file cannot satisfy Saved, so that check below proves the launch rewrote it.
  WriteFile("default.cfg", "");
  MakeProgram("netrig.exe");
  // Five Downs and Enter open the chooser from the main menu, the next Enter takes its first row,
  // the IPX game, and F10 launches with the presets.
  Press(Downs(5) + Keys{key::Enter, key::Enter, key::F10});
  // Reset already saved one screen; Run saves the main screen itself, so the count restarts to
  // make the 2 below mean main screen and chooser.
  layer = 0;
  ASSERT_EQ(Run({"-x"}), End::Exec);
  EXPECT_EQ(hl.execPath, "./netrig.exe");
  EXPECT_EQ(hl.execArgv, (Argv{"netrig.exe", "-nodes", "2", "-skill", "3", "-x"}));
  EXPECT_TRUE(Saved());
  EXPECT_EQ(layer, 2) << "the dialog gave up its layer; the chooser's and the main screen's stay";
  EXPECT_TRUE(hl.restored);
}

// ---- the IPX game ------------------------------------------------------------

TEST_F(Netplay, IpxVectors) {
  const Cases<LaunchRun, Argv> cases = {
      {"3 players, deathmatch, socket 0",
       {Keys{key::Down, key::Enter} + Downs(8) + Keys{key::Enter, key::F10}, {}, false, {}},
       {"netrig.exe", "-nodes", "3", "-skill", "3", "-deathmatch"}},
      {"warp to 7 with no monsters, socket 5000, started with -cdrom",
       {Socket("5000") + Keys{key::F1, key::Enter} + Downs(9) + Keys{key::Enter}, {}, true, {"-cdrom"}},
       {"netrig.exe", "-cdrom", "-nodes", "2", "-skill", "3", "-warp", "7", "-port", "5000", "-nomonsters", "-cdrom"}},
      {"the plain launch carries no toggle",
       {{key::F10}, {1, 1, 1}, false, {}},
       {"netrig.exe", "-nodes", "2", "-skill", "3"}},
      {"DeathMatch 2.0 in a cooperative game",
       {Keys{key::Down, key::Down, key::Enter, key::Down, key::Enter, key::F1} + Downs(3) + Keys{key::Enter},
        {0, 1, 1},
        false,
        {"-config", "x.cfg"}},
       {"netrig.exe", "-nodes", "4", "-skill", "1", "-warp", "1", "-respawn", "-altdeath", "-config", "x.cfg"}},
      {"every option, in order",
       {Downs(2) + Keys{key::Enter} + Downs(5) + Keys{key::Enter} + Downs(2) + Keys{key::Enter} + Socket("64000", 9) +
            Keys{key::F1} + Downs(32) + Keys{key::F10},
        {1, 1, 1},
        false,
        {"a", "b"}},
       {"netrig.exe", "-nodes", "4", "-skill", "5", "-warp", "30", "-port", "64000", "-deathmatch", "-nomonsters",
        "-respawn", "-altdeath", "a", "b"}},
  };
  cases.Run([this](const LaunchRun &r) {
    Prepare(r);
    MakeProgram("netrig.exe");
    EXPECT_EQ(Network(), End::Exec);
    EXPECT_EQ(hl.execPath, "./netrig.exe");
    EXPECT_TRUE(Saved());
    EXPECT_EQ(layer, 1) << "its layer removed";
    EXPECT_EQ(launched.net.numberOfPlayers, info.numberOfPlayers) << "committed";
    EXPECT_EQ(launched.net.networkSocket, info.networkSocket) << "committed";
    return hl.execArgv;
  });
}

// Leading blanks and a plus sign are accepted, reading stops at the first character that is no
// digit, and no digits give 0. Values from 0 to 64000 pass. 65536 and 70000 would wrap to 0 and
// 4464 in 16 bits, so they show that the range is tested on the wider number.
TEST_F(Netplay, SocketTextConversion) {
  struct Case {
    const char *text;
    // An accepted value is written back as a number, so " 12" becomes "12"; a refused one stays as
    // typed for mending.
    const char *shown; // the field afterwards
    int port;          // -1: refused
  } cases[] = {
      {"abc", "0", 0},           {"", "0", 0},           {" 12", "12", 12},      {"12ab", "12", 12},
      {"64000", "64000", 64000}, {"64001", "64001", -1}, {"70000", "70000", -1}, {"65536", "65536", -1},
      {"-5", "-5", -1},          {"+7", "7", 7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    Reset();
    MakeProgram("netrig.exe");
    Press(Socket(c.text) + Keys{key::F10});
    const End end = Network();
    if (c.port < 0) {
      // A refusal keeps the dialog open, waiting for a key, so the run ends Dry.
      ASSERT_EQ(end, End::Dry);
      EXPECT_EQ(Text(18, 28, 12), c.shown);
      EXPECT_EQ(Text(24, 1, 39), "Invalid port socket value! Re-enter it.");
      EXPECT_EQ(Headless::AttrAt(1, 24), 0x70);
      EXPECT_EQ(hl.beeps, 2) << "the Backspace and the refusal";
      EXPECT_TRUE(IsLit(28, 18)) << "back on the socket field";
      EXPECT_EQ(hl.execPath, "");
      // The socket is tested before the configuration is written.
      EXPECT_FALSE(Exists("default.cfg")) << "nothing saved";
    } else {
      ASSERT_EQ(end, End::Exec);
      Argv want{"netrig.exe", "-nodes", "2", "-skill", "3"};
      // 0 stands for the default socket and is left off the command line.
      if (c.port) {
        want.push_back("-port");
        want.push_back(std::to_string(c.port));
      }
      EXPECT_EQ(hl.execArgv, want);
      EXPECT_EQ(hl.beeps, 1);
    }
  }
}

TEST_F(Netplay, RefusedSocketOnBothLaunchKeysThenMended) {
  MakeProgram("netrig.exe");
  // Esc in the warp dialog: nothing is tested yet.
  Press(Socket("70000") + Keys{key::F1, key::Esc});
  ASSERT_EQ(Network(), End::Dry);
  EXPECT_FALSE(RowShows(24, "Invalid"));
  EXPECT_EQ(hl.beeps, 1);

  Reset();
  MakeProgram("netrig.exe");
  // Eight Ups lead from the socket, item 10, to item 2, 4 players. The warp to map 1 is then
  // refused, and the highlight has to jump back to the socket from there.
  Press(Socket("70000") +
        Keys{key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Enter, key::F1} + Downs(3) +
        Keys{key::Enter});
  ASSERT_EQ(Network(), End::Dry);
  EXPECT_EQ(Text(24, 1, 39), "Invalid port socket value! Re-enter it.");
  EXPECT_TRUE(IsLit(28, 18));
  EXPECT_TRUE(IsMarked(28, 7)) << "the players chosen stay";

  Reset();
  MakeProgram("netrig.exe");
  // After the refusal the highlight is already on the socket, so Enter reopens the editor with no
  // Downs. Five Backspaces clear the five digits of 70000.
  Press(Socket("70000") +
        Keys{key::F10, key::Enter, key::Backspace, key::Backspace, key::Backspace, key::Backspace, key::Backspace});
  // Goes into the same key queue as Press, so it must stand between the Backspaces and the final
  // Enter.
  hl.Type("12");
  Press({key::Enter, key::F10});
  ASSERT_EQ(Network(), End::Exec);
  EXPECT_EQ(hl.execArgv, (Argv{"netrig.exe", "-nodes", "2", "-skill", "3", "-port", "12"}));
}

TEST_F(Netplay, EscInTheSocketEditorKeepsTheValue) {
  MakeProgram("netrig.exe");
  // The editor holds 5009 when Esc comes: Backspace leaves 500 and the 9 is added. Both the field
  // and the record must still say 5000.
  Press(Socket("5000") + Keys{key::Enter, key::Backspace});
  hl.Type("9");
  Press({key::Esc});
  ASSERT_EQ(Network(), End::Dry);
  EXPECT_EQ(Text(18, 28, 12), "5000");
  EXPECT_EQ(info.networkSocket, 5000);

  Reset();
  MakeProgram("netrig.exe");
  Press(Socket("5000") + Keys{key::Enter, key::Backspace});
  hl.Type("9");
  // The same edit followed by F10, to show that the launch too uses the value from before the
  // edit.
  Press({key::Esc, key::F10});
  ASSERT_EQ(Network(), End::Exec);
  EXPECT_EQ(hl.execArgv, (Argv{"netrig.exe", "-nodes", "2", "-skill", "3", "-port", "5000"}));
}

TEST_F(Netplay, IpxOpensOnItsPresetsEveryTime) {
  // 4 players, Baby, deathmatch, a socket, then Esc.
  Press(Downs(2) + Keys{key::Enter, key::Down, key::Enter} + Downs(6) + Keys{key::Enter} + Socket("5000", 9) +
        Keys{key::Esc});
  ASSERT_EQ(Network(), End::Returned);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(launched.game, GAME_NONE) << "nothing committed";

  // Opened again without Reset, so the choices just cancelled are still there to be replaced by
  // the presets.
  EXPECT_EQ(Network(), End::Dry);
  EXPECT_TRUE(RowShows(3, "Network Configuration"));
  // Two players, Normal skill, cooperative.
  ExpectRadios(netp, 2, "players");
  // These radios count from 1, so 3 is the skill passed as -skill 3. The serial and modem dialogs
  // count from 0 and hold 2 for the same skill.
  ExpectRadios(netskill, 3, "skill");
  ExpectRadios(netdeath, 0, "deathmatch");
  EXPECT_EQ(Text(18, 28, 12), "0");
  EXPECT_EQ(Text(18, 41, 11), "0 = default");
  EXPECT_EQ(info.episode, 1);
}

TEST_F(Netplay, SocketFieldIsWhiteOnBlue) {
  EXPECT_EQ(Network(), End::Dry);
  // The high digit of the attribute is the background, 1 for blue, and the low one the text, F for
  // white.
  EXPECT_TRUE(CellsIn(18, 28, 12, 0x1F));
}

// ---- the serial game ---------------------------------------------------------

TEST_F(Netplay, SerialVectors) {
  const Cases<LaunchRun, Argv> cases = {
      {"Normal skill, cooperative, COM2",
       {Downs(7) + Keys{key::Enter, key::F10}, {}, false, {}},
       {"comrig.exe ", "-skill", "3", "-com2"}},
      {"warp to 12, deathmatch, respawning and DeathMatch 2.0, COM1",
       {Downs(5) + Keys{key::Enter, key::F1} + Downs(14) + Keys{key::Enter}, {0, 1, 1}, false, {}},
       {"comrig.exe ", "-skill", "3", "-warp", "12", "-deathmatch", "-respawn", "-altdeath", "-com1"}},
      {"Easy skill", {{key::Enter, key::F10}, {}, false, {}}, {"comrig.exe ", "-skill", "2", "-com1"}},
      {"CAUCHEMAR! on COM4",
       {Downs(3) + Keys{key::Enter} + Downs(6) + Keys{key::Enter, key::F10}, {}, false, {}},
       {"comrig.exe ", "-skill", "5", "-com4"}},
      {"DeathMatch 2.0 in a cooperative warp",
       {Keys{key::F1} + Downs(3) + Keys{key::Enter}, {1, 0, 1}, false, {}},
       {"comrig.exe ", "-skill", "3", "-warp", "1", "-nomonsters", "-com1"}},
      {"the plain launch carries no toggle",
       {Downs(5) + Keys{key::Enter, key::F10}, {1, 1, 1}, false, {}},
       {"comrig.exe ", "-skill", "3", "-deathmatch", "-com1"}},
      {"-cdrom first, the user's arguments last",
       {Downs(6) + Keys{key::Right, key::Enter, key::F10}, {}, true, {"-cdrom", "-x"}},
       {"comrig.exe ", "-cdrom", "-skill", "3", "-com3", "-cdrom", "-x"}},
  };
  cases.Run([this](const LaunchRun &r) {
    Prepare(r);
    // The driver is found whatever the case of its name: the path executed has the file's own
    // spelling, while the first argument stays "comrig.exe ".
    MakeProgram("COMRIG.EXE"); // a DOS disk's name
    EXPECT_EQ(Serial(), End::Exec);
    EXPECT_EQ(hl.execPath, "./COMRIG.EXE");
    EXPECT_TRUE(Saved());
    EXPECT_EQ(layer, 1) << "its layer removed";
    EXPECT_EQ(launched.serial.comport, sinfo.comport) << "committed";
    return hl.execArgv;
  });
}

// COM1 and COM2 stand in the left column, COM3 and COM4 in the right. Left and Right keep the row
// and stop at the edges; Down follows the numbers, so from COM2 it goes to the top of the right
// column.
TEST_F(Netplay, SerialPortsMoveAcrossTheirColumns) {
  const Cases<Keys, std::string> cases = {
      {"right from COM1 is COM3", Downs(6) + Keys{key::Right}, "row 15 columns 45-48"},
      {"left from COM4 is COM2", Downs(9) + Keys{key::Left}, "row 16 columns 31-34"},
      {"down from COM2 is COM3", Downs(8), "row 15 columns 45-48"},
      {"right from COM3 stays", Downs(8) + Keys{key::Right}, "row 15 columns 45-48"},
      {"left from COM1 stays", Downs(6) + Keys{key::Left}, "row 15 columns 31-34"},
  };
  cases.Run([this](const Keys &keys) {
    // The dialog reopens on the item accepted last, so without a reset the Downs could start from
    // the wrong item.
    Reset();
    Press(keys);
    EXPECT_EQ(Serial(), End::Dry);
    return LitRuns();
  });
}

TEST_F(Netplay, SerialOpensOnItsPresetsEveryTime) {
  // Marks skill 5 on item 3, deathmatch on item 5 and COM4 on item 9. F2, which opens the phone
  // list in the modem game, has no effect here, so Esc still leaves the dialog.
  Press(Downs(3) + Keys{key::Enter, key::Down, key::Down, key::Enter} + Downs(4) + Keys{key::Enter, key::F2, key::Esc});
  ASSERT_EQ(Serial(), End::Returned);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(launched.game, GAME_NONE) << "nothing committed";

  EXPECT_EQ(Serial(), End::Dry);
  EXPECT_TRUE(RowShows(5, "Serial Configuration"));
  // The choices are dropped but the highlight is remembered: COM4, at column 45 of row 16.
  EXPECT_TRUE(IsLit(45, 16)) << "the item accepted last";
  // Normal skill, cooperative, COM1.
  ExpectRadios(sskill, 2, "skill");
  ExpectRadios(sdeath, 0, "deathmatch");
  ExpectRadios(scom, 1, "port");
}

// ---- drivers that cannot start -------------------------------------------------

TEST_F(Netplay, ADriverThatCannotStartLeavesItsMessage) {
  struct Case {
    const char *name;
    // Wrapped in a function so that both dialogs go through the same checks; it runs inside Call,
    // which catches the exit.
    std::function<void()> dialog;
    const char *message;
    int status;
  } cases[] = {
      {"NETRIG", [this] { Started(NetworkConfig()); },
       "Problem EXECing NETRIG for netplay. Need to be in same directory!", 1},
      {"COMRIG", [this] { Started(SerialConfig()); },
       "Problem EXECing COMRIG for netplay. Need to be in same directory!", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the directory, so neither driver is there to start.
    Reset();
    hl.Key(key::F10);
    ASSERT_EQ(Call(c.dialog), End::Exit);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(hl.output, c.message);
    // The configuration is written before the driver is tried, so a failed start still keeps it.
    EXPECT_TRUE(Saved());
    EXPECT_EQ(Text(4), "") << "video mode 3 cleared the screen";
  }
}

} // namespace
