// The launch options and starting a program in our place: the warp toggles,
// the settings of a serial or modem game, the option lists of the driver
// programs and their start.
#pragma once

#include <cstdint>
#include <span>

#include "state/cmdline.h"
#include "state/pc.h"

// The level warp's toggles, carried to the game and the drivers.
extern int16_t nomonsters, respawn, deathmatch2;

// An option list for a driver: the entries in order, and room for the
// number texts formatted into it.
struct arglist_t {
  const char *entry[16];
  int16_t count;
  char text[8][12];
  int16_t texts;
};
void Arg(arglist_t &list, const char *entry);
void ArgF(arglist_t &list, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// -warp and the map, where a map was chosen.
void ArgWarp(arglist_t &list, int map);
// The level warp's toggles, which count only with a map: -nomonsters,
// -respawn, and -altdeath where `altdeath` lets it.
void ArgWarpToggles(arglist_t &list, int map, bool altdeath);

// Runs `file` in our place with entry 0 `arg0`, `options` and then the
// user's own arguments `passon`; a DOS program on the PC `pc`.  Returns when
// it could not be started.
void ExecProgram(const char *file, const char *arg0, const char *const *options, int noptions,
                 std::span<char *const> passon, const dosmachine_t &pc);

enum driver_t : int16_t { NETRIG, COMRIG };
// Runs the driver in our place with entry 0, "-cdrom" when the command line
// has it, `options` and then the user's own arguments, on a PC linked as
// `use` says (COM `comport` for a cable or a modem); never returns.
[[noreturn]] void LaunchDriver(driver_t driver, const arglist_t &options, const commandline_t &line, pcuse_t use,
                               int comport = 0);

// An IPX network game.
struct net_t {
  int16_t numberOfPlayers;
  int16_t skillLevel;
  int16_t deathMatch;
  uint16_t networkSocket;
  int16_t episode;
};

// A serial-link or modem game.
struct serial_t {
  int16_t skillLevel;
  int16_t deathMatch;
  int16_t episode;
  int16_t comport;
  int16_t comtype;
  char phonenum[16];
};
// The options a serial or modem game starts with, "-skill" to the port;
// `map` is the warp map, 0 for a plain launch.
void ComposeComrig(arglist_t &list, const serial_t &game, int map);
