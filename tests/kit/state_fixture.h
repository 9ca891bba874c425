// The fixture of the state tests, with no screen: a fresh game directory,
// the setup state as at start, the settings and a command line.
#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/dospath.h"
#include "platform/platform.h"
#include "state/cmdline.h"
#include "state/default.h"
#include "state/launch.h"

class StateTest : public ::testing::Test {
protected:
  std::filesystem::path dir, oldcwd;
  commandline_t line;    // as Args last set it
  settings_t settings{}; // the environment as SetUp left it

  void SetUp() override {
    oldcwd = std::filesystem::current_path();
    char tmpl[] = "/tmp/gorxtest.XXXXXX";
    dir = mkdtemp(tmpl);
    std::filesystem::current_path(dir);
    setenv("GORX_DRIVE_C", (dir / "drive_c").c_str(), 1);
    unsetenv("BLASTER");
    unsetenv("ULTRASND");
    UseSettings();
    ResetSetupState();
    defaultfile = "default.cfg"; // as a load without -config names it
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

  // The command line the program sees: its name, then `args`.
  void Args(std::vector<std::string> args) {
    args.insert(args.begin(), "gorxsetup");
    argstore = args;
    argvs.clear();
    for (std::string &a : argstore)
      argvs.push_back(a.data());
    argvs.push_back(nullptr);
    line = ReadCommandLine(ArgCount(), ArgVector());
  }
  int ArgCount() const { return static_cast<int>(argstore.size()); }
  char **ArgVector() { return argvs.data(); }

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

private:
  std::vector<std::string> argstore;
  std::vector<char *> argvs;
};
