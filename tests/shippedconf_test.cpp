// What a downloaded game's directory hands the DOS emulator: its dosbox.conf
// cut down to the emulator's look and speed, the emulator locked after the
// setup's mounts, and no start where a link leads out of a drive.
#include "kit/emulated_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "kit/cases.h"
#include "platform/emulator/dosbox.h"
#include "platform/emulator/engine.h"
#include "platform/emulator/shippedconf.h"

namespace {

namespace fs = std::filesystem;

// The outcome of one case, without the closing section on unused ports, which is checked apart.
struct Filtered {
  std::string kept;
  std::vector<std::string> leftOut;
  bool operator==(const Filtered &o) const { return kept == o.kept && leftOut == o.leftOut; }
};
// PrintToString writes control bytes as escapes, so a failing case does not send its escape
// sequences to the terminal of whoever runs the tests.
std::ostream &operator<<(std::ostream &out, const Filtered &f) {
  out << testing::PrintToString(f.kept) << " left out {";
  for (const std::string &l : f.leftOut)
    out << " " << testing::PrintToString(l);
  return out << " }";
}

// A machine with COM1 and COM2 in use, so that only COM3 and COM4 are off.
constexpr const char kOff34[] = "[serial]\nserial3=disabled\nserial4=disabled\n";

TEST(ShippedConf, OnlyTheLookAndSpeedPass) {
  // What passes is written anew: names in small letters, no blanks around the equals sign, no
  // comments, LF ends. A section of which no key passes leaves no header behind. One that is
  // refused as a whole is listed by its name alone, a refused key as "[cpu] foo".
  Cases<std::string, Filtered>{
      {"look and speed, in any case and spacing, CR LF lines",
       "[SDL]\r\nFullScreen = true\r\n[cpu]\r\ncycles=max 90%\r\n# a comment\r\n\r\n[render]\nscaler=normal2x\n",
       {"[sdl]\nfullscreen=true\n[cpu]\ncycles=max 90%\n[render]\nscaler=normal2x\n", {}}},
      // Each of these reached the host from a downloaded game.
      {"a serial port on a terminal of the player's",
       "[serial]\nserial1=directserial realport:tty\nserial2=directserial realport:pts/2\n",
       {"", {"[serial]"}}},
      {"an autoexec, a file and a directory",
       "[autoexec]\nmount e "
       "/\n[dosbox]\nmachine=svga_s3\ncaptures=/home/p\nlanguage=../../x.lng\n[sdl]\nmapperfile=x\n",
       {"[dosbox]\nmachine=svga_s3\n", {"[autoexec]", "[dosbox] captures", "[dosbox] language", "[sdl] mapperfile"}}},
      {"the emulator's echo of a bad value: an escape sequence",
       "[dosbox]\nmachine=\x1b]2;TITLE\x07 x\n",
       {"", {"[dosbox] machine"}}},
      {"a path as a value of a key that passes", "[sdl]\noutput=/dev/tty\n", {"", {"[sdl] output"}}},
      {"a value too long to be a setting", "[cpu]\ncycles=" + std::string(65, '9') + "\n", {"", {"[cpu] cycles"}}},
      {"sound, MIDI and the network are the setup's",
       "[midi]\nmidiconfig=128:0\n[ipx]\nipx=true\n[sblaster]\nsbtype=sb16\n[mixer]\nrate=44100\n",
       {"[mixer]\nrate=44100\n", {"[midi]", "[ipx]", "[sblaster]"}}},
      {"names with control bytes listed as printable",
       "[\x1b[2J]\nx=1\n[cpu]\n\x1b]0;t\x07=1\n",
       {"", {"[?[2j]", "[cpu] ?]0;t?"}}},
      {"each left out once",
       "[serial]\nserial1=x\n[serial]\nserial2=y\n[cpu]\nfoo=1\nfoo=2\n",
       {"", {"[serial]", "[cpu] foo"}}},
      {"a line without a value", "[cpu]\ncycles\n", {"", {"[cpu] cycles"}}},
      {"a NUL in a value (found by the fuzzer)", std::string("[cpu]\ncycles=max\0x\n", 18), {"", {"[cpu] cycles"}}},
  }
      .Run([](const std::string &text) {
        // The first two ports are set to something in use, which keeps the section added at the
        // end the same for every case.
        dosmachine_t pc{};
        pc.com[0] = COM_MODEM;
        pc.com[1] = COM_CABLE;
        const shippedconf_t out = ShippedConf(text, pc);
        const size_t off = out.kept.rfind(kOff34);
        // The section must be the very end of the text, after anything taken from the game; sizeof
        // counts the closing NUL, hence the 1. Where nothing is kept, the offset is 0 and the
        // substring below is empty.
        EXPECT_EQ(off, out.kept.size() - (sizeof kOff34 - 1)) << "the unused ports are off: " << out.kept;
        return Filtered{out.kept.substr(0, off), out.leftOut};
      });
}

// The section is built from the ports of the machine and not from the game's file: serial1 in the
// input asks for a real port, and comes out as disabled or not at all. With all four ports in use
// there is no header either.
TEST(ShippedConf, EveryPortTheSetupLeavesUnusedIsOff) {
  Cases<std::vector<comlink_t>, std::string>{
      {"no port in use",
       {COM_NOTHING, COM_NOTHING, COM_NOTHING, COM_NOTHING},
       "[serial]\nserial1=disabled\nserial2=disabled\nserial3=disabled\nserial4=disabled\n"},
      {"a modem on COM2",
       {COM_NOTHING, COM_MODEM, COM_NOTHING, COM_NOTHING},
       "[serial]\nserial1=disabled\nserial3=disabled\nserial4=disabled\n"},
      {"every port in use", {COM_CABLE, COM_MODEM, COM_CABLE, COM_MODEM}, ""},
  }
      .Run([](const std::vector<comlink_t> &com) {
        dosmachine_t pc{};
        for (int n = 0; n < 4; n++)
          pc.com[n] = com[static_cast<size_t>(n)];
        return ShippedConf("[serial]\nserial1=directserial realport:ttyS0\n", pc).kept;
      });
}

// At most eight names are written out and the rest counted: of ten, s0 to s7 and "2 more". An
// empty list gives an empty note, so nothing is said when nothing was left out.
TEST(ShippedConf, TheNoteListsWhatWasLeftOutInOneLine) {
  std::vector<std::string> many;
  for (int i = 0; i < 10; i++)
    many.push_back("[s" + std::to_string(i) + "]");
  const std::string note = ShippedNote("\"dosbox.conf\"", many);
  EXPECT_EQ(note, "\"dosbox.conf\" came with the game: only how the emulator looks and how fast it runs is taken "
                  "from it; left out: [s0], [s1], [s2], [s3], [s4], [s5], [s6], [s7] and 2 more");
  EXPECT_EQ(ShippedNote("\"dosbox.conf\"", {}), "");
}

// ---- links out of a mounted directory -----------------------------------------

class LinksOutOf : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the name it chose into this array, so it cannot be a string constant. The
    // drive is one level down, which leaves room under top for directories that are outside the
    // drive but still belong to the test.
    char tmpl[] = "/tmp/gorxlinks.XXXXXX";
    top = mkdtemp(tmpl);
    root = top + "/game";
    fs::create_directories(root + "/sub");
    fs::create_directories(top + "/next");
    std::ofstream(root + "/sub/data.dat") << "x";
  }
  // remove_all deletes a link and does not go through it, which matters with links to the root
  // directory lying about.
  void TearDown() override { fs::remove_all(top); }
  std::string top, root;
};

