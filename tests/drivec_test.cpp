// Where drive C: lies, from the settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/dos/dospath.h"

namespace {

struct DriveCase {
  const char *drive, *xdg, *home; // nullptr: unset
  const char *root;               // nullptr: no drive C:
};

TEST(DriveC, RootFollowsTheSettings) {
  constexpr DriveCase kCases[] = {
      {"/games/c", "/x", "/h", "/games/c"},
      {"", "/x", "/h", "/x/gorxsetup/drive_c"},
      {nullptr, "/x", "/h", "/x/gorxsetup/drive_c"},
      // A relative XDG_DATA_HOME is to be ignored, not taken from the
      // current directory.
      {nullptr, "data", "/h", "/h/.local/share/gorxsetup/drive_c"},
      {nullptr, "", "/h", "/h/.local/share/gorxsetup/drive_c"},
      {nullptr, nullptr, "/h", "/h/.local/share/gorxsetup/drive_c"},
      {nullptr, "data", nullptr, nullptr},
  };
  for (const DriveCase &c : kCases) {
    settings_t s{};
    s.drivec = c.drive;
    s.dataHome = c.xdg;
    s.home = c.home;
    char root[256];
    bool ok = DriveCRoot(s, root, sizeof root);
    SCOPED_TRACE(std::string(c.drive ? c.drive : "-") + " " + (c.xdg ? c.xdg : "-") + " " + (c.home ? c.home : "-"));
    EXPECT_EQ(ok, c.root != nullptr);
    if (ok && c.root) {
      EXPECT_STREQ(root, c.root);
    }
  }
}

// DOS names on drive C: as DOS resolves them: ".." stays at the drive's
// root, "c:name" is the file in its root (its current directory, which
// nothing changes).  Names without a drive keep their ".." for the host.
TEST(DriveC, DosNamesToHostPaths) {
  settings_t s{};
  s.drivec = "/d";
  UseDriveC(s);
  struct Case {
    const char *dos, *host; // nullptr: no host path
  };
  constexpr Case kCases[] = {
      {"c:\\gorxdata\\default.cfg", "/d/gorxdata/default.cfg"},
      {"C:/GORXDATA/x", "/d/GORXDATA/x"},
      {"c:\\..\\outside.cfg", "/d/outside.cfg"},
      {"c:\\a\\..\\..\\..\\b", "/d/b"},
      {"c:\\a\\.\\b\\..\\c", "/d/a/c"},
      {"c:x.cfg", "/d/x.cfg"},
      {"c:..\\x.cfg", "/d/x.cfg"},
      {"c:\\", "/d/"},
      {"c:", "/d/"},
      {"c:\\gorxdata\\", "/d/gorxdata/"},
      {"d:\\x", nullptr},
      {"..\\default.cfg", "../default.cfg"},
      {"sub\\x.cfg", "sub/x.cfg"},
  };
  for (const Case &c : kCases) {
    char host[256];
    const bool ok = DosToHostPath(c.dos, host, sizeof host);
    EXPECT_EQ(ok, c.host != nullptr) << c.dos;
    if (ok && c.host) {
      EXPECT_STREQ(host, c.host) << c.dos;
    }
  }
  UseDriveC(ReadSettings());
}

} // namespace
