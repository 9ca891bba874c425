// The configuration file: defaults, reading, writing, and where it lives.
#include <sys/stat.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "kit/cases.h"
#include "kit/state_fixture.h"

namespace {

// Checks how the configuration file is read into the program's shared state and written back from
// it. A test puts a file in place, or none, then calls Load, which sets the command line and fills
// globals such as newc, curk and chatmacros. It then compares those globals with what the file
// said, or changes them, calls M_SaveDefaults and compares the bytes on disk. Load comes before
// the first save in each test, since saving writes whatever the globals hold. Tests of
// ReadCommandLine follow the same pattern without this fixture.
class Config : public StateTest {
protected:
  // Gives 1 when a file was read and 0 when there was none. newc starts from "no card" with -1
  // everywhere, so a -1 seen after loading means that nothing set the field.
  int Load(std::vector<std::string> args = {}) {
    Args(std::move(args));
    newc = DMXINFO{};
    newc.m = newc.d = DMXCARD{M_NONE, -1, -1, -1, -1};
    return M_LoadDefaults(line);
  }
};

// The file the program writes for the defaults, byte for byte.
const char kDefaultFile[] = "mouse_sensitivity\t\t5\r\nsfx_volume\t\t8\r\nmusic_volume\t\t8\r\nshow_messages\t\t1\r\n"
                            "key_right\t\t77\r\nkey_left\t\t75\r\nkey_up\t\t72\r\nkey_down\t\t80\r\n"
                            "key_strafeleft\t\t51\r\nkey_straferight\t\t52\r\nkey_fire\t\t29\r\nkey_use\t\t57\r\n"
                            "key_strafe\t\t56\r\nkey_speed\t\t54\r\nuse_mouse\t\t1\r\nmouseb_fire\t\t0\r\n"
                            "mouseb_strafe\t\t1\r\nmouseb_forward\t\t2\r\nuse_joystick\t\t0\r\njoyb_fire\t\t0\r\n"
                            "joyb_strafe\t\t1\r\njoyb_use\t\t3\r\njoyb_speed\t\t2\r\nscreenblocks\t\t9\r\n"
                            "detaillevel\t\t0\r\nshowmessages\t\t1\r\nsnd_channels\t\t3\r\nsnd_musicdevice\t\t0\r\n"
                            "snd_sfxdevice\t\t0\r\nsnd_sbport\t\t544\r\nsnd_sbirq\t\t5\r\nsnd_sbdma\t\t1\r\n"
                            "snd_mport\t\t816\r\nusegamma\t\t0\r\n"
                            "chatmacro0\t\t\"no macro\"\r\nchatmacro1\t\t\"no macro\"\r\nchatmacro2\t\t\"no macro\"\r\n"
                            "chatmacro3\t\t\"no macro\"\r\nchatmacro4\t\t\"no macro\"\r\nchatmacro5\t\t\"no macro\"\r\n"
                            "chatmacro6\t\t\"no macro\"\r\nchatmacro7\t\t\"no macro\"\r\nchatmacro8\t\t\"no macro\"\r\n"
                            "chatmacro9\t\t\"no macro\"\r\n";

TEST_F(Config, NoFileGivesTheDefaults) {
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(newc.control, C_KEY);
  EXPECT_EQ(newc.m.card, M_NONE);
  EXPECT_EQ(newc.m.port, 544);
  EXPECT_EQ(newc.m.midiport, 816);
  // The file has one snd_sbirq and one snd_sbdma key, and both belong to the effects card, so the
  // music card's stay at -1. The port key works the other way round: 544 lands in newc.m and, with
  // no file, newc.d.port stays -1.
  EXPECT_EQ(newc.m.irq, -1);
  EXPECT_EQ(newc.m.dma, -1);
  EXPECT_EQ(newc.d.port, -1);
  EXPECT_EQ(newc.d.midiport, -1);
  EXPECT_EQ(newc.d.irq, 5);
  EXPECT_EQ(newc.d.dma, 1);
  EXPECT_EQ(newc.numdig, 3);
  EXPECT_EQ(usemouse, 1);
  EXPECT_STREQ(chatmacros[9], "no macro");
  EXPECT_STREQ(defaultfile, "default.cfg");
}

// An empty file still differs from a missing one: the load returns 1, control follows the default
// use_mouse of 1 instead of staying at C_KEY, and the effects card gets the port 544 too.
TEST_F(Config, EmptyFileCountsAsReadAndTurnsTheMouseOn) {
  WriteFile("default.cfg", "");
  EXPECT_EQ(Load(), 1);
  EXPECT_EQ(newc.control, C_MOUSE);
  EXPECT_EQ(newc.d.port, 544);
}

TEST_F(Config, DefaultsAreWrittenByteForByte) {
  Load();
  M_SaveDefaults();
  EXPECT_EQ(ReadFile("default.cfg"), kDefaultFile);
}

TEST_F(Config, SavedStateReadsBackTheSame) {
  Load();
  // Both cards share 0x240 because the file keeps a single port for them. The irq and dma that
  // come back are those of newc.d, 7 and 3.
  newc.m = DMXCARD{M_GUS, 0x240, -1, 11, 1};
  newc.d = DMXCARD{M_SB, 0x240, -1, 7, 3};
  newc.numdig = 8;
  curk.fire = 30;
  curk.joy[3] = -1;
  mouseSensitivity = -7;
  std::strcpy(chatmacros[0], "");
  // The percent sign and the backslash must pass through writing and reading as plain text, never
  // as a format or an escape.
  std::strcpy(chatmacros[1], "gg %s 100% \\o/");
  usemouse = 0;
  usejoystick = 1;
  newc.control = C_JOYSTICK;
  M_SaveDefaults();
  const std::string saved = ReadFile("default.cfg");
  EXPECT_NE(saved.find("chatmacro0\t\t\"\"\r\n"), std::string::npos);

  // Cleared so that the keys and cards checked below can't be leftovers from before the save.
  newc = DMXINFO{};
  curk = CONTS{};
  ASSERT_EQ(Load(), 1);
  EXPECT_EQ(newc.m.card, M_GUS);
  EXPECT_EQ(newc.m.port, 0x240);
  EXPECT_EQ(newc.d.card, M_SB);
  EXPECT_EQ(newc.d.port, 0x240); // one port for both devices
  EXPECT_EQ(newc.d.irq, 7);
  EXPECT_EQ(newc.d.dma, 3);
  EXPECT_EQ(newc.numdig, 8);
  EXPECT_EQ(curk.fire, 30);
  EXPECT_EQ(curk.joy[3], -1);
  EXPECT_EQ(mouseSensitivity, -7);
  EXPECT_STREQ(chatmacros[0], "");
  EXPECT_STREQ(chatmacros[1], "gg %s 100% \\o/");
  EXPECT_EQ(newc.control, C_JOYSTICK);
  // Saving what was just loaded must give the same bytes, so a load and save round neither loses
  // nor alters a setting.
  M_SaveDefaults();
  EXPECT_EQ(ReadFile("default.cfg"), saved);
}

// One line of a hand-edited file and what it leaves in the state.
struct ReadCase {
  const char *name;
  // Not owned: the two long strings behind the last cases must outlive the table.
  const char *file;
  // Run after the load; it looks at the globals, not at a result passed in.
  std::function<bool()> holds;
};

TEST_F(Config, ReadsHandEditedLines) {
  // 1048564 line ends and the 11 bytes of the key line make 1048575, one byte short of 1 MiB, so
  // the key is still read.
  const std::string nearLimit = std::string((1 << 20) - 12, '\n') + "key_fire 9\n";
  // Here key_fire starts at offset 1048586, past the limit, so it keeps its default 29 while
  // key_use at the front is read.
  const std::string pastLimit = "key_use 4\n" + std::string(1 << 20, ' ') + "key_fire 9\n";
  // Keys that a case doesn't name are expected at their defaults, such as 29 for key_fire and 80
  // for key_down. Numbers take C prefixes: 010 is 8 and 0X1f is 31. They are kept in 16 bits, so
  // 65537 (0x10001) becomes 1. A macro holds 39 characters, so the fortieth digit, a 9, is
  // dropped.
  const ReadCase cases[] = {
      {"hex port", "snd_sbport 0x240\n", [] { return newc.m.port == 576; }},
      {"decimal port", "snd_sbport\t576\r\n", [] { return newc.m.port == 576; }},
      {"octal", "sfx_volume 010\n", [] { return sfxVolume == 8; }},
      {"capital hex", "sfx_volume 0X1f\n", [] { return sfxVolume == 31; }},
      {"negative", "key_fire -1\n", [] { return curk.fire == -1; }},
      {"key alone takes the next line", "key_fire\n\n  42 trailing\n", [] { return curk.fire == 42; }},
      {"later line wins", "key_fire 1\nkey_fire 2\n", [] { return curk.fire == 2; }},
      {"keys are case-sensitive", "KEY_FIRE 1\n", [] { return curk.fire == 29; }},
      {"unknown keys are skipped", "bogus 1\nkey_use 3\n", [] { return curk.use == 3; }},
      {"unreadable number keeps the key", "key_use 9\nkey_fire junk\n",
       [] { return curk.fire == 29 && curk.use == 9; }},
      {"0x with no digits keeps the key", "key_fire 0xg\n", [] { return curk.fire == 29; }},
      {"macro up to its quote", "chatmacro3 \"hi\" there\"\n", [] { return !std::strcmp(chatmacros[3], "hi"); }},
      {"macro without closing quote", "chatmacro3 \"open\n", [] { return !std::strcmp(chatmacros[3], "open"); }},
      {"empty macro", "chatmacro3 \"\"\n", [] { return chatmacros[3][0] == 0; }},
      {"macro cut at 39", "chatmacro3 \"0123456789012345678901234567890123456789ABCDEF\"\n",
       [] { return !std::strcmp(chatmacros[3], "012345678901234567890123456789012345678"); }},
      {"long value's tail is no key",
       "chatmacro3 \"x\" 0123456789012345678901234567890123456789 key_fire 5\nkey_use 4\n",
       [] { return curk.fire == 29 && curk.use == 4; }},
      {"long key is cut and its tail dropped",
       "key_fire0123456789012345678901234567890123456789012345678901234567890123456789key_use 4\n"
       "key_down 3\n",
       [] { return curk.use == 57 && curk.down == 3; }},
      {"a long key alone on its line leaves the next line alone",
       "key_fire01234567890123456789012345678901234567890123456789012345678901234567890123456789\nkey_down 3\n",
       [] { return curk.fire == 29 && curk.down == 3; }},
      {"CR-only lines", "key_up 1\rkey_down 2\r\rkey_left 3",
       [] { return curk.up == 1 && curk.down == 2 && curk.left == 3; }},
      {"LF and CR LF lines mix", "key_up 1\r\nkey_down 2\nkey_left 3\r\n",
       [] { return curk.up == 1 && curk.down == 2 && curk.left == 3; }},
      {"Ctrl-Z ends the file", "key_up 1\n\x1akey_down 2\n", [] { return curk.up == 1 && curk.down == 80; }},
      {"16-bit values wrap", "key_up 65537\n", [] { return curk.up == 1; }},
      {"joystick rows cross", "joyb_use 7\njoyb_speed 6\n", [] { return curk.joy[3] == 7 && curk.joy[2] == 6; }},
      {"mouse off, joystick on", "use_mouse 0\nuse_joystick 1\n", [] { return newc.control == C_JOYSTICK; }},
      {"read up to 1 MiB", nearLimit.c_str(), [] { return curk.fire == 9; }},
      {"nothing past 1 MiB", pastLimit.c_str(), [] { return curk.fire == 29 && curk.use == 4; }},
  };
  // The cases share one file name and one set of globals, so each load must undo the last: "later
  // line wins" leaves key_fire at 2, and the next case expects 29 again.
  for (const ReadCase &c : cases) {
    WriteFile("default.cfg", c.file);
    ASSERT_EQ(Load(), 1) << c.name;
    EXPECT_TRUE(c.holds()) << c.name;
  }
}

TEST_F(Config, SavingFillsTheMusicPortFromTheEffectsPort) {
  Load();
  newc.m.port = -1;
  newc.d.port = 0x240;
  M_SaveDefaults();
  EXPECT_EQ(newc.m.port, 576);
  EXPECT_NE(ReadFile("default.cfg").find("snd_sbport\t\t576\r\n"), std::string::npos);
  // The first save left 576 in newc.m.port, so it has to be unset again to reach the last
  // fallback, 544.
  newc.m.port = newc.d.port = -1;
  M_SaveDefaults();
  EXPECT_EQ(newc.m.port, 544);
}

TEST_F(Config, ConfigAndCdromChooseTheFile) {
  WriteFile("mine.cfg", "key_fire 3\n");
  EXPECT_EQ(Load({"-config", "mine.cfg"}), 1);
  EXPECT_EQ(curk.fire, 3);
  EXPECT_FALSE(line.cdrom);

  // "-config" with nothing after it names no file: the default one is used.
  WriteFile("default.cfg", "key_fire 4\n");
  EXPECT_EQ(Load({"-config"}), 1);
  EXPECT_EQ(curk.fire, 4);
  EXPECT_STREQ(defaultfile, "default.cfg");

  // default.cfg with key_fire 4 still lies in the current directory, yet the result is 0: with
  // -cdrom the file is looked for in drive_c/gorxdata, which the load creates. The save below then
  // writes 29, not 4.
  EXPECT_EQ(Load({"-cdrom"}), 0);
  EXPECT_TRUE(line.cdrom);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "drive_c" / "gorxdata"));
  M_SaveDefaults();
  EXPECT_EQ(ReadFile((dir / "drive_c" / "gorxdata" / "default.cfg").string()), kDefaultFile);

  // "-config" wins over "-cdrom", which still counts.
  EXPECT_EQ(Load({"-cdrom", "-config", "mine.cfg"}), 1);
  EXPECT_TRUE(line.cdrom);
  EXPECT_EQ(curk.fire, 3);
}