TEST_F(LinksOutOf, TheLinksThatLeadOutOfADriveAreNamed) {
  struct Link {
    std::string name, target;
  };
  const std::string &at = root;
  // A relative target counts from the directory of its link: ../../next in sub goes up to the
  // drive, then to top, and is outside; .. in sub is the drive itself and passes. The path of
  // game2 begins with that of game, so comparing the leading characters alone would wrongly let
  // PEER pass.
  Cases<std::vector<Link>, std::vector<std::string>>{
      {"the host's root and the player's home", {{"HOST", "/"}, {"HOME", "/home"}}, {"HOME -> /home", "HOST -> /"}},
      {"up and out, deep down", {{"sub/UP", "../../next"}}, {"sub/UP -> ../../next"}},
      {"a link to nothing outside: what a DOS write would make",
       {{"default.cfg", "../../gone.cfg"}},
       {"default.cfg -> ../../gone.cfg"}},
      {"a link to nothing in a directory that is not there",
       {{"x.cfg", "/nowhere/at/all"}},
       {"x.cfg -> /nowhere/at/all"}},
      {"links that stay inside pass",
       {{"DATA", "sub/data.dat"}, {"sub/BACK", ".."}, {"NEW.CFG", "sub/new.cfg"}, {"ABS", at + "/sub"}},
       {}},
      {"a sibling whose name begins as the drive's", {{"PEER", "../game2"}}, {"PEER -> ../game2"}},
      {"a circle of links leads nowhere", {{"A", "B"}, {"B", "A"}}, {}},
  }
      .Run([&](const std::vector<Link> &links) {
        // The target of PEER has to be a real directory; repeating the call for every case does no
        // harm.
        fs::create_directories(top + "/game2");
        for (const Link &l : links)
          fs::create_symlink(l.target, root + "/" + l.name);
        std::vector<std::string> out = LinksOut(root, 10);
        // Removes the links and not their targets, so that the next case starts from a drive
        // without any.
        for (const Link &l : links)
          fs::remove(root + "/" + l.name);
        // A directory is walked in no fixed order; sorted, the names can be compared with the
        // table, which is why HOME stands before HOST there.
        std::sort(out.begin(), out.end());
        return out;
      });
}

