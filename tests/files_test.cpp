// Files as players keep them: strange files where the readers look, and DOS
// names in any case.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "kit/files_fixture.h"
#include "state/modemfile.h"

namespace {

// ---- strange files where the readers look --------------------------------------

// A kind of file a player (or a mishap) may leave under a name we read.
struct Strange {
  const char *name;
  std::function<void(const std::string &, const std::string &)> make; // name, good contents
  bool nobody;                                                        // only a user without root's rights meets it
  bool readable;                                                      // the reader takes it as a file (else as missing)
};

std::vector<Strange> Kinds() {
  return {
      {"a FIFO", [](const std::string &n, const std::string &) { mkfifo(n.c_str(), 0666); }, false, false},
      {"/dev/zero", [](const std::string &n, const std::string &) { fs::create_symlink("/dev/zero", n); }, false,
       false},
      {"a directory", [](const std::string &n, const std::string &) { fs::create_directory(n); }, false, false},
      {"a dangling link", [](const std::string &n, const std::string &) { fs::create_symlink("nowhere", n); }, false,
       false},
      {"a link loop", [](const std::string &n, const std::string &) { fs::create_symlink(n, n); }, false, false},
      {"2 GB sparse",
       [](const std::string &n, const std::string &) {
         int fd = open(n.c_str(), O_WRONLY | O_CREAT, 0666);
         (void)!ftruncate(fd, off_t{2} << 30);
         close(fd);
       },
       false, true},
      {"CR-only lines",
       [](const std::string &n, const std::string &good) {
         std::string cr = good;
         cr.erase(std::remove(cr.begin(), cr.end(), '\n'), cr.end());
         Put(n, cr);
       },
       false, true},
      {"no read permission",
       [](const std::string &n, const std::string &good) {
         Put(n, good);
         chmod(n.c_str(), 0222);
       },
       true, false},
  };
}

// Every reader meets every kind: each answers at once (well within a
// second), takes what is no regular file as missing, reads the CR-only file
// as lines, and only 1 MiB of the sparse one.
TEST_F(Files, ReadersTakeStrangeFilesAtOnce) {
  struct Reader {
    const char *file;
    std::string good;
    // 0 when the reader did as it must, given whether it found a file.
    std::function<int(bool readable, bool cronly)> run;
  };
  const Reader readers[] = {
      {"default.cfg", kConfig,
       [this](bool readable, bool cronly) {
         const int got = Load();
         if (got != (readable ? 1 : 0))
           return 1;
         return cronly && (newc.m.card != 3 || curk.fire != 7) ? 2 : 0;
       }},
      {"MODEM.STR", kModemStr,
       [this](bool readable, bool cronly) {
         hl.Key(key::Space); // the key the missing file's message waits for
         int got = -1;
         Call([&] { got = ParseMOGORX(); });
         if (got != (readable ? 1 : 0))
           return 1;
         return cronly && (numModems != 2 || std::strcmp(modems[1].baud, "9600") != 0) ? 2 : 0;
       }},
      {"MODEM.NUM", kModemNum,
       [this](bool readable, bool cronly) {
         hl.Key(key::Space);
         int got = -1;
         Call([&] { got = ParseMOGORXList(); });
         if (got != (readable ? 1 : 0))
           return 1;
         return cronly && (numInList != 2 || std::strcmp(phonelist[0].number, "555-0102") != 0) ? 2 : 0;
       }},
  };
  chmod(dir.c_str(), 0777);
  for (const Reader &r : readers) {
    for (const Strange &k : Kinds()) {
      const std::string what = std::string(r.file) + " as " + k.name;
      fs::remove_all(r.file);
      k.make(r.file, r.good);
      Fresh();
      const bool cronly = std::strcmp(k.name, "CR-only lines") == 0;
      const int code = InChild(
          [&] {
            const auto start = std::chrono::steady_clock::now();
            const int done = r.run(k.readable, cronly);
            return done | (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(500) ? 4 : 0);
          },
          k.nobody, 5);
      EXPECT_EQ(code, 0) << what << " (1 wrong result, 2 wrong contents, 4 slow, 99 hung)";
      fs::remove_all(r.file);
    }
  }
}

// What a save then does to each kind under default.cfg: a file that is no
// regular file, and one that could not be read, stay as they are; a
// dangling link gets its target.
TEST_F(Files, SaveAfterReadingAStrangeFile) {
  chmod(dir.c_str(), 0777);
  for (const Strange &k : Kinds()) {
    fs::remove_all("default.cfg");
    fs::remove_all("nowhere");
    k.make("default.cfg", kConfig);
    const struct stat before = Stat("default.cfg", false);
    Fresh();
    const int code = InChild(
        [&] {
          Load();
          M_SaveDefaults();
          return Lines(Notes());
        },
        k.nobody, 5);
    const struct stat after = Stat("default.cfg", false);
    const bool dangling = std::strcmp(k.name, "a dangling link") == 0;
    const bool saved = dangling || std::strcmp(k.name, "CR-only lines") == 0;
    EXPECT_EQ(code, saved ? 0 : 1) << k.name << ": one note for a skipped save";
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << k.name;
    if (dangling) {
      EXPECT_EQ(ReadFile("nowhere").substr(0, 20), "mouse_sensitivity\t\t5") << k.name;
    }
    if (!saved) {
      EXPECT_EQ(after.st_ino, before.st_ino) << k.name;
      EXPECT_EQ(after.st_size, before.st_size) << k.name;
      EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << k.name;
    }
  }
  fs::remove_all("default.cfg");
}

// ---- DOS names -------------------------------------------------------------------

TEST_F(Files, DriveCInAnyCase) {
  const fs::path drive = dir / "drive_c";
  for (const char *spelling : {"GORXDATA/DEFAULT.CFG", "gorxdata/default.cfg", "GorxData/Default.Cfg"}) {
    for (const std::vector<std::string> &args : {std::vector<std::string>{"-cdrom"},
                                                 {"-config", "c:\\gorxdata\\default.cfg"},
                                                 {"-config", "C:\\GORXDATA\\DEFAULT.CFG"},
                                                 {"-config", "c:/GorxData/default.CFG"}}) {
      const std::string what = std::string(spelling) + " with " + args.back();
      fs::remove_all(drive);
      fs::create_directories((drive / spelling).parent_path());
      WriteFile((drive / spelling).string(), kConfig);
      Fresh();
      ASSERT_EQ(Load(args), 1) << what;
      EXPECT_EQ(curk.fire, 7) << what;
      curk.fire = 30;
      M_SaveDefaults();
      EXPECT_EQ(Lines(Notes()), 0) << what;
      EXPECT_NE(ReadFile((drive / spelling).string()).find("key_fire\t\t30\r\n"), std::string::npos) << what;
      EXPECT_EQ(std::distance(fs::directory_iterator(drive), {}), 1) << what << ": no second directory";
      EXPECT_EQ(std::distance(fs::directory_iterator((drive / spelling).parent_path()), {}), 1) << what;
    }
  }
}

TEST_F(Files, EveryPartOfAPathIsFoundInAnyCase) {
  fs::create_directories("Sub/Deeper");
  WriteFile("Sub/Deeper/MY.CFG", kConfig);
  ASSERT_EQ(Load({"-config", "sub\\deeper\\my.cfg"}), 1);
  EXPECT_EQ(curk.fire, 7);
  M_SaveDefaults();
  EXPECT_TRUE(Ours("Sub/Deeper/MY.CFG"));
  EXPECT_FALSE(Exists("sub"));
  // A name found nowhere keeps the program's spelling from there on.
  ASSERT_EQ(Load({"-config", "SUB\\new\\x.cfg"}), 0);
  fs::create_directory("Sub/new");
  M_SaveDefaults();
  EXPECT_TRUE(Ours("Sub/new/x.cfg"));
}

TEST_F(Files, AFirstSaveOnDriveCMakesTheDrive) {
  ASSERT_FALSE(Exists("drive_c"));
  ASSERT_EQ(Load({"-config", "c:\\x.cfg"}), 0);
  M_SaveDefaults();
  EXPECT_TRUE(Ours("drive_c/x.cfg"));
  // Only the drive: a directory on it is no more made than DOS made it.
  ASSERT_EQ(Load({"-config", "c:\\nodir\\x.cfg"}), 0);
  M_SaveDefaults();
  EXPECT_FALSE(Exists("drive_c/nodir"));
  EXPECT_EQ(Lines(Notes()), 1);
  // ".." stays on the drive, and "c:name" is a file in its root.
  WriteFile("outside.cfg", kConfig);
  for (const char *name : {"c:\\..\\outside.cfg", "c:outside.cfg"}) {
    std::filesystem::remove("drive_c/outside.cfg");
    ASSERT_EQ(Load({"-config", name}), 0) << name;
    M_SaveDefaults();
    EXPECT_EQ(Notes(), "") << name;
    EXPECT_TRUE(Ours("drive_c/outside.cfg")) << name;
    EXPECT_EQ(ReadFile("outside.cfg"), kConfig) << name << ": a file off the drive was rewritten";
  }
}

} // namespace
