// The directory a run works in: GORX_GAME_DIR, here, or the one a desktop
// start remembers, and none at all where the game is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

#include "platform/backend.h"
#include "platform/dos/gamedir.h"
#include "platform/fdio.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/quoted.h"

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
  // The entries of the state's directory besides the kept file.
  std::vector<std::string> Others() const {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(root + "/state/gorxsetup"))
      if (e.path().filename() != "gamedir")
        names.push_back(e.path().filename());
    return names;
  }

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
      {nullptr, "empty", "moved", true, true, nullptr}, // gone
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
      std::ofstream(StateFile()) << root << "/" << c.remembered << '\0';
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
      if (c.remembered && c.desktop && !c.setting) {
        EXPECT_NE(message.find("nor in \"" + root + "/" + c.remembered + "\", where"), std::string::npos)
            << "the directory that no longer holds the game: " << message;
      }
    }
    // What held the game is kept for the next desktop start.
    const std::string kept = c.enters && std::string(c.enters) == "game" ? "game" : c.remembered ? c.remembered : "";
    EXPECT_EQ(Slurp(StateFile()), kept.empty() ? "" : root + "/" + kept + std::string(1, '\0'));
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

void Woken(int) {}

// What a player's system may hold where the kept directory is written: the
// game's directory is kept in a regular file, or, where something else is
// there, one line says so and nothing is left behind; a link planted beside
// it leads nowhere.
TEST_F(GameDir, TheKeptFileIsSavedAsEveryFileIs) {
  const std::string dir = root + "/state/gorxsetup", victim = root + "/victim";
  const struct {
    const char *name;
    std::function<void()> make;
    bool nobody;         // needs a file of another user, made by root
    bool kept;           // the game's directory is then in the kept file
    const char *note;    // the line on standard error, "" for none
    const char *remains; // besides the kept file, "" for nothing
  } cases[] = {
      {"a FIFO", [&] { mkfifo(StateFile().c_str(), 0600); }, false, false, "it is not a regular file", ""},
      {"a directory", [&] { mkdir(StateFile().c_str(), 0700); }, false, false, "it is not a regular file", ""},
      {"a link planted as the old temp file", [&] { std::filesystem::create_symlink(victim, StateFile() + ".new"); },
       false, true, "", "gamedir.new"},
      {"the old temp file left behind", [&] { std::ofstream(StateFile() + ".new") << "/old\n"; }, false, true, "", ""},
      {"a save killed a minute ago",
       [&] {
         const std::string temp = StateFile() + ".gorxsetup.k1ll3d";
         std::ofstream(temp) << "/half";
         const timeval old[2] = {{FileClock() - 120, 0}, {FileClock() - 120, 0}};
         utimes(temp.c_str(), old);
       },
       false, true, "", ""},
      {"another user's link in a shared directory",
       [&] {
         chmod(dir.c_str(), 01777);
         std::filesystem::create_symlink(victim, StateFile());
         EXPECT_EQ(lchown(StateFile().c_str(), 65534, 65534), 0);
       },
       true, false, "it is a link that another user made", ""},
  };
  Backend *was = CurrentBackend();
  Headless hl;
  SetBackend(&hl);
  // A FIFO that is opened waits for a writer: the alarm ends the wait.
  struct sigaction wake {};
  wake.sa_handler = Woken;
  sigaction(SIGALRM, &wake, nullptr);
  ASSERT_EQ(chdir((root + "/game").c_str()), 0);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.nobody && geteuid() != 0) {
      std::cout << "skipped " << c.name << ": laying it out needs root\n";
      continue;
    }
    std::filesystem::remove_all(dir);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::ofstream(victim) << "the player's own\n";
    c.make();
    hl.errors.clear();
    alarm(2);
    const auto start = std::chrono::steady_clock::now();
    std::string message;
    EXPECT_TRUE(EnterGameDir(ReadSettings(), false, false, &message)) << message;
    const auto took = std::chrono::steady_clock::now() - start;
    alarm(0);
    EXPECT_LT(took, std::chrono::seconds(1)) << "it waited";
    TellNotes();
    EXPECT_EQ(Slurp(victim), "the player's own\n");
    struct stat st;
    ASSERT_EQ(lstat(StateFile().c_str(), &st), 0);
    EXPECT_EQ(S_ISREG(st.st_mode) && Slurp(StateFile()) == root + "/game" + std::string(1, '\0'), c.kept);
    if (*c.note) {
      const std::string head = "gorxsetup: " + std::string(Shown(StateFile().c_str()).text) + " not saved: " + c.note;
      EXPECT_EQ(hl.errors.rfind(head, 0), 0u) << hl.errors;
      EXPECT_EQ(std::count(hl.errors.begin(), hl.errors.end(), '\n'), 1);
    } else {
      EXPECT_EQ(hl.errors, "");
    }
    EXPECT_EQ(Others(), *c.remains ? std::vector<std::string>{c.remains} : std::vector<std::string>{});
  }
  signal(SIGALRM, SIG_DFL);
  SetBackend(was);
}

// Any name is kept whole, a newline in it too, and a file kept by an earlier
// version (the name and a newline) is read as it was meant.
TEST_F(GameDir, TheKeptDirectoryKeepsAnyName) {
  const struct {
    const char *name;
    std::string dir; // under the root: the game's, with a sibling named as its first line
    bool oldFile;    // the kept file as earlier versions wrote it
  } cases[] = {
      {"a newline in the name", "g\nx", false},
      {"a name ending in a newline", "gx\n", false},
      {"an earlier version's file", "gx", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string game = root + "/" + c.dir;
    std::filesystem::create_directories(game);
    std::filesystem::create_directories(root + "/g");
    std::ofstream(game + "/gorx2.exe") << "MZ";
    std::ofstream(root + "/g/gorx2.exe") << "MZ";
    unlink(StateFile().c_str());
    mkdir((root + "/state/gorxsetup").c_str(), 0700);
    std::string message;
    if (c.oldFile) {
      std::ofstream(StateFile()) << game << "\n";
    } else {
      ASSERT_EQ(chdir(game.c_str()), 0);
      ASSERT_TRUE(EnterGameDir(ReadSettings(), false, false, &message)) << message;
    }
    ASSERT_EQ(chdir((root + "/empty").c_str()), 0);
    EXPECT_TRUE(EnterGameDir(ReadSettings(), true, true, &message)) << message;
    EXPECT_EQ(Cwd(), game);
    std::filesystem::remove_all(game);
  }
}

// A directory's name is shown quoted, so that the terminal takes no byte of
// it as a command.
TEST_F(GameDir, TheDirectoryLookedInIsQuoted) {
  const std::string odd = root + "/esc\x1b]2;owned\x07";
  ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
  ASSERT_EQ(chdir(odd.c_str()), 0);
  std::string message;
  EXPECT_FALSE(EnterGameDir(ReadSettings(), true, true, &message));
  EXPECT_NE(message.find("is in \"" + root + "/esc?]2;owned?\""), std::string::npos) << message;
  EXPECT_EQ(message.find_first_of("\x1b\x07"), std::string::npos);
}

} // namespace