TEST_F(Config, FileFromADosDiskIsFoundAndReplacedInPlace) {
  WriteFile("DEFAULT.CFG", "key_fire 7\n");
  ASSERT_EQ(Load(), 1);
  EXPECT_EQ(curk.fire, 7);
  M_SaveDefaults();
  // The name is matched without regard to case, and saving must reuse the name found rather than
  // leave a second file beside it.
  EXPECT_FALSE(Exists("default.cfg"));
  EXPECT_EQ(ReadFile("DEFAULT.CFG").substr(0, 24), "mouse_sensitivity\t\t5\r\nsf");
}

// A read-only file in a read-only directory: nothing is written, for root
// too, as DOS's read-only attribute held for everyone.
TEST_F(Config, SaveThatCannotWriteKeepsTheOldFile) {
  WriteFile("default.cfg", "key_fire 7\n");
  chmod("default.cfg", 0444);
  Load();
  // Without write permission on the directory no new file can be made there to take the old one's
  // place. It is given back before the checks so that entries can be removed again.
  chmod(dir.c_str(), 0500);
  M_SaveDefaults();
  chmod(dir.c_str(), 0700);
  EXPECT_EQ(ReadFile("default.cfg"), "key_fire 7\n");
  // The empty braces make the end iterator. A count of 1 means that the failed save left no
  // partial file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(Config, SaveThroughALinkUpdatesItsTarget) {
  WriteFile("real.cfg", "key_fire 7\n");
  std::filesystem::create_symlink("real.cfg", "default.cfg");
  Load();
  M_SaveDefaults();
  // A save that renamed a new file over default.cfg would turn the link into a plain file and
  // leave real.cfg stale.
  EXPECT_TRUE(std::filesystem::is_symlink("default.cfg"));
  EXPECT_NE(ReadFile("real.cfg").find("\r\nkey_fire\t\t7\r\nkey_use"), std::string::npos);
}

