// Fuzz target: the file that keeps the game's directory for the next
// desktop start, read by a start from the desktop in a directory without
// the game.  The input is the file's bytes.
#include "common.h"
#include "platform/dos/gamedir.h"

#include <climits>
#include <sys/stat.h>

namespace {
std::string root;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  root = fuzz::ScratchDir();
  mkdir((root + "/empty").c_str(), 0700);
  mkdir((root + "/state").c_str(), 0700);
  mkdir((root + "/state/gorxsetup").c_str(), 0700);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::InScratch here;
  fuzz::WriteBytes((root + "/state/gorxsetup/gamedir").c_str(), data, size);
  if (chdir((root + "/empty").c_str()) != 0)
    abort();
  settings_t settings{};
  const std::string state = root + "/state";
  settings.stateHome = state.c_str();
  std::string message;
  const bool entered = EnterGameDir(settings, true, true, &message);
  char cwd[PATH_MAX];
  FUZZ_CHECK(getcwd(cwd, sizeof cwd));
  // Entered only where the file says, named whole up to its end mark (a
  // NUL, or in an earlier version's file the first newline); else here,
  // with a message that holds no raw control byte.
  if (entered) {
    const uint8_t *end = static_cast<const uint8_t *>(memchr(data, 0, size));
    if (!end)
      end = static_cast<const uint8_t *>(memchr(data, '\n', size));
    const std::string named(reinterpret_cast<const char *>(data),
                            static_cast<size_t>((end ? end : data + size) - data));
    char real[PATH_MAX];
    FUZZ_CHECK(realpath(named.c_str(), real) && std::string(real) == cwd);
  } else {
    FUZZ_CHECK(std::string(cwd) == root + "/empty");
    for (unsigned char c : message)
      FUZZ_CHECK(c == '\n' || c >= ' ');
  }
  return 0;
}