// The second argument caps the list: 20 links lead out, 3 are asked for and 3 come back.
TEST_F(LinksOutOf, TheWalkStopsAtTheMostAsked) {
  for (int i = 0; i < 20; i++)
    fs::create_symlink("/", root + "/L" + std::to_string(i));
  EXPECT_EQ(LinksOut(root, 3).size(), 3u);
}

// ---- the launch ---------------------------------------------------------------------

// The launch in the emulator, from a game directory with a configuration.
class Shipped : public Emulated {
protected:
  void SetUp() override {
    Emulated::SetUp();
    WriteFile("default.cfg", "");
  }
};

// Goes through each dialect with and without a CD-ROM. The lock must follow the last mount, as the
// session still has to mount its drives, and must come before the final two commands, which start
// the game.
TEST_F(Shipped, TheEmulatorIsLockedAfterTheMountsOnEveryDriveAndEngine) {
  for (int dialect = 0; dialect < DIALECT_COUNT; dialect++) {
    for (const bool cdrom : {false, true}) {
      dosmachine_t pc{};
      pc.cdrom = cdrom;
      dossession_t s;
      const char *const argv[] = {"gorx2.exe", nullptr};
      ASSERT_TRUE(DosboxSession(Engine(static_cast<dialect_t>(dialect)), pc, {},
                                {"/games/gorx", "/home/p/drive_c", "/run/p/mark"}, "GORX2.EXE", argv, s))
          << s.error;
      // Both begin at 0, so a session without the lock command fails the first comparison: 0 is
      // not greater than any index.
      size_t lastMount = 0, lock = 0;
      for (size_t i = 0; i < s.commands.size(); i++) {
        if (s.commands[i].rfind("mount ", 0) == 0)
          lastMount = i;
        if (s.commands[i] == "config -securemode >NUL")
          lock = i;
      }
      EXPECT_GT(lock, lastMount) << testing::PrintToString(s.commands);
      EXPECT_LT(lock, s.commands.size() - 2) << "before the game";
    }
  }
}

