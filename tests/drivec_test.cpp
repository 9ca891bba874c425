// Where drive C: lies, from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/dospath.h"

namespace {

struct DriveCase {
  const char *drive, *xdg, *home; // nullptr: unset
  const char *root;               // nullptr: no drive C:
};

void SetOrUnset(const char *name, const char *value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

TEST(DriveC, RootFollowsTheEnvironment) {
  const char *keep[3] = {std::getenv("GORX_DRIVE_C"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME")};
  std::string saved[3];
  for (int i = 0; i < 3; i++)
    saved[i] = keep[i] ? keep[i] : "";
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
    SetOrUnset("GORX_DRIVE_C", c.drive);
    SetOrUnset("XDG_DATA_HOME", c.xdg);
    SetOrUnset("HOME", c.home);
    char root[256];
    bool ok = DriveCRoot(root, sizeof root);
    SCOPED_TRACE(std::string(c.drive ? c.drive : "-") + " " + (c.xdg ? c.xdg : "-") + " " + (c.home ? c.home : "-"));
    EXPECT_EQ(ok, c.root != nullptr);
    if (ok && c.root) {
      EXPECT_STREQ(root, c.root);
    }
  }
  const char *names[3] = {"GORX_DRIVE_C", "XDG_DATA_HOME", "HOME"};
  for (int i = 0; i < 3; i++)
    SetOrUnset(names[i], keep[i] ? saved[i].c_str() : nullptr);
}

} // namespace
