// The launch options, the drivers' option lists and the start of a program
// in our place.
#include "state/launch.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "state/default.h"
#include "platform/platform.h"

int16_t nomonsters, respawn, deathmatch2;

namespace {

struct driverinfo_t {
  const char *file;
  const char *arg0;
  const char *failure;
  int status;
};

// COMRIG has always been handed its own name with a trailing blank.
constexpr driverinfo_t drivers[] = {
    {"netrig.exe", "netrig.exe", "Problem EXECing NETRIG for netplay. Need to be in same directory!", 0},
    {"comrig.exe", "comrig.exe ", "Problem EXECing COMRIG for netplay. Need to be in same directory!", 1},
};

} // namespace

// ---- option lists --------------------------------------------------------

void Arg(arglist_t &list, const char *entry) {
  constexpr int capacity = sizeof list.entry / sizeof list.entry[0];
  if (list.count < capacity)
    list.entry[list.count++] = entry;
}

void ArgF(arglist_t &list, const char *fmt, ...) {
  constexpr int capacity = sizeof list.text / sizeof list.text[0];
  if (list.texts == capacity)
    return;
  char *text = list.text[list.texts++];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof list.text[0], fmt, ap);
  va_end(ap);
  Arg(list, text);
}

// ---- the launch ----------------------------------------------------------

void LaunchDriver(driver_t driver, const arglist_t &options, const commandline_t &line, pcuse_t use, int comport) {
  const driverinfo_t &d = drivers[driver];
  arglist_t all{};
  if (line.cdrom)
    Arg(all, "-cdrom");
  for (int i = 0; i < options.count; i++)
    Arg(all, options.entry[i]);
  SetVideoMode3();
  ExecProgram(d.file, d.arg0, all.entry, all.count, line.args, DescribePC(line.cdrom, use, comport));
  DosPrintf("%s", d.failure);
  DosExit(d.status);
}

void ExecProgram(const char *file, const char *arg0, const char *const *options, int noptions,
                 std::span<char *const> passon, const dosmachine_t &pc) {
  // The whole command line goes on, however long it is.
  std::vector<const char *> args;
  args.push_back(arg0);
  args.insert(args.end(), options, options + noptions);
  args.insert(args.end(), passon.begin(), passon.end());
  args.push_back(nullptr);
  DosExec(file, args.data(), pc);
}

void ArgWarp(arglist_t &list, int map) {
  if (map) {
    Arg(list, "-warp");
    ArgF(list, "%d", map);
  }
}

void ArgWarpToggles(arglist_t &list, int map, bool altdeath) {
  if (!map)
    return;
  if (nomonsters)
    Arg(list, "-nomonsters");
  if (respawn)
    Arg(list, "-respawn");
  if (deathmatch2 && altdeath)
    Arg(list, "-altdeath");
}

void ComposeComrig(arglist_t &list, const serial_t &game, int map) {
  Arg(list, "-skill");
  ArgF(list, "%d", game.skillLevel + 1);
  ArgWarp(list, map);
  if (game.deathMatch)
    Arg(list, "-deathmatch");
  ArgWarpToggles(list, map, game.deathMatch);
  ArgF(list, "-com%d", game.comport);
}
