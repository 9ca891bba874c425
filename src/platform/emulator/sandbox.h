// A DOS emulator run in a sandbox (a Flatpak, or a wrapper that makes one):
// it inherits no descriptor, has a /tmp and a runtime directory of its
// own, and sees the player's home.  What it is handed must be named by
// paths it sees.
#pragma once

#include <string>
#include <vector>

struct sandboxplan_t {
  bool sandboxed;
  // `flatpak run [OPTION...] APPID [ARG...]`: the directories it is to see
  // are named with --filesystem= before its application.
  bool flatpak;
  std::string appId;
};

// The plan for the emulator's command `words`; `forced` is
// GORX_DOSBOX_SANDBOX ("1" or "yes": sandboxed, whatever the command).
sandboxplan_t PlanSandbox(const std::vector<std::string> &words, const char *forced);

// The command made to show `dirs` (absolute, resolved) to the sandbox: a
// Flatpak's --filesystem= for each, or nothing where the sandbox sees them
// as the home it shares.  False, with *why, for a directory it cannot be
// shown.
bool ShowToSandbox(const sandboxplan_t &plan, const std::vector<std::string> &dirs, const char *home,
                   std::vector<std::string> &words, std::string *why);

// The name a Flatpak knows a file of the system's /usr by (/run/host/usr,
// once it is shown the host's system read-only); `path` itself elsewhere.
std::string ShowSystemFile(const sandboxplan_t &plan, const std::string &path, std::vector<std::string> &words);

// Where the configuration goes where the sandbox sees it: a directory of
// the home (XDG_STATE_HOME, else ~/.local/state), "" without a home.
std::string SandboxStateDir(const char *stateHome, const char *home);

// The home's configuration directory the engine sees in the sandbox
// (a Flatpak's own, ~/.var/app/APPID/config), `configHome` elsewhere.
std::string SandboxConfigHome(const sandboxplan_t &plan, const char *home, const char *configHome);
