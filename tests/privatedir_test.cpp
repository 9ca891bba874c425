// The emulator's private directory: one of the user's own, or a fresh one
// where another user holds it, and only the configurations of emulators
// that have ended removed from it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

#include "platform/emulator/privatedir.h"
#include "platform/fdio.h"

namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path &p, const std::string &bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A process that has ended: its pid is free.
pid_t EndedPid() {
  const pid_t pid = fork();
  if (pid == 0)
    _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

class Private : public ::testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gorxprivate.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    shared = root / "tmp";
  }
  void TearDown() override { fs::remove_all(root); }
  // A shared directory as /tmp is: everyone's, sticky.
  void Shared() {
    fs::remove_all(shared);
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  }
  static bool Ours(const fs::path &dir) {
    struct stat st;
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0777) == 0700;
  }
  fs::path root, shared;
};

TEST_F(Private, ADirectoryOfOursIsFoundOrMade) {
  const fs::path usual = shared / ("gorxsetup-" + std::to_string(getuid()));
  const struct {
    const char *name;
    std::function<void()> make;
    bool nobody; // another user's: made by root
    bool usual;  // the usual directory is used, else a fresh one
  } cases[] = {
      {"none yet", [] {}, false, true},
      {"ours", [&] { mkdir(usual.c_str(), 0700); }, false, true},
      {"ours, open to others", [&] { mkdir(usual.c_str(), 0700), chmod(usual.c_str(), 0755); }, false, false},
      {"a file", [&] { WriteBytes(usual, ""); }, false, false},
      {"another user's link",
       [&] {
         fs::create_symlink(root, usual);
         EXPECT_EQ(lchown(usual.c_str(), 65534, 65534), 0);
       },
       true, false},
      {"another user's directory",
       [&] {
         mkdir(usual.c_str(), 0700);
         EXPECT_EQ(chown(usual.c_str(), 65534, 65534), 0);
       },
       true, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.nobody && geteuid() != 0) {
      std::cout << "skipped " << c.name << ": laying it out needs root\n";
      continue;
    }
    Shared();
    c.make();
    std::string dir, why;
    ASSERT_TRUE(PrivateDir(nullptr, shared.c_str(), &dir, &why)) << why;
    if (c.usual)
      EXPECT_EQ(dir, usual.string());
    else
      EXPECT_EQ(dir.rfind(usual.string() + ".", 0), 0u) << dir;
    EXPECT_TRUE(Ours(dir)) << dir;
  }
  // The runtime directory, when it is named.
  std::string dir, why;
  ASSERT_TRUE(PrivateDir(root.c_str(), shared.c_str(), &dir, &why)) << why;
  EXPECT_EQ(dir, (root / "gorxsetup").string());
  // Nowhere to make one: the line says what to do.
  const fs::path none = root / "none";
  EXPECT_FALSE(PrivateDir(nullptr, none.c_str(), &dir, &why));
  EXPECT_EQ(why, "\"" + (none / usual.filename()).string() + "\" is not one of ours, and no other could be made in \"" +
                     none.string() + "\" (No such file or directory): set XDG_RUNTIME_DIR to a directory of your own");
}

// What fresh directories earlier launches made holds is removed once its
// emulator has ended, and the directory with it, once a minute old.
TEST_F(Private, FreshDirectoriesGoOnceTheirEmulatorsHaveEnded) {
  Shared();
  const std::string own = "gorxsetup-" + std::to_string(getuid());
  const fs::path ended = shared / (own + ".ended1"), running = shared / (own + ".runnin");
  const fs::path young = shared / (own + ".young1");
  for (const fs::path &d : {ended, running, young})
    ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
  WriteBytes(ended / ("dosbox-" + std::to_string(EndedPid()) + ".conf"), "");
  WriteBytes(running / ("dosbox-" + std::to_string(getpid()) + ".conf"), "");
  // Made a minute ago, but for the one a start made just now.
  const timeval old[2] = {{FileClock() - 120, 0}, {FileClock() - 120, 0}};
  for (const fs::path &d : {ended, running})
    ASSERT_EQ(utimes(d.c_str(), old), 0);
  std::string dir, why;
  ASSERT_TRUE(PrivateDir(nullptr, shared.c_str(), &dir, &why)) << why;
  EXPECT_FALSE(fs::exists(ended));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(young));
}

// Only names of the very form a launch writes are its configurations.
TEST_F(Private, OnlyTheConfigurationsOfEndedEmulatorsAreRemoved) {
  const std::string ended = std::to_string(EndedPid()), me = std::to_string(getpid());
  enum Kind { File, Dir, Link, Nobodys };
  const struct {
    std::string name;
    Kind kind;
    bool removed;
  } cases[] = {
      {"dosbox-" + ended + ".conf", File, true},
      {"dosbox-" + me + ".conf", File, false}, // still running
      {"phonebook-" + ended + ".txt", File, true},
      {"phonebook-" + me + ".txt", File, false},
      {"phonebook-" + ended + ".conf", File, false},
      {"dosbox-" + ended + ".txt", File, false},
      {"dosbox-" + ended + ".confidential", File, false},
      {"dosbox-" + ended + ".conf.bak", File, false},
      {"dosbox-" + ended + ".con", File, false},
      {"dosbox- " + ended + ".conf", File, false},
      {"dosbox-+" + ended + ".conf", File, false},
      {"dosbox-0" + ended + ".conf", File, false},
      {"dosbox-" + ended + "0000000000.conf", File, false},
      {"dosbox-.conf", File, false},
      {"dosbox-" + ended + ".conf", Dir, false},
      {"dosbox-" + ended + ".conf", Link, false},
      {"dosbox-" + ended + ".conf", Nobodys, false},
  };
  const fs::path dir = root / "private";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.kind));
    if (c.kind == Nobodys && geteuid() != 0) {
      std::cout << "skipped another user's file: laying it out needs root\n";
      continue;
    }
    fs::remove_all(dir);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    const fs::path p = dir / c.name;
    if (c.kind == Dir)
      fs::create_directory(p);
    else if (c.kind == Link)
      fs::create_symlink(root, p);
    else
      WriteBytes(p, "[sblaster]\n");
    if (c.kind == Nobodys) {
      ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
    }
    RemoveStaleConfs(dir.string());
    EXPECT_EQ(!fs::exists(fs::symlink_status(p)), c.removed);
  }
}

} // namespace
