// Scenario fixture: a fresh game directory, the headless backend, and the
// program run from its entry with a command line.
#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dos/dospath.h"
#include "dialogs/bindings.h"
#include "dialogs/controllertype.h"
#include "state/default.h"
#include "ui/field.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "state/launch.h"
#include "ui/list.h"
#include "dialogs/macros.h"
#include "shell/main.h"
#include "ui/message.h"
#include "dialogs/modem.h"
#include "state/modemfile.h"
#include "dialogs/music.h"
#include "dialogs/net.h"
#include "dialogs/netplay.h"
#include "state/scguess.h"
#include "ui/screen.h"
#include "ui/registry.h"
#include "dialogs/serial.h"
#include "dialogs/sfx.h"
#include "ui/summary.h"
#include "dialogs/warp.h"

// Key scripts, built as Keys{key::Enter} + Downs(3) + Typing("abc").
using Keys = std::vector<uint16_t>;
inline Keys operator+(Keys a, const Keys &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline Keys Times(uint16_t word, int n) { return Keys(static_cast<size_t>(n), word); }
inline Keys Downs(int n) { return Times(key::Down, n); }
// The key words of characters typed on the US layout.
inline Keys Typing(const char *text) {
  Keys k;
  for (const char *p = text; *p; p++)
    k.push_back(KeyWordForChar(static_cast<uint8_t>(*p)));
  return k;
}

class Scenario : public ::testing::Test {
protected:
  enum class End { Returned, Exec, Exit, Dry };

  Headless hl;
  std::filesystem::path dir, oldcwd;
  commandline_t line;   // as Args last set it
  settings_t settings{}; // the environment as SetUp left it
  int status = -1;

  void SetUp() override {
    oldcwd = std::filesystem::current_path();
    char tmpl[] = "/tmp/gorxtest.XXXXXX";
    dir = mkdtemp(tmpl);
    std::filesystem::current_path(dir);
    setenv("GORX_DRIVE_C", (dir / "drive_c").c_str(), 1);
    unsetenv("BLASTER");
    unsetenv("ULTRASND");
    UseSettings();
    SetBackend(&hl);
    ResetProgram();
    Fresh();
  }

  void TearDown() override {
    std::filesystem::current_path(oldcwd);
    std::filesystem::remove_all(dir);
  }

  // The environment read again, after a test changed it.
  void UseSettings() {
    settings = ReadSettings();
    UseDriveC(settings);
  }

  // Runs `body` until it returns or the program ends or waits past the script.
  End Call(const std::function<void()> &body) {
    try {
      body();
      return End::Returned;
    } catch (const HeadlessEnd &e) {
      status = e.status;
      return e.exec ? End::Exec : End::Exit;
    } catch (const HeadlessDry &) {
      return End::Dry;
    }
  }

  // The command line the program sees: its name, then `args`.
  void Args(std::vector<std::string> args) {
    args.insert(args.begin(), "gorxsetup");
    argstore = args;
    argvs.clear();
    for (std::string &a : argstore)
      argvs.push_back(a.data());
    argvs.push_back(nullptr);
    line = ReadCommandLine(static_cast<int>(argstore.size()), argvs.data());
  }

  // The whole program, as started with `args` after its name.
  End Run(std::vector<std::string> args = {}) {
    Args(std::move(args));
    UseSettings(); // as the entry reads them, with what the test set
    // As the entry does: the notes once the program is done.
    return Call([&] {
      SetupMain(static_cast<int>(argstore.size()), argvs.data(), settings);
      TellNotes();
    });
  }

  // As the main menu does with what a dialog chose: starts it (never
  // returning then); -1 when nothing was chosen.
  int Started(const launch_t &chosen) {
    if (chosen.game != GAME_NONE) {
      UseSettings();
      RunPlan(PlanOf(chosen, line, settings), settings);
    }
    return -1;
  }

  // Scripts the keys, in order.
  void Press(const std::vector<uint16_t> &keys) {
    for (uint16_t k : keys)
      hl.Key(k);
  }

  // The state a run starts with: every menu on its start row, the
  // multiplayer records and the warp toggles cleared, the configuration
  // file default.cfg.
  static void ResetProgram() {
    menus = kMenusAtStart;
    info = netinfo = net_t{};
    sinfo = serialinfo = minfo = modeminfo = serial_t{};
    nomonsters = respawn = deathmatch2 = 0;
    defaultfile = "default.cfg";
  }

  // Starts over: a new script, an empty key buffer, no layer, a blank page.
  void Fresh() {
    TellNotes(); // none left from an earlier run
    hl = Headless();
    KeyFlush();
    layer = 0;
    std::memset(textpage, 0, sizeof textpage);
  }

  static void WriteFile(const std::string &name, const std::string &bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  static std::string ReadFile(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  static bool Exists(const std::string &name) { return std::filesystem::exists(name); }

  // Runs `body` in a child process and gives its exit status: 98 when it
  // could not give up root, 99 when it took longer than `seconds` (it is
  // then killed).  `nobody`: the child has no rights beyond the files' mode
  // bits, as nobody when the tests run as root, whom permissions stop
  // nowhere.
  static int InChild(const std::function<int()> &body, bool nobody, unsigned seconds = 10) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      int code = 98;
      if (!nobody || geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0)) {
        alarm(seconds);
        code = body();
      }
      std::fflush(nullptr);
      _exit(code);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    if (WIFSIGNALED(st) && WTERMSIG(st) == SIGALRM)
      return 99;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }

  // A stub program the launch can find.
  static void MakeProgram(const std::string &name) {
    WriteFile(name, "#!/bin/sh\n");
    std::filesystem::permissions(name, std::filesystem::perms::owner_all);
  }

  // Is the bar of a menu item highlighted (white on light grey)?
  static bool Lit(int col, int row) { return Headless::AttrAt(col, row) == 0x7F; }

  // Is the radio at x, y marked (the bullet, code 7), in white on blue?
  static bool Marked(int x, int y) { return textpage[(y * 80 + x) * 2] == 7 && Headless::AttrAt(x, y) == 0x1F; }
  // A radio group as drawn: marked on the radio of value `chosen` alone.
  static void ExpectRadios(const radio_t *radios, size_t amount, int chosen, const char *what) {
    for (size_t i = 0; i < amount; i++)
      EXPECT_EQ(Marked(radios[i].x, radios[i].y), radios[i].value == chosen)
          << what << " radio of value " << radios[i].value << " at " << radios[i].x << "," << radios[i].y;
  }
  template <size_t N> static void ExpectRadios(const radio_t (&radios)[N], int chosen, const char *what) {
    ExpectRadios(radios, N, chosen, what);
  }

  // The text of a screen row, trailing blanks cut.
  static std::string Text(int row, int col = 0, int width = 80) {
    std::string s = Headless::Row(row, col, width);
    while (!s.empty() && s.back() == ' ')
      s.pop_back();
    return s;
  }

private:
  std::vector<std::string> argstore;
  std::vector<char *> argvs;
};
