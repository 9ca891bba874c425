// The targets a save meets: links, devices, files of other owners, ACLs and
// attributes, binaries, the temp files of killed saves.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "dialogs/modem.h"
#include "kit/files_fixture.h"
#include "platform/fdio.h"
#include "state/modemfile.h"

namespace {

// ---- the targets a save meets --------------------------------------------------

struct Target {
  const char *name;
  // Empty means the case is about default.cfg; otherwise the test takes args[1], the name after
  // -config, as the file to look at.
  std::vector<std::string> args;
  // Runs as root in an empty directory of mode 0777, before the listing is taken, so all it
  // creates counts as already there.
  std::function<void()> make;
  // Handed to InChild: the save then runs as the other user, while make and check stay with root.
  bool nobody;
  bool saved;                         // else left as it was, with one note
  std::function<std::string()> check; // what is wrong afterwards, "" when nothing
  // Looked for as a part of the notes, so a case may give just the beginning; an empty text is
  // found in anything and checks nothing.
  std::string why = "";               // what the note says
  // Taken out of the expected listing before the save, so the case fails if the file is still
  // there afterwards.
  std::string gone = "";              // a file the save removes beside it
  std::function<std::string()> lacks; // why the case cannot be laid out here, "" when it can
};

// What a file carries besides its bytes: mode, owner, ACL and the
// extended attribute user.note.
std::string Attributes(const std::string &name) {
  // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type.
  const struct stat st = Stat(name);
  char note[64] = "";
  // The value comes back without a closing NUL, so the string is built from the returned length; a
  // negative length, no such attribute, is written as "-".
  const ssize_t n = getxattr(name.c_str(), "user.note", note, sizeof note - 1);
  std::string out = std::to_string(st.st_mode & 07777) + " " + std::to_string(st.st_uid) + ":" +
                    std::to_string(st.st_gid) + " note=" + (n >= 0 ? std::string(note, static_cast<size_t>(n)) : "-");
  // Error output is merged in, so a getfacl that fails changes the string instead of leaving the
  // ACL out unnoticed. The name stands between single quotes and must not hold one itself.
  if (FILE *acl = popen(("getfacl -cp '" + name + "' 2>&1").c_str(), "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, acl))
      out += " " + std::string(line, std::strcspn(line, "\n"));
    pclose(acl);
  }
  return out;
}

// The ACL of the report on default.cfg, an extended attribute beside it; ""
// once laid out, else why it cannot be here.
std::string LayAcl() {
  // The file has to exist before the ACL and the attribute can be put on it. Each step that fails
  // returns its own reason, which ends up in the skip message.
  Put("default.cfg", kConfig);
  if (std::system("command -v setfacl >/dev/null") != 0)
    return "setfacl is not installed (Debian package acl)";
  if (std::system("setfacl -m u:nobody:rw,g::r,m::rw,o::r default.cfg 2>/dev/null") != 0)
    return "the file system under the test directory takes no ACL";
  // Four bytes, without the closing NUL; flag 0 creates the attribute or replaces one that is
  // there.
  if (setxattr("default.cfg", "user.note", "kept", 4, 0) != 0)
    return "the file system under the test directory takes no user extended attribute";
  return "";
}

// A file of 70 KiB, more than a rewrite in place once kept.
std::string Padded() {
  std::string text = kConfig;
  // Whole lines are added until 71680 bytes are reached, so the text ends on a line end and may
  // run over by part of a line.
  while (text.size() < 70 * 1024)
    text += "; a comment of the player's, kept by no save but read whole\r\n";
  return text;
}

// A temp file as a killed save leaves it, `age` seconds old.
void Leave(const std::string &name, int age, uid_t owner = 0) {
  // Written first, because writing sets the modification time to now; the age is set after it. The
  // later chown changes neither of the two times set here.
  Put(name, "half a save");
  const timespec when[2] = {{FileClock() - age, 0}, {FileClock() - age, 0}};
  utimensat(AT_FDCWD, name.c_str(), when, 0);
  EXPECT_EQ(chown(name.c_str(), owner, owner), 0);
}

// The lambdas outlive this call, so what they use is static and needs no capture. veryLong can be
// a plain local, since it is only copied into strings of the table.
std::vector<Target> Targets() {
  // 254 bytes with the extension, where Linux file systems commonly allow 255: a temp name made by
  // adding a suffix to this one would be too long.
  static const std::string longName = std::string(250, 'L') + ".cfg";
  // The literal is split after \x7f because the E that follows is a hex digit and would be read
  // into the escape. The length 7 covers the byte 0x7F, "ELF" and three more; then come 64 NULs
  // and a line that looks like a key and its value.
  static const std::string foreign = std::string("\x7f"
                                                 "ELF\x02\x01\x01",
                                                 7) +
                                     std::string(64, '\0') + "usage: x\n";
  static const std::string padded = Padded();
  // The semicolons alone are 100 bytes more than 1 MiB, so the file is over the cap whatever the
  // length of kConfig.
  static const std::string overCap = kConfig + std::string((1 << 20) + 100, ';');
  // Lays the file out once, before the first case, to record what its attributes look like, and
  // removes it again. It stays empty where the layout fails; the cases that compare with it are
  // then skipped through their lacks.
  static const std::string acl = [] {
    const std::string why = LayAcl();
    const std::string attrs = Attributes("default.cfg");
    std::filesystem::remove("default.cfg");
    return why.empty() ? attrs : "";
  }();
  // The ACL and the attribute as they were laid out, or what they became.
  static const auto aclKept = [] {
    const std::string now = Attributes("default.cfg");
    return now == acl ? "" : "now " + now + ", was " + acl;
  };
  // Shared by two lambdas of one case: make opens and locks the file, check closes it. It has to
  // stay open across the save, as closing it would drop the lock.
  static int lock = -1; // the save of another run, still under way
  // 311 characters, longer than a note shows. The 160 that are kept are "nodir/", the 150 N's, the
  // slash and three more N's, followed by the ellipsis.
  const std::string veryLong = "nodir/" + std::string(150, 'N') + "/" + std::string(150, 'N') + ".cfg";
  return {
      {"a file with an ACL and an extended attribute, saved by root",
       {},
       [] { LayAcl(); },
       false,
       true,
       aclKept,
       "",
       "",
       [] { return LayAcl(); }},
      {"a file with an ACL, saved by the user the ACL lets write",
       {},
       [] { LayAcl(); },
       true,
       true,
       aclKept,
       "",
       "",
       [] { return LayAcl(); }},
      {"a read-only file, saved by root",
       {},
       [] {
         Put("default.cfg", kConfig);
         // Mode bits do not stop root from writing, so the refusal has to come from a look at the
         // mode and not from a failed open.
         chmod("default.cfg", 0444);
       },
       false,
       false,
       [] { return (Stat("default.cfg").st_mode & 07777) == 0444 ? "" : "mode changed"; },
       "\"default.cfg\" not saved: it is read-only: make it writable (chmod u+w) to save it"},
      {"a file over the read cap",
       {},
       [] { Put("default.cfg", overCap); },
       false,
       false,
       [] { return Contents("default.cfg") == overCap ? "" : "the unread tail was lost"; },
       "\"default.cfg\" not saved: it is larger than 1 MiB, more than is read of it"},
      {"a hard link of 70 KiB, rewritten in place",
       {},
       [] {
         // Replacing default.cfg by a new file would leave other.cfg with the old text and a link
         // count of 1. The new text under the other name and a count of 2 show that the bytes went
         // into the same file.
         Put("default.cfg", padded);
         fs::create_hard_link("default.cfg", "other.cfg");
       },
       false,
       true,
       [] { return Ours("other.cfg") && Stat("other.cfg").st_nlink == 2 ? "" : "the link was broken"; }},
      {"a NUL inside a key",
       {},
       [] { Put("default.cfg", std::string("key_use 57\r\nusegamma\0junk 7\r\n", 29)); },
       false,
       false,
       [] { return ""; },
       "\"default.cfg\" not saved: it holds NUL bytes, so it is no configuration file"},
      // Past the first 4 KiB a NUL is no sign of a binary, and the key it
      // cuts is still no key.
      {"a NUL inside a key, far into the file",
       {},
       [] { Put("default.cfg", "key_use 57\r\n" + std::string(5000, ' ') + std::string("usegamma\0junk 7\r\n", 17)); },
       false,
       true,
       [] {
         // The NUL lies at offset 5020: 12 bytes of the first line, 5000 blanks and the 8 letters
         // of usegamma. The file is saved, but with usegamma at 0 and not at the 7 that follows
         // the cut key.
         return Contents("default.cfg").find("usegamma\t\t0\r\n") != std::string::npos ? "" : "the key was taken";
       }},
      {"a game binary with a key after a NUL",
       {"-config", "gorx2.exe"},
       [] { Put("gorx2.exe", std::string("MZ\x90\0\x03\0\nmouse_sensitivity\0 7\nkey_fire 9\n", 39)); },
       false,
       false,
       [] { return Contents("gorx2.exe").rfind("MZ", 0) == 0 ? "" : "the binary was overwritten"; },
       "\"gorx2.exe\" not saved: it holds NUL bytes"},
      {"another user's link to a directory in a sticky directory",
       {"-config", "sub/default.cfg"},
       [] {
         fs::create_directory("rootdir");
         Put("rootdir/default.cfg", kConfig);
         fs::create_directory_symlink("rootdir", "sub");
         // lchown changes the link itself; chown would follow it and give rootdir away instead.
         EXPECT_EQ(lchown("sub", 65534, 65534), 0);
         // The sticky bit is what sets this case up: with the plain 0777 of the loop, the
         // directory would not be the sticky one that the case is named for.
         chmod(".", 01777);
       },
       false,
       false,
       [] { return Contents("rootdir/default.cfg") == kConfig ? "" : "the file behind the link was replaced"; },
       "\"sub/default.cfg\" not saved: it is a link that another user made in a directory others may write"},
      {"the directory owner's link to a directory in a sticky directory",
       {"-config", "sub/default.cfg"},
       [] {
         // Root makes both the working directory and the link, so their owners are the same. That
         // is the one difference from the case before, and here the save goes through.
         fs::create_directory("rootdir");
         Put("rootdir/default.cfg", kConfig);
         fs::create_directory_symlink("rootdir", "sub");
         chmod(".", 01777);
       },
       false,
       true,
       [] { return Ours("rootdir/default.cfg") ? "" : "not saved through it"; }},
      {"temp files that killed saves left",
       {},
       [] {
         Put("default.cfg", kConfig);
         // Only this one may go: it has the temp name, is 120 seconds old, belongs to the user who
         // saves and is not locked. Each of the others fails exactly one of these conditions.
         Leave("default.cfg.gorxsetup.k1ll3d", 120);
         Leave("default.cfg.gorxsetup.fresh0", 0);          // a save that may still run
         Leave("default.cfg.gorxsetup.n0b0dy", 120, 65534); // another user's
         Leave("default.cfg.gorxsetup.l0ck3d", 120);
         Leave("default.cfg.backup", 120); // the player's own
         // Opened after Leave has set the times; reading rights are enough for flock. The lock
         // belongs to this open file, so another open of the same name finds it taken, also from a
         // child process.
         lock = open("default.cfg.gorxsetup.l0ck3d", O_RDONLY);
         flock(lock, LOCK_EX);
       },
       false,
       true,
       [] {
         // Gives up the lock and the descriptor before the next case begins.
         close(lock);
         return fs::exists("default.cfg.gorxsetup.fresh0") && fs::exists("default.cfg.gorxsetup.n0b0dy") &&
                        fs::exists("default.cfg.gorxsetup.l0ck3d") && fs::exists("default.cfg.backup")
                    ? ""
                    : "a file that was no stale temp file was removed";
       },
       "",
       "default.cfg.gorxsetup.k1ll3d"},
      {"an empty name",
       {"-config", ""},
       [] {},
       false,
       false,
       [] { return ""; },
       "gorxsetup: \"\" not saved: no file name was given"},
      {"a long name in a missing directory",
       {"-config", veryLong},
       [] {},
       false,
       false,
       [] { return ""; },
       "gorxsetup: \"" + veryLong.substr(0, 160) + "…\" not saved: its directory does not exist"},
      {"a device node",
       {},
       [] { mknod("default.cfg", S_IFCHR | 0666, makedev(1, 3)); },
       false,
       false,
       [] { return S_ISCHR(Stat("default.cfg", false).st_mode) ? "" : "the node was replaced"; },
       "\"default.cfg\" not saved: it is not a regular file"},
      // A node of our own stands for /dev/null: a save that went wrong here
      // would otherwise replace the machine's device.
      {"a link to a device",
       {},
       [] {
         mknod("null", S_IFCHR | 0666, makedev(1, 3));
         // An absolute target, so the link leads to the node of this directory from wherever it is
         // followed.
         fs::create_symlink(fs::absolute("null"), "default.cfg");
       },
       false,
       false,
       [] {
         // Both halves are needed: a save could replace the link and leave the device alone, or
         // follow the link and put a regular file in the device's place.
         return S_ISCHR(Stat("null", false).st_mode) && fs::is_symlink("default.cfg") ? "" : "the device was replaced";
       }},
      {"a foreign binary",
       {"-config", "gorx2.exe"},
       [] { Put("gorx2.exe", foreign); },
       false,
       false,
       [] { return Contents("gorx2.exe") == foreign ? "" : "the binary was overwritten"; },
       "\"gorx2.exe\" not saved: it holds NUL bytes"},
      // The kernel's own file that fails every read with EIO.
      {"a file that fails to read",
       {"-config", "/proc/self/mem"},
       [] {},
       false,
       false,
       [] { return ""; },
       "\"/proc/self/mem\" not saved: it could not be read"},
      {"a text file without keys",
       {"-config", "notes.txt"},
       [] { Put("notes.txt", "milk\r\neggs\r\n"); },
       false,
       false,
       [] { return Contents("notes.txt") == "milk\r\neggs\r\n" ? "" : "the text was overwritten"; },
       "\"notes.txt\" not saved: no setting was found in it"},
      {"a hard link",
       {},
       [] {
         Put("default.cfg", kConfig);
         fs::create_hard_link("default.cfg", "other.cfg");
       },
       false,
       true,
       [] {
         // The same inode under both names proves the rewrite in place; a new file renamed over
         // default.cfg would have an inode of its own.
         return Ours("other.cfg") && Stat("other.cfg").st_ino == Stat("default.cfg").st_ino ? ""
                                                                                            : "the link was broken";
       }},
      {"a file of another user, saved by root",
       {},
       [] {
         Put("default.cfg", kConfig);
         EXPECT_EQ(chown("default.cfg", 65534, 65534), 0);
         chmod("default.cfg", 0640);
       },
       false,
       true,
       [] {
         // A new file made by root would belong to root, so a save that replaces the file has to
         // give it back its owner, group and mode.
         const struct stat st = Stat("default.cfg");
         return st.st_uid == 65534 && st.st_gid == 65534 && (st.st_mode & 07777) == 0640 ? "" : "owner or mode lost";
       }},
      {"root's file, saved by another user",
       {},
       [] {
         Put("default.cfg", kConfig);
         chmod("default.cfg", 0666);
       },
       true,
       true,
       [] {
         const struct stat st = Stat("default.cfg");
         // An ordinary user cannot give a file to root. Owner 0 after the save therefore means
         // that the old file was written into and not replaced.
         return st.st_uid == 0 && (st.st_mode & 07777) == 0666 ? "" : "owner or mode lost";
       }},
      {"a read-only directory",
       {},
       [] {
         Put("default.cfg", kConfig);
         chmod("default.cfg", 0666);
         // Without write permission on the directory the other user can create no temp file in it;
         // the save has to go into the existing file, whose mode 0666 allows that.
         chmod(".", 0555);
       },
       true,
       true,
       [] { return ""; }},
      {"a name of 250 characters",
       {"-config", longName},
       [] { Put(longName, kConfig); },
       false,
       true,
       [] { return Ours(longName) ? "" : "not saved"; }},
      {"another user's link in a sticky directory",
       {},
       [] {
         Put("victim", kConfig);
         fs::create_symlink("victim", "default.cfg");
         // Owner 65534 is neither the user who saves nor the owner of the directory, which is what
         // makes the link another user's.
         EXPECT_EQ(lchown("default.cfg", 65534, 65534), 0);
         chmod(".", 01777);
       },
       false,
       false,
       [] { return Contents("victim") == kConfig ? "" : "the link's target was replaced"; },
       "\"default.cfg\" not saved: it is a link that another user made in a directory others may write"},
      {"the directory owner's link in a sticky directory",
       {},
       [] {
         Put("victim", kConfig);
         // The link stays root's, like the directory. The check wants the new text in victim and
         // default.cfg still a link, so the save must write through the link and not over it.
         fs::create_symlink("victim", "default.cfg");
         chmod(".", 01777);
       },
       false,
       true,
       [] { return Ours("victim") && fs::is_symlink("default.cfg") ? "" : "not saved through it"; }},
  };
}

// Each case gets a new directory, is laid out by root, saved in a child, and then judged by the
// number of notes, the listing, its own check and the bytes of the file. A case that cannot be
// laid out is remembered, and the rest still run.
TEST_F(Files, SaveTargets) {
  if (geteuid() != 0)
    GTEST_SKIP() << "laying the targets out needs root (device nodes, other users' files)";
  std::string skipped; // the cases this machine cannot lay out, and why
  for (const Target &t : Targets()) {
    fs::remove_all(dir);
    fs::create_directory(dir);
    // The directory just removed was the working directory, so the new one of the same name has to
    // be entered again before relative names work.
    fs::current_path(dir);
    // create_directory is subject to the umask; this makes sure that the other user may create
    // files here too.
    chmod(".", 0777);
    if (const std::string lacks = t.lacks ? t.lacks() : ""; !lacks.empty()) {
      skipped += std::string("; ") + t.name + ": " + lacks;
      continue;
    }
    fs::remove_all("default.cfg"); // what the check laid out
    t.make();
    const std::string file = t.args.empty() ? "default.cfg" : t.args[1];
    // A device or a missing file gives "" and is not read.
    const std::string old = fs::is_regular_file(file) ? Contents(file) : "";
    // A set, because a directory is listed in no fixed order and the two listings are compared as
    // a whole.
    auto listing = [] {
      std::set<std::string> names;
      for (const auto &e : fs::directory_iterator("."))
        names.insert(e.path().filename().string());
      return names;
    };
    auto files = listing();
    // With an empty gone this removes nothing, as no entry has an empty name.
    files.erase(t.gone);
    Fresh();
    // The child hands back one number: the count of note lines, or 9 when the expected text is not
    // among them. A saved case should give 0, a refused one 1, so 9 fails either way.
    const int notes = InChild(
        [&] {
          Load(t.args);
          M_SaveDefaults();
          const std::string said = Notes();
          return said.find(t.why) == std::string::npos ? 9 : Lines(said);
        },
        t.nobody);
    // Undoes the 0555 or 01777 that some cases set.
    chmod(".", 0777);
    ASSERT_NE(notes, 98) << t.name;
    EXPECT_EQ(notes, t.saved ? 0 : 1) << t.name << ": one note for a skipped save (9: not saying " << t.why << ")";
    if (notes == 9) // the note itself, to tell a changed text
      InChild(
          [&] {
            // The first run brought back only a number, so the load and the save are done again to
            // print the text.
            Load(t.args);
            M_SaveDefaults();
            std::printf("said: %s", Notes().c_str());
            return 0;
          },
          t.nobody);
    // Catches both a temp file left behind and a neighbour that was wrongly removed.
    EXPECT_EQ(listing(), files) << t.name << ": nothing left beside it";
    EXPECT_EQ(t.check(), "") << t.name;
    // is_regular_file follows links, hence the separate test for one; what lies behind a link is
    // left to the case's own check.
    if (t.saved && fs::is_regular_file(file) && !fs::is_symlink(file)) {
      EXPECT_TRUE(Ours(file)) << t.name;
    }
    if (!t.saved && fs::is_regular_file(file)) {
      // A refused save must leave every byte as it was, also where the case's check looks at less
      // or at nothing.
      EXPECT_EQ(Contents(file), old) << t.name;
    }
  }
  // The others ran; ctest counts the test as skipped, unless one failed.
  if (!skipped.empty())
    GTEST_SKIP() << "not laid out here" << skipped;
}

// MODEM.CFG goes through the same save.
TEST_F(Files, ModemCfgTargets) {
  if (geteuid() != 0)
    GTEST_SKIP() << "laying the targets out needs root (device nodes, other users' links)";
  // What MODEM.CFG must hold once Zeta is chosen: the three strings, the name from the list and an
  // empty line, with CR LF ends.
  const char kZeta[] = "AT&F\r\nATH0\r\n9600\r\nZeta 9600\r\n\r\n";
  struct Case {
    const char *name;
    std::function<void()> make;
    bool saved;
    std::function<bool()> holds;
  };
  const Case cases[] = {
      {"a device node", [] { mknod("MODEM.CFG", S_IFCHR | 0666, makedev(1, 3)); }, false,
       [] { return S_ISCHR(Stat("MODEM.CFG", false).st_mode); }},
      {"a hard link",
       [] {
         Put("MODEM.CFG", "old\r\n");
         // The check reads the second name, which shows the new text only if the save wrote into
         // the shared file.
         fs::create_hard_link("MODEM.CFG", "modem.bak");
       },
       true, [&] { return Contents("modem.bak") == kZeta; }},
      {"another user's link in a sticky directory",
       [] {
         Put("victim", "old\r\n");
         // The link is given away but victim remains root's; a save that followed the link would
         // change victim, which the check reads.
         fs::create_symlink("victim", "MODEM.CFG");
         EXPECT_EQ(lchown("MODEM.CFG", 65534, 65534), 0);
         chmod(".", 01777);
       },
       false, [] { return Contents("victim") == "old\r\n"; }},
  };
  for (const Case &c : cases) {
    fs::remove_all(dir);
    fs::create_directory(dir);
    fs::current_path(dir);
    // Written anew for each case, since the directory has just been emptied.
    WriteFile("MODEM.STR", kModemStr);
    c.make();
    Fresh();
    // Zeta, Enter; a refused save shows its message, a key, and the list
    // again, left with Esc.
    hl.Keys({key::Down, key::Enter, key::Space, key::Esc});
    Call([] { ChooseModem(); });
    // Takes back the sticky mode that the link case set.
    chmod(".", 0700);
    // Saved or not, the dialog must end; a refusal is told by exactly one line of notes.
    EXPECT_EQ(Lines(Notes()), c.saved ? 0 : 1) << c.name;
    EXPECT_TRUE(c.holds()) << c.name;
  }
}

} // namespace
