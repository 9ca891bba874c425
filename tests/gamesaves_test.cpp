// What a save does with the links a downloaded game brings, or a neighbour
// plants, and what a save killed in place leaves.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "dialogs/modem.h"
#include "kit/files_fixture.h"
#include "state/modemfile.h"

namespace {

class GameSaves : public Files {
protected:
  void SetUp() override {
    Files::SetUp();
    out = dir.string() + "-out";
    fs::create_directories(out);
    Put(out + "/victim", "the player's own\n");
  }
  void TearDown() override {
    UseLinkSetting(settings_t{});
    fs::remove_all(out);
    Files::TearDown();
  }
  // The note of a save of default.cfg, "" when it was saved.
  std::string Save(std::vector<std::string> args = {}) {
    Load(std::move(args));
    M_SaveDefaults();
    return Notes();
  }
  std::string out; // a directory beside the game's: the player's other files
};

std::string Refused(const std::string &name, const std::string &link, const std::string &to) {
  return "gorxsetup: \"" + name + "\" not saved: the link \"" + link + "\" leads out of the game's directory, to \"" +
         to + "\": remove the link, or set GORX_FOLLOW_LINKS=1 to save through such links\n";
}

TEST_F(GameSaves, ALinkOutOfTheGamesDirectoryIsRefusedUnlessTheSettingSaysSo) {
  const struct {
    const char *name;
    std::vector<std::string> args;
    std::function<void(const std::string &out)> make;
    bool follow;         // GORX_FOLLOW_LINKS=1
    std::string note;    // "" when saved
    std::string written; // the file that then holds the save
  } cases[] = {
      {"a link to the player's file",
       {},
       [](const std::string &o) { fs::create_symlink(o + "/victim", "default.cfg"); },
       false,
       Refused("default.cfg", "default.cfg", out + "/victim"),
       ""},
      {"a relative link to nothing there: not made",
       {},
       [](const std::string &o) {
         fs::create_symlink("../" + fs::path(o).filename().string() + "/new", "default.cfg");
       },
       false,
       Refused("default.cfg", "default.cfg", out + "/new"),
       ""},
      {"a directory's link on the way",
       {"-config", "SUB\\X.CFG"},
       [](const std::string &o) { fs::create_symlink(o, "sub"); },
       false,
       Refused("SUB\\X.CFG", "sub", out + "/X.CFG"),
       ""},
      {"a link that stays in the game's directory",
       {},
       [](const std::string &) {
         fs::create_directory("keep");
         fs::create_symlink("keep/mine.cfg", "default.cfg");
       },
       false,
       "",
       "keep/mine.cfg"},
      {"the setting lets the player's file be saved through",
       {},
       [](const std::string &o) { fs::create_symlink(o + "/victim", "default.cfg"); },
       true,
       "",
       out + "/victim"},
  };
  for (const auto &c : cases) {
    fs::remove_all("default.cfg");
    fs::remove_all("sub");
    fs::remove_all("keep");
    Put(out + "/victim", kConfig); // what a save would take for a configuration
    fs::remove(out + "/new");
    c.make(out);
    settings_t s{};
    s.followLinks = c.follow ? "1" : nullptr;
    UseLinkSetting(s);
    Fresh();
    EXPECT_EQ(Save(c.args), c.note) << c.name;
    if (c.written.empty()) {
      EXPECT_EQ(Contents(out + "/victim"), kConfig) << c.name;
      EXPECT_FALSE(fs::exists(out + "/new")) << c.name;
      EXPECT_FALSE(fs::exists(out + "/X.CFG")) << c.name;
    } else {
      EXPECT_TRUE(Ours(c.written)) << c.name;
      EXPECT_TRUE(fs::is_symlink("default.cfg")) << c.name << ": the link stays a link";
    }
  }
}

// The modem's file is saved as default.cfg is.
TEST_F(GameSaves, AModemCfgLinkOutOfTheGamesDirectoryIsRefused) {
  Put("MODEM.STR", kModemStr);
  fs::create_symlink(out + "/victim", "MODEM.CFG");
  hl.Keys({key::Down, key::Enter, key::Space, key::Esc});
  Call([] { ChooseModem(); });
  EXPECT_EQ(Notes(), Refused("MODEM.CFG", "MODEM.CFG", out + "/victim"));
  EXPECT_EQ(Contents(out + "/victim"), "the player's own\n");
}

// In a directory that others may write, sticky or not, a link that another
// user made is never followed; one of the user's own is.
TEST_F(GameSaves, AnotherUsersLinkIsRefusedInAnyDirectoryOthersMayWrite) {
  if (geteuid() != 0)
    GTEST_SKIP() << "another user's link needs root to lay out";
  const struct {
    const char *name;
    mode_t mode;
    uid_t owner;
    bool saved;
  } cases[] = {
      {"everyone's, not sticky", 0777, 65534, false},
      {"a group's (a games group)", 0775, 65534, false},
      {"everyone's, sticky", 01777, 65534, false},
      {"everyone's, the user's own link", 0777, 0, true},
      {"the user's alone: its owner's link", 0755, 65534, true},
  };
  for (const auto &c : cases) {
    fs::remove_all("default.cfg");
    Put("victim", kConfig);
    fs::create_symlink("victim", "default.cfg");
    ASSERT_EQ(lchown("default.cfg", c.owner, c.owner), 0);
    chmod(".", c.mode);
    Fresh();
    const std::string note = Save();
    chmod(".", 0700);
    EXPECT_EQ(note.empty(), c.saved) << c.name << ": " << note;
    EXPECT_EQ(Ours("victim"), c.saved) << c.name;
    if (!c.saved) {
      EXPECT_NE(note.find("it is a link that another user made in a directory others may write"), std::string::npos)
          << note;
    }
  }
}

// A save in place (the file has another name) killed at each of its steps
// leaves the old file, or one that reads back as the new one: the new text
// padded over the old length before the file is cut.
TEST_F(GameSaves, ASaveInPlaceKilledAtAnyStepLeavesTheOldFileOrTheNew) {
  std::string old = "snd_musicdevice\t\t3\r\n";
  while (old.size() < 6000)
    old += "; the player's notes, longer than anything a save writes\r\n";
  const auto layOut = [&] {
    fs::remove("default.cfg");
    fs::remove("other.cfg");
    Put("default.cfg", old);
    fs::create_hard_link("default.cfg", "other.cfg");
  };
  layOut();
  // The new text, and how many steps its save takes.
  const int steps = InChild(
      [this] {
        Load();
        DosFailAt(0);
        M_SaveDefaults();
        return DosSteps();
      },
      false);
  const std::string saved = Contents("default.cfg");
  ASSERT_TRUE(Ours("default.cfg"));
  ASSERT_LT(saved.size(), old.size());
  ASSERT_GT(steps, 2);
  for (int step = 1; step <= steps; step++) {
    layOut();
    InChild(
        [this, step] {
          static int at, kill;
          at = 0;
          kill = step;
          Load();
          saveFault = [] {
            if (++at == kill)
              raise(SIGKILL);
            return false;
          };
          M_SaveDefaults();
          return 0;
        },
        false);
    const std::string left = Contents("other.cfg");
    const size_t end = left.find('\x1a');
    const bool asNew = left.substr(0, end) == saved &&
                       (end == std::string::npos || left.find_first_not_of('\x1a', end) == std::string::npos);
    EXPECT_TRUE(left == old || asNew) << "killed at step " << step << " of " << steps << ", left " << left.size()
                                      << " bytes: " << left.substr(0, 80);
  }
}

} // namespace
