// What a sandboxed emulator needs to see the game.
#include "platform/emulator/sandbox.h"

#include <algorithm>
#include <cstring>

namespace {

// Decides whether the emulator's command runs in a sandbox, and fits the command and the paths to
// what that sandbox sees. PlanSandbox comes first and its plan steers the other calls.
// ShowToSandbox and ShowSystemFile insert options at index 2 of the words, which is right only
// because a plan marked flatpak means the command begins with "flatpak run".
bool Within(const std::string &dir, const char *home) {
  if (!home || home[0] != '/')
    return false;
  std::string root = home;
  while (root.size() > 1 && root.back() == '/')
    root.pop_back();
  // Compared with the slash, so that "/home/ab" does not count as inside "/home/a".
  return dir == root || dir.compare(0, root.size() + 1, root + "/") == 0;
}

std::string Base(const std::string &word) {
  const size_t slash = word.rfind('/');
  return slash == std::string::npos ? word : word.substr(slash + 1);
}

} // namespace

sandboxplan_t PlanSandbox(const std::vector<std::string> &words, const char *forced) {
  sandboxplan_t plan{};
  plan.sandboxed = forced && (std::strcmp(forced, "1") == 0 || std::strcmp(forced, "yes") == 0);
  if (words.size() < 3 || Base(words[0]) != "flatpak" || words[1] != "run")
    return plan;
  // The first word without a leading dash is taken as the application; without one the plan is not
  // a Flatpak's.
  for (size_t i = 2; i < words.size(); i++) {
    if (words[i][0] != '-') {
      plan.appId = words[i];
      break;
    }
  }
  plan.flatpak = !plan.appId.empty();
  plan.sandboxed |= plan.flatpak;
  return plan;
}

bool ShowToSandbox(const sandboxplan_t &plan, const std::vector<std::string> &dirs, const char *home,
                   std::vector<std::string> &words, std::string *why) {
  if (!plan.sandboxed)
    return true;
  std::vector<std::string> shown;
  for (const std::string &dir : dirs) {
    if (dir.empty())
      continue;
    // A wrapper's options are not known, so nothing can be added for it and the directory must lie
    // in the home.
    if (!plan.flatpak) {
      if (!Within(dir, home)) {
        *why = "the sandboxed DOS emulator sees only the home, and " + dir + " is outside it";
        return false;
      }
      continue;
    }
    // Flatpak reads a ':' as the start of the access mode.
    if (dir.find(':') != std::string::npos) {
      *why = "a Flatpak cannot be shown a directory whose name holds ':': " + dir;
      return false;
    }
    shown.push_back("--filesystem=" + dir);
  }
  // After "run", before the application's id.
  words.insert(words.begin() + 2, shown.begin(), shown.end());
  return true;
}

std::string ShowSystemFile(const sandboxplan_t &plan, const std::string &path, std::vector<std::string> &words) {
  if (!plan.flatpak || path.compare(0, 5, "/usr/") != 0)
    return path;
  const std::string hostOs = "--filesystem=host-os:ro";
  // Looked for first, so a second file adds no second option. "/usr/share/a.sf2" becomes
  // "/run/host/usr/share/a.sf2".
  if (std::find(words.begin(), words.end(), hostOs) == words.end())
    words.insert(words.begin() + 2, hostOs);
  return "/run/host" + path;
}

std::string SandboxStateDir(const char *stateHome, const char *home) {
  if (stateHome && stateHome[0] == '/')
    return stateHome;
  if (home && home[0] == '/')
    return std::string(home) + "/.local/state";
  return "";
}

std::string SandboxConfigHome(const sandboxplan_t &plan, const char *home, const char *configHome) {
  if (plan.flatpak && home && home[0] == '/')
    return std::string(home) + "/.var/app/" + plan.appId + "/config";
  return configHome ? configHome : "";
}
