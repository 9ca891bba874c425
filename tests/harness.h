// Scenario fixture: a fresh game directory, the headless backend, and the
// program run from its entry with a command line.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "config.h"
#include "control.h"
#include "default.h"
#include "field.h"
#include "headless.h"
#include "keys.h"
#include "launch.h"
#include "list.h"
#include "macros.h"
#include "main.h"
#include "message.h"
#include "modem.h"
#include "modemfile.h"
#include "music.h"
#include "net.h"
#include "netplay.h"
#include "scguess.h"
#include "screen.h"
#include "screens.h"
#include "serial.h"
#include "sfx.h"
#include "summary.h"
#include "warp.h"

class Scenario : public ::testing::Test {
protected:
  enum class End { Returned, Exec, Exit, Dry };

  Headless hl;
  std::filesystem::path dir, oldcwd;
  int status = -1;

  void SetUp() override {
    oldcwd = std::filesystem::current_path();
    char tmpl[] = "/tmp/gorxtest.XXXXXX";
    dir = mkdtemp(tmpl);
    std::filesystem::current_path(dir);
    setenv("GORX_DRIVE_C", (dir / "drive_c").c_str(), 1);
    unsetenv("BLASTER");
    unsetenv("ULTRASND");
    SetBackend(&hl);
    Fresh();
  }

  void TearDown() override {
    std::filesystem::current_path(oldcwd);
    std::filesystem::remove_all(dir);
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
    myargc = static_cast<int>(argstore.size());
    myargv = argvs.data();
  }

  // The whole program, as started with `args` after its name.
  End Run(std::vector<std::string> args = {}) {
    Args(std::move(args));
    return Call([&] { SetupMain(myargc, myargv); });
  }

  // Scripts the keys, in order.
  void Press(const std::vector<uint16_t> &keys) {
    for (uint16_t k : keys)
      hl.Key(k);
  }

  // Starts over: a new script, an empty key buffer, no layer, a blank page.
  void Fresh() {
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

  // A stub program the launch can find.
  static void MakeProgram(const std::string &name) {
    WriteFile(name, "#!/bin/sh\n");
    std::filesystem::permissions(name, std::filesystem::perms::owner_all);
  }

  // Is the bar of a menu item highlighted (white on light grey)?
  static bool Lit(int col, int row) { return Headless::AttrAt(col, row) == 0x7F; }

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
