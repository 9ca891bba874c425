// The screen registry: for each popup image of data/images, the menus,
// radio groups and fields laid over it (0-based cells and widths).  Dialogs
// and tests both read these; no coordinate is written anywhere else.  A menu
// remembers the row last accepted for the whole run.
#pragma once

#include <array>
#include <cstdint>

#include "ui/menu.h"
#include "ui/screen.h"

// ---- idmain2, quitwin: the main menu and the quit question ----------------
extern const item_s mainitems[];
extern menu_t mainmenu;
extern const item_s quitwinitems[];
extern menu_t quitwinmenu;
// show: the summary's fields, controller, music and sound effects.
extern const item_s summaryfields[];

// ---- mcard, sbport, midiport: the music lists ----------------------------
extern const item_s mcarditems[], sbportitems[], midiportitems[];
extern menu_t mcardmenu, sbportmenu, midiportmenu;

// ---- idcard, sbirq, sbdma, numdig: the sound-effects lists ---------------
extern const item_s idcarditems[], sbirqitems[], sbdmaitems[], numdigitems[];
extern menu_t idcardmenu, sbirqmenu, sbdmamenu, numdigmenu;

// ---- control, consel, idkeysel, idmousel, idjoysel: the controls ---------
extern const item_s controlitems[], conselitems[], idkeyselitems[], idmouselitems[], idjoyselitems[];
extern menu_t controlmenu, conselmenu, idkeyselmenu, idmouselmenu, idjoyselmenu;

// ---- macros: the chat macro fields ----------------------------------------
extern const item_s macrositems[];
extern menu_t macrosmenu;

// ---- netplay: the multiplayer chooser --------------------------------------
extern const item_s netplayitems[];
extern menu_t netplaymenu;

// ---- netwk2: the IPX game -------------------------------------------------
extern const radio_t netp[3], netskill[5], netdeath[2];
inline constexpr int kSocketItem = 10; // the socket field among netwkitems
extern const item_s netwkitems[];
extern menu_t netwkmenu;

// ---- cserial: the serial game ----------------------------------------------
extern const radio_t sskill[4], sdeath[2], scom[4];
extern const item_s cserialitems[];
extern menu_t cserialmenu;

// ---- cmodem: the modem game ------------------------------------------------
extern const radio_t mskill[4], mdeath[2], mcomport[4], mcomtype[3];
inline constexpr int kDialItem = 12; // "Appeler", the last of cmodemitems
extern const item_s cmodemitems[];
extern menu_t cmodemmenu;
extern const item_s phonefield; // the number to dial, right of "Appeler"

// ---- modemchs, phonelst: the scrolling lists -------------------------------
// The first list row is screen row kListTop.  The bar covers a modem's name,
// and a phone entry's name and number.
inline constexpr int kListTop = 7;
inline constexpr int kModemNameCol = 26, kModemNameWidth = 27;
inline constexpr int kPhoneNameCol = 16, kPhoneNameWidth = 32, kPhoneNumberCol = 48, kPhoneNumberWidth = 16;

// ---- cwarp: the level warp --------------------------------------------------
inline constexpr int kWarpToggles = 3, kWarpMaps = 30;
extern const std::array<item_s, kWarpToggles + kWarpMaps> cwarpitems;
extern menu_t cwarpmenu;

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
