// The directory a run works in: GORX_GAME_DIR, here, or the one a desktop
// start remembers, and none at all where the game is not.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/dos/gamedir.h"

namespace {

std::string Cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? buf : "";
}

std::string Slurp(const std::string &path) {
  std::ifstream f(path);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class GameDir : public ::testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gorxgamedir.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    back = Cwd();
    for (const char *d : {"game", "cfg", "empty", "state"})
      ASSERT_EQ(mkdir((root + "/" + d).c_str(), 0755), 0);
    std::ofstream(root + "/game/GORX2.EXE") << "MZ"; // as copied from a DOS disk
    std::ofstream(root + "/cfg/default.cfg") << "snd_musicdevice 0\r\n";
    for (const char *name : {"GORX_GAME_DIR", "XDG_STATE_HOME", "HOME"}) {
      const char *v = std::getenv(name);
      saved.push_back({name, v ? v : "", v != nullptr});
    }
    setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(back.c_str()), 0);
    for (const auto &s : saved)
      s.set ? setenv(s.name, s.value.c_str(), 1) : unsetenv(s.name);
    std::filesystem::remove_all(root);
  }
  std::string StateFile() const { return root + "/state/gorxsetup/gamedir"; }

  struct Saved {
    const char *name;
    std::string value;
    bool set;
  };
  std::vector<Saved> saved;
  std::string root, back;
};

TEST_F(GameDir, TheSettingThenHereThenTheRememberedDirectory) {
  const struct {
    const char *setting;    // GORX_GAME_DIR, under the root; nullptr: unset
    const char *here;       // where it starts
    const char *remembered; // the state file's directory; nullptr: none
    bool window, desktop;
    const char *enters; // nullptr: none, with a message
  } cases[] = {
      // A terminal works here, as ever, and is told only of a bad setting.
      {nullptr, "empty", "game", false, false, "empty"},
      {"game", "empty", nullptr, false, false, "game"},
      {"nowhere", "game", nullptr, false, false, nullptr},
      // A window: here when it holds the game or a configuration...
      {nullptr, "game", nullptr, true, true, "game"},
      {nullptr, "cfg", "game", true, true, "cfg"},
      {"cfg", "game", nullptr, true, true, "cfg"},
      // ...else, from a desktop, where the game was found before...
      {nullptr, "empty", "game", true, true, "game"},
      {nullptr, "empty", "game", true, false, nullptr}, // from a terminal
      {nullptr, "empty", "empty", true, true, nullptr}, // no longer the game's
      // ...else nowhere.
      {nullptr, "empty", nullptr, true, true, nullptr},
      {"nowhere", "game", nullptr, true, true, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string("setting ") + (c.setting ? c.setting : "-") + ", here " + c.here + ", remembered " +
                 (c.remembered ? c.remembered : "-") + (c.window ? ", window" : "") + (c.desktop ? ", desktop" : ""));
    unlink(StateFile().c_str());
    if (c.remembered) {
      mkdir((root + "/state/gorxsetup").c_str(), 0700);
      std::ofstream(StateFile()) << root << "/" << c.remembered << "\n";
    }
    c.setting ? setenv("GORX_GAME_DIR", (root + "/" + c.setting).c_str(), 1) : unsetenv("GORX_GAME_DIR");
    ASSERT_EQ(chdir((root + "/" + c.here).c_str()), 0);
    std::string message;
    const bool entered = EnterGameDir(ReadSettings(), c.window, c.desktop, &message);
    EXPECT_EQ(entered, c.enters != nullptr) << message;
    EXPECT_EQ(Cwd(), root + "/" + (c.enters ? c.enters : c.here));
    if (!c.enters) {
      EXPECT_NE(message.find(c.setting ? "GORX_GAME_DIR=" : "gorx2.exe, gorx.exe nor default.cfg"), std::string::npos)
          << message;
      EXPECT_NE(message.find("GORX_GAME_DIR"), std::string::npos) << "how to set it: " << message;
    }
    // What held the game is kept for the next desktop start.
    const std::string kept = c.enters && std::string(c.enters) == "game" ? "game" : c.remembered ? c.remembered : "";
    EXPECT_EQ(Slurp(StateFile()), kept.empty() ? "" : root + "/" + kept + "\n");
  }
  EXPECT_EQ(Slurp(root + "/empty/default.cfg"), "") << "nothing is written where the game is not";
}

TEST_F(GameDir, TheStateLiesUnderXdgStateHomeWhenThatIsAbsolute) {
  const struct {
    const char *xdg, *home, *file;
  } cases[] = {
      {"/s", "/h", "/s/gorxsetup/gamedir"},
      {"state", "/h", "/h/.local/state/gorxsetup/gamedir"}, // relative: ignored, as the XDG rules say
      {nullptr, "/h", "/h/.local/state/gorxsetup/gamedir"},
      {nullptr, nullptr, ""},
  };
  for (const auto &c : cases) {
    c.xdg ? setenv("XDG_STATE_HOME", c.xdg, 1) : unsetenv("XDG_STATE_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(GameDirStateFile(ReadSettings()), c.file) << (c.xdg ? c.xdg : "-");
  }
}

} // namespace
