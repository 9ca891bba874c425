// The setup state and the configuration file that keeps it.
#pragma once

#include <cstdint>

#include "platform/keys.h"
#include "state/cmdline.h"

enum SCARD : int16_t { M_NONE, M_PC, M_ADLIB, M_SB, M_PAS, M_GUS, M_WAVE, M_CANVAS, M_GMIDI, M_SBAWE32, M_LAST };

enum CONTROL : int16_t { C_KEY, C_MOUSE, C_JOYSTICK, C_LAST };

struct DMXCARD {
  int16_t card; // SCARD
  int16_t port;
  int16_t midiport;
  int16_t irq;
  int16_t dma;
};

struct DMXINFO {
  int16_t control; // CONTROL
  DMXCARD m;       // music
  DMXCARD d;       // sound effects
  int16_t numdig;
};

struct CONTS {
  int16_t up, down, left, right, fire, use;
  int16_t key1, key2, key3, key4;
  int16_t mouse[3]; // fire, strafe, forward
  int16_t joy[4];   // fire, strafe, speed, use
};

// The bindings a first run starts with: the arrows, Ctrl fires, Space uses,
// Alt strafes, the right Shift runs, "," and "." strafe.
inline constexpr CONTS kDefaultBindings = {scancode::Up,    scancode::Down,   scancode::Left, scancode::Right,
                                           scancode::Ctrl,  scancode::Space,  scancode::Alt,  scancode::RShift,
                                           scancode::Comma, scancode::Period, {0, 1, 2},      {0, 1, 2, 3}};

inline constexpr int kNumMacros = 10;
inline constexpr int kMacroSize = 40; // 39 characters and the terminator

struct default_t {
  const char *name;
  void *location; // int16_t*, or the char[kMacroSize] of a chat macro
  int16_t defaultvalue;
};

// ---- the setup state the dialogs edit --------------------------------------
extern DMXINFO newc; // the sound devices and the controller
extern CONTS curk;   // the bindings
extern int16_t usemouse, usejoystick;
using macros_t = char[kNumMacros][kMacroSize];
extern macros_t chatmacros;

// ---- the game's settings, carried through the file unchanged ---------------
extern int16_t mouseSensitivity, sfxVolume, musicVolume, showMessages, screenblocks, detailLevel, usegamma;

// ---- the file: where it is, and its keys ----------------------------------
extern const char *defaultfile; // as the command line names it
extern const default_t defaults[];

// Whether a mouse driver answered at start-up.
extern int16_t mousepresent;

int M_LoadDefaults(const commandline_t &line);
void M_SaveDefaults();

// The state above back to its value at start (part of ResetSetupState).
void ResetDefaults();