// Follows one file through the whole launch: the refused parts must be missing from the
// configuration written for the emulator, the cycles must arrive, and the note must name what was
// dropped in the order of the file. The start itself goes on.
TEST_F(Shipped, AShippedConfigurationIsCutDownAndSaysWhatWasLeftOut) {
  WriteFile("dosbox.conf", "[serial]\nserial1=directserial realport:tty\n[dosbox]\nmachine=\x1b]2;TITLE\x07 x\n"
                           "[cpu]\ncycles=fixed 20000\n[autoexec]\nmount e /\n");
  EXPECT_EQ(Play(), End::Exec);
  const std::string conf = Conf();
  EXPECT_EQ(conf.find("realport"), std::string::npos) << conf;
  EXPECT_EQ(conf.find("mount e"), std::string::npos) << conf;
  EXPECT_EQ(conf.find('\x1b'), std::string::npos) << conf;
  EXPECT_NE(conf.find("[cpu]\ncycles=fixed 20000\n"), std::string::npos) << conf;
  // This line is not the game's: its serial section was dropped, and the setup's own entry for the
  // unused port took its place.
  EXPECT_NE(conf.find("serial1=disabled"), std::string::npos) << conf;
  EXPECT_EQ(hl.errors, "gorxsetup: \"dosbox.conf\" came with the game: only how the emulator looks and how fast it "
                       "runs is taken from it; left out: [serial], [dosbox] machine, [autoexec]\n");
}

TEST_F(Shipped, AGiantConfigurationIsLeftOutUnread) {
  const int fd = open("DOSBOX.CONF", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // The size is 3 * 2^30 bytes but takes up hardly any disk space.
  ASSERT_EQ(ftruncate(fd, off_t{3} << 30), 0); // sparse: 3 GiB of nothing
  // Real settings at the very start, 17 bytes of them: if any of the file were used, cycles would
  // turn up in the configuration checked below.
  ASSERT_EQ(pwrite(fd, "[cpu]\ncycles=max\n", 17, 0), 17);
  close(fd);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Play(), End::Exec);
  // Reading 3 GiB would be likely to take longer than this, so the bound tells a look at the size
  // from a read of the content.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(Conf().find("cycles"), std::string::npos);
  EXPECT_EQ(hl.errors, "gorxsetup: \"DOSBOX.CONF\" left out: it is larger than 1 MiB\n");
}

TEST_F(Shipped, ALinkOutOfADriveStopsTheStartAndIsNamed) {
  // Drive C: beside the game's directory, not in it.
  const fs::path driveC = dir.string() + "-c";
  // Points drive C: at a directory of the test, so the links made below do not end up in a real
  // one.
  setenv("GORX_DRIVE_C", driveC.c_str(), 1);
  const struct {
    const char *name;
    bool cdrom;
    std::string link, target, note;
  } cases[] = {
      {"the host's root in the game's directory", false, "HOST", "/",
       "gorxsetup: gorx2.exe is not started: \"" + dir.string() +
           "\", its drive C:, holds links that lead outside it (\"HOST -> /\"), which the DOS program could follow; "
           "remove them\n"},
      {"a link out of drive C:, the game on D:", true, "HOME", "/home",
       "gorxsetup: gorx2.exe is not started: \"" + driveC.string() +
           "\", its drive C:, holds links that lead outside it (\"HOME -> /home\"), which the DOS program could "
           "follow; remove them\n"},
  };
  for (const auto &c : cases) {
    Fresh();
    fs::create_directories(driveC / "gorxdata");
    WriteFile(driveC / "gorxdata/default.cfg", "");
    // With -cdrom the game's directory becomes D: and driveC is C:, without it the game's
    // directory is C: itself. The link is put into whichever is C:, and the note must name that
    // directory.
    fs::create_symlink(c.target, (c.cdrom ? driveC : dir) / c.link);
    // Exit and not Exec: the launch ends before the emulator is started.
    EXPECT_EQ(Play(c.cdrom ? std::vector<std::string>{"-cdrom"} : std::vector<std::string>{}), End::Exit) << c.name;
    EXPECT_EQ(hl.errors, c.note) << c.name;
    // Otherwise the link in the game's directory would still be there for the second case, whose
    // note must name one link only.
    fs::remove((c.cdrom ? driveC : dir) / c.link);
  }
  // This directory lies beside dir and not in it, so it is removed here by name.
  fs::remove_all(driveC);
}

} // namespace
