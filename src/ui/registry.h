// The screen registry: for each popup image of data/images, the menus,
// radio groups and fields laid over it (0-based cells and widths).  Dialogs
// and tests both read these; no coordinate is written anywhere else.  A menu
// remembers the row last accepted for the whole run.
#pragma once

#include <cstdint>

#include "ui/menu.h"
#include "ui/screen.h"

// ---- the menus, by the image each lies over ------------------------------
struct menus_t {
  menu_t main, quitwin;                                 // idmain2, quitwin
  menu_t mcard, sbport, midiport;                       // the music lists
  menu_t idcard, sbirq, sbdma, numdig;                  // the sound-effects lists
  menu_t control, consel, idkeysel, idmousel, idjoysel; // the controls
  menu_t macros, netplay;                               // the chat macros, the multiplayer chooser
  menu_t netwk, cserial, cmodem;                        // netwk2, cserial, cmodem: the games
  menu_t cwarp;                                         // the level warp
};
extern menus_t menus;
// Where each opens before a row was accepted.
extern const menus_t kMenusAtStart;

// ---- show: the summary's fields, controller, music and sound effects -----
extern const item_s summaryfields[];

// ---- netwk2: the IPX game ------------------------------------------------
extern const radio_t netp[3], netskill[5], netdeath[2];
inline constexpr int kSocketItem = 10; // the socket field, after the radios

// ---- cserial: the serial game --------------------------------------------
extern const radio_t sskill[4], sdeath[2], scom[4];

// ---- cmodem: the modem game ----------------------------------------------
extern const radio_t mskill[4], mdeath[2], mcomport[4], mcomtype[3];
inline constexpr int kDialItem = 12; // "Appeler", the last radio
extern const item_s phonefield;      // the number to dial, right of "Appeler"

// ---- modemchs, phonelst: the scrolling lists -----------------------------
// The first list row is screen row kListTop.  The bar covers a modem's name,
// and a phone entry's name and number.
inline constexpr int kListTop = 7;
inline constexpr int kModemNameCol = 26, kModemNameWidth = 27;
inline constexpr int kPhoneNameCol = 16, kPhoneNameWidth = 32, kPhoneNumberCol = 48, kPhoneNumberWidth = 16;

// ---- cwarp: the level warp -----------------------------------------------
// Three toggles, then the maps.
inline constexpr int kWarpToggles = 3, kWarpMaps = 30;

// ---- every image with what lies over it ----------------------------------
struct menuscreen_t {
  const char *name; // the menu's
  menu_t *menu;
  const Pup *pup; // the image it lies over
};
extern const menuscreen_t kMenuScreens[];
extern const int kNumMenuScreens;

struct radioscreen_t {
  const char *name; // the radio group's
  const radio_t *radios;
  int16_t amount;
  const Pup *pup;
};
extern const radioscreen_t kRadioScreens[];
extern const int kNumRadioScreens;
