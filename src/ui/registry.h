// The screen registry: the menus laid over the popup images of data/images,
// and what the items marked in the images (ui/items.h, 0-based cells and
// widths) mean to the dialogs.  No coordinate is written anywhere else.  A
// menu remembers the row last accepted for the whole run.
#pragma once

#include <cstdint>
#include <iterator>

#include "ui/items.h"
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

// The toolkit back to its state at start: every menu on its start row, no
// layer saved, no menu being answered.  For tests that run the program more
// than once in a process.
void ResetToolkit();

// ---- netwk2: the IPX game ------------------------------------------------
// The socket field is the last item, after the radios' rows.
inline constexpr int kSocketItem = static_cast<int>(std::size(netwkitems)) - 1;

// ---- cmodem: the modem game ----------------------------------------------
// "Appeler", the last radio's row, with the number to dial (phonefield)
// right of it.
inline constexpr int kDialItem = static_cast<int>(std::size(cmodemitems)) - 1;

// ---- modemchs, phonelst: the scrolling lists -----------------------------
// The first list row is screen row kListTop.  The bar covers a modem's name,
// and a phone entry's name and number.
inline constexpr int kListTop = modemrows[0].y;
inline constexpr int kModemNameCol = modemrows[0].x, kModemNameWidth = modemrows[0].w;
inline constexpr int kPhoneNameCol = phonenames[0].x, kPhoneNameWidth = phonenames[0].w;
inline constexpr int kPhoneNumberCol = phonenumbers[0].x, kPhoneNumberWidth = phonenumbers[0].w;

// ---- cwarp: the level warp -----------------------------------------------
// Three toggles, then the maps.
inline constexpr int kWarpToggles = 3, kWarpMaps = 30;

// ---- every menu with the image it lies over ------------------------------
struct menuscreen_t {
  const char *name; // the menu's
  menu_t *menu;
  const Pup *pup; // the image it lies over
};
extern const menuscreen_t kMenuScreens[];
extern const int kNumMenuScreens;
