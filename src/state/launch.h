// A launch as a value: the program started in our place, its argument
// vector, the PC it runs on and its links, or what is said when it cannot
// start.  Made from the setup's state, the chosen game's record, the
// command line and the settings, without a screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/cmdline.h"
#include "state/default.h"
#include "state/pc.h"

// The level warp's toggles, carried to the game and the drivers.
extern int16_t nomonsters, respawn, deathmatch2;

// Every record of the setup state back to its value at start: the
// configuration, the toggles, the modem tables.  For tests that run the
// program more than once in a process.
void ResetSetupState();

// The level warp's choice: the map, 0 for none, and its toggles.
struct warp_t {
  int map;
  int16_t nomonsters, respawn, deathmatch2;
};
// The map with the toggles as the level warp left them.
warp_t Warp(int map);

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

// What a dialog chose to start: nothing, the game (on a map of the level
// warp when `map` is not 0), or a driver's game with its record (`net` for
// GAME_IPX, `serial` for GAME_SERIAL and GAME_MODEM).
enum game_t : int16_t { GAME_NONE, GAME_ALONE, GAME_IPX, GAME_SERIAL, GAME_MODEM };
struct launch_t {
  game_t game = GAME_NONE;
  int16_t map = 0;
  net_t net{};
  serial_t serial{};
};

struct launchplan_t {
  const char *program;           // in the game's directory
  std::vector<std::string> argv; // entry 0 first, the user's own arguments last
  dosmachine_t pc;               // the PC a DOS program is started on
  doslinks_t links;              // where its network and serial links go
  const char *failure;           // printed when it could not be started
  int16_t status;                // and the exit status then
  dosdial_t dial;                // a modem game's dial where the emulator has a phone book
};

// The game, gorx2.exe where `gorx2` says it is there, else gorx.exe.
launchplan_t PlanGame(const DMXINFO &setup, const warp_t &warp, const commandline_t &line, const settings_t &settings,
                      bool gorx2);
// NETRIG with the network game's options.
launchplan_t PlanNet(const DMXINFO &setup, const net_t &game, const warp_t &warp, const commandline_t &line,
                     const settings_t &settings);
// COMRIG with a serial game's options (`use` PC_CABLE) or a modem game's
// (PC_MODEM: answering or dialling as its comtype says, what DialString
// makes of its number; and, for an emulator with a phone book, the number
// and the book in `dial`).
launchplan_t PlanComrig(const DMXINFO &setup, const serial_t &game, pcuse_t use, const warp_t &warp,
                        const commandline_t &line, const settings_t &settings);