// What the command line's record says of -cdrom and -config ("(none)":
// no configuration file named).
struct LineRead {
  bool cdrom;
  std::string config;
  bool operator==(const LineRead &) const = default;
};
// GoogleTest finds this by its name and argument type, and uses it to show a value when a case
// fails.
void PrintTo(const LineRead &r, std::ostream *os) {
  *os << (r.cdrom ? "-cdrom" : "no -cdrom") << ", config " << ::testing::PrintToString(r.config);
}

TEST(CommandLine, WordsCountSpeltExactlyAnywhereAfterTheProgramName) {
  const Cases<std::vector<const char *>, LineRead> cases = {
      {"-cdrom after another word", {"gorxsetup", "-x", "-cdrom"}, {true, "(none)"}},
      {"the program's name is no argument", {"-cdrom", "-config"}, {false, "(none)"}},
      {"capitals are other words", {"gorxsetup", "-CDROM", "-Config", "a.cfg"}, {false, "(none)"}},
      {"the first -config counts", {"gorxsetup", "-config", "a.cfg", "-config", "b.cfg"}, {false, "a.cfg"}},
      {"-config takes the next word, whatever it is", {"gorxsetup", "-config", "-cdrom"}, {true, "-cdrom"}},
      {"nothing after the name", {"gorxsetup"}, {false, "(none)"}},
  };
  cases.Run([](const std::vector<const char *> &argv) {
    // The array includes the program's name, which args leaves out, hence the size less one. The
    // cast only fits the parameter type; the words are literals and must not be written to.
    const commandline_t line = ReadCommandLine(static_cast<int>(argv.size()), const_cast<char *const *>(argv.data()));
    EXPECT_EQ(line.args.size(), argv.size() - 1);
    // A wrong size doesn't stop the test, so the second bound keeps the loop inside argv.
    for (size_t i = 0; i < line.args.size() && i + 1 < argv.size(); i++)
      EXPECT_STREQ(line.args[i], argv[i + 1]) << "passed on whole and in order";
    return LineRead{line.cdrom, line.config ? line.config : "(none)"};
  });
}

} // namespace

namespace {

// Unlike the -cdrom directory, one named through -config isn't created, and the save doesn't fall
// back to default.cfg: the test directory stays empty.
TEST_F(Config, SaveIntoAMissingDirectoryWritesNothing) {
  Load({"-config", "nodir/x.cfg"});
  M_SaveDefaults();
  EXPECT_FALSE(Exists("nodir"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 0);
}

} // namespace
