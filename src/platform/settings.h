// The environment the program reads, read once at the start: its own
// settings (GORX_*) and what the session says of the terminal, the desktop
// and the user's directories.  The record travels in parameters from the
// entry; nothing else reads the environment (but DOS programs' own
// variables, through DosGetEnv).
#pragma once

#include "platform/dosmachine.h"

struct settings_t {
  // Ours.
  const char *display;       // GORX_DISPLAY: window or terminal
  const char *gamedir;       // GORX_GAME_DIR: the game's directory for a desktop start
  const char *keyboard;      // GORX_KEYBOARD: the keyboard layout
  const char *joystick;      // GORX_JOYSTICK: the joystick device
  const char *drivec;        // GORX_DRIVE_C: the directory standing for drive C:
  const char *dosbox;        // GORX_DOSBOX: the DOS emulator's command
  const char *dosboxDialect; // GORX_DOSBOX_DIALECT: the emulator's dialect, forced
  const char *dosboxSandbox; // GORX_DOSBOX_SANDBOX: the emulator runs in a sandbox
  const char *seqclients;    // GORX_SEQ_CLIENTS: the sequencer's list of clients
  const char *colors;        // GORX_COLORS: the terminal's colour count
  const char *cursor;        // GORX_CURSOR: how the cursor is hidden
  const char *consolekeys;   // GORX_CONSOLE_KEYS: the Linux console's key mode
  const char *followLinks;   // GORX_FOLLOW_LINKS: saves through links that lead out of the game's directory
  doslinks_t links;          // GORX_IPX, GORX_SERIAL, GORX_MODEM_PORT
  const char *escdelay;      // ESCDELAY: how long a lone Esc is waited for
  // The session's.
  const char *term, *colorterm, *tmux, *sty;            // the terminal and its multiplexer
  const char *lcAll, *lcCtype, *lang;                   // the locale
  const char *x11, *wayland;                            // DISPLAY, WAYLAND_DISPLAY
  const char *sdlVideo, *sdlX11Class, *sdlWaylandClass; // SDL_VIDEODRIVER, SDL_VIDEO_*_WMCLASS
  const char *lpThreads, *mesaCache;                    // LP_NUM_THREADS, MESA_SHADER_CACHE_DISABLE
  const char *home, *path;                              // HOME, PATH
  const char *dataHome, *stateHome, *runtimeDir;        // XDG_DATA_HOME, XDG_STATE_HOME, XDG_RUNTIME_DIR
  const char *sessionBus;                               // DBUS_SESSION_BUS_ADDRESS
  const char *configHome, *cacheHome;                   // XDG_CONFIG_HOME, XDG_CACHE_HOME
};

// The record of the process's environment.
settings_t ReadSettings();
// The names it reads, in the manual page's order (for its test).
struct settingname_t {
  const char *name;
  const char *settings_t::*field;
};
extern const settingname_t kSettingNames[];
extern const int kSettingCount;
