// The shell and the dialogs it opens.
#pragma once

#include <cstdint>

#include "default.h"
#include "menu.h"
#include "setup.h"

// main
void StartUp();
void MainMenu();
void DrawCurrentConfig();
int QuitAndSave();
void ErrorWindow(const Pup &pup);
// Waits for any key, as the IRQ warning does, instead of Esc only.
void AnyKeyWindow(const Pup &pup);
// Drops every key waiting.
void FlushKeys();
// Runs the game (plain or warped) in our place; never returns.
[[noreturn]] void LaunchGame(const char *const *options, int noptions, const char *failure);

extern char keydesc[256][10];
void MakeKeyLookup();

// A list dialog: its popup, a menu opened on row `start`; Enter or F10
// gives the accepted row in *row and 0, Esc gives -1.
int ChooseFromList(menu_t &menu, const Pup &pup, int start, int *row);

// A row of a device list: the device and the fields it has no use for.
enum : unsigned { RESET_PORT = 1, RESET_MIDI = 2, RESET_IRQ = 4, RESET_DMA = 8 };
struct CardRow {
  int16_t card;
  unsigned reset;
};
void ApplyCardRow(DMXCARD &card, const CardRow &row);

// The row of a value list that holds `value`, else `fallback`.
template <size_t N> int RowOf(const int16_t (&values)[N], int value, int fallback) {
  for (size_t i = 0; i < N; i++)
    if (values[i] == value)
      return static_cast<int>(i);
  return fallback;
}

// music
extern menu_t mcardmenu, sbportmenu, midiportmenu;
int SetupMusic();
int ChooseMusicCard();
int ChooseSbPort(DMXCARD &card);
int ChooseMidiPort(DMXCARD &card);

// sfx
extern menu_t idcardmenu, sbirqmenu, sbdmamenu, numdigmenu;
int SetupFX();
int ChooseFxCard();
int ChooseSbIrq(DMXCARD &card);
int ChooseSbDma(DMXCARD &card);
int ChooseNumDig();

// scguess
int getSBParam(const char *string, char field);
int SmellsLikeSB(int *addr, int *irq, int *dma, int *midi);
int SmellsLikeGUS(int *addr, int *irq, int *dma);

extern menu_t mainmenu;

// ---- value fields and the line editor (config, macros) ----------------
// A field is the cells of a menu item: x, y, w.
void Pos(const item_s *item);   // cursor to the field's first cell
void Clear(const item_s *item); // blanks it in the current colours, parks the cursor
// Edits `string` (at most maxlen - 1 characters) in the field; returns 13 or
// 27, the key that ended it.  Characters in `refuse` are turned away like
// any other key the editor does not take.
int EditLine(const item_s *item, char *string, int maxlen, const char *refuse = nullptr);

// control, config: the controller type and the binding editors
int ChooseController();
void ConfigControl();
int GetScanCode();    // 1..255
int GetMouseButton(); // 0..2, -1 on Esc
int GetJoyButton();   // 0..3, -1 on Esc
void IDConfigKeyboard();
void IDConfigMouse();
void IDConfigJoy();
// Their menus remember the row last accepted for the whole run.
extern menu_t controlmenu, conselmenu, idkeyselmenu, idmouselmenu, idjoyselmenu;

// ---- multiplayer (netplay, net, serial, warp) ---------------------------
void ChooseNetplay();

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

enum driver_t : int16_t { NETRIG, COMRIG };
// Runs the driver in our place with entry 0, "-cdrom" when set, `options`
// and then the user's own arguments; never returns.
[[noreturn]] void LaunchDriver(driver_t driver, const arglist_t &options);
// Runs `file` in our place with entry 0 `arg0`, `options` and the user's own
// arguments.  Returns when it could not be started.
void ExecProgram(const char *file, const char *arg0, const char *const *options, int noptions);

struct net_t {
  int16_t numberOfPlayers;
  int16_t skillLevel;
  int16_t deathMatch;
  uint16_t networkSocket;
  int16_t episode;
};
extern net_t info, netinfo;
int NetworkConfig();

struct serial_t {
  int16_t skillLevel;
  int16_t deathMatch;
  int16_t episode;
  int16_t comport;
  int16_t comtype;
  char phonenum[16];
};
extern serial_t sinfo, serialinfo;
int SerialConfig();
// The options a serial or modem game starts with, "-skill" to the port;
// `map` is the warp map, 0 for a plain launch.
void ComposeComrig(arglist_t &list, const serial_t &game, int map);

extern int16_t nomonsters, respawn, deathmatch2;
// The map chosen, 1 to 30, or 0 when cancelled.
int WarpTime();

extern menu_t netplaymenu, netwkmenu, cserialmenu, cwarpmenu;

// ---- modem game, modem choice and chat macros (modem, macros) -------------
void ChooseModem();
int ModemConfig();
void MacroConfig();
extern menu_t macrosmenu;

// The modem database, MODEM.STR, and the modem written to MODEM.CFG.
inline constexpr int kMaxModems = 200;
struct modem_t {
  char name[64];
  char init[64];
  char hangup[64];
  char baud[8];
};
extern modem_t modems[kMaxModems];
extern int16_t numModems;
int ParseMOGORX();
void BlitModemNames(int start);
// Gives `length` cells from column x, row y (0-based) the attribute `attr`.
void AttriBar(int x, int y, int length, uint8_t attr);

// The phone list, MODEM.NUM.
inline constexpr int kMaxPhones = 40;
struct phonelist_t {
  char name[32];
  char number[16];
};
extern phonelist_t phonelist[kMaxPhones];
extern int16_t numInList;
extern char chosenPhoneNum[16];
int ParseMOGORXList();
void BlitPhoneNumbers(int start);
int ChooseOpponentInList();

// The modem game: the settings being edited, and those it was launched with.
extern serial_t minfo, modeminfo;
extern menu_t cmodemmenu;
