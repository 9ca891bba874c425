// Fuzz target: the settings record from the environment, and what reads
// its fields: the display chosen, drive C:, the kept directory's file, the
// emulator's session with the links, the dial string's port.  The input is
// the values in the table's order, each ended by a NUL (a value missing is
// not set).
#include "common.h"
#include "platform/display.h"
#include "platform/dos/dospath.h"
#include "platform/dos/gamedir.h"
#include "platform/emulator/dosbox.h"
#include "state/dialbook.h"

#include <climits>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // putenv keeps these very strings: each is unset before it goes.
  static std::vector<std::string> vars(static_cast<size_t>(kSettingCount) + 3);
  const char *const links[] = {"GORX_IPX", "GORX_SERIAL", "GORX_MODEM_PORT"};
  const auto name = [&](size_t i) {
    return i < static_cast<size_t>(kSettingCount) ? kSettingNames[i].name : links[i - kSettingCount];
  };
  for (size_t i = 0; i < vars.size(); i++)
    unsetenv(name(i));
  size_t at = 0;
  for (size_t i = 0; i < vars.size(); i++) {
    const uint8_t *nul = at < size ? static_cast<const uint8_t *>(memchr(data + at, 0, size - at)) : nullptr;
    if (!nul)
      break;
    vars[i] = std::string(name(i)) + "=" +
              std::string(reinterpret_cast<const char *>(data + at), static_cast<size_t>(nul - data) - at);
    putenv(vars[i].data());
    at = static_cast<size_t>(nul - data) + 1;
  }
  const settings_t s = ReadSettings();
  (void)ChooseDisplay(s);
  char root[PATH_MAX];
  if (DriveCRoot(s, root, sizeof root))
    FUZZ_CHECK(memchr(root, 0, sizeof root));
  const std::string kept = GameDirStateFile(s);
  FUZZ_CHECK(kept.empty() || kept[0] == '/');
  // Every device and link on: each setting of a link is read.
  dosmachine_t pc{};
  pc.cdrom = true;
  pc.sb = {SB_16, 0x220, 5, 1};
  pc.mpuport = 0x330;
  pc.com[0] = COM_MODEM;
  pc.com[1] = COM_CABLE;
  pc.ipx = true;
  const char *const argv[] = {"gorx2.exe", nullptr};
  for (int dialect = 0; dialect < DIALECT_COUNT; dialect++) {
    dossession_t session;
    if (DosboxSession(Engine(static_cast<dialect_t>(dialect)), pc, s.links, {"/games/gorx", "/drive_c", "/run/mark"},
                      "GORX2.EXE", argv, session)) {
      // Nothing of a setting reaches the emulator's files but a line's own.
      for (unsigned char c : session.conf)
        FUZZ_CHECK(c == '\n' || (c >= ' ' && c < 0x7F));
      for (const std::string &command : session.commands)
        for (unsigned char c : command)
          FUZZ_CHECK(c >= ' ' && c < 0x7F);
    } else {
      FUZZ_CHECK(!session.error.empty());
    }
  }
  (void)DialString("555-0101", s.links.modemport);
  return 0;
}
