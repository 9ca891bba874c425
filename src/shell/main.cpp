// Start-up, the main menu with the configuration summary, quitting,
// starting the game, and the key-name table.
#include "main.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "images.h"

namespace {

item_s mainitems[] = {
    {0, 21, 12, 39, -1, -1}, {1, 21, 13, 39, -1, -1}, {2, 21, 14, 39, -1, -1},
    {3, 21, 15, 39, -1, -1}, {4, 21, 16, 39, -1, -1}, {5, 21, 18, 39, -1, -1},
    {6, 21, 19, 39, -1, -1},
};

item_s quitwinitems[] = {{0, 35, 11, 7, -1, -1}, {1, 35, 12, 7, -1, -1}};
menu_t quitwinmenu = {quitwinitems, 0, 2, 127};

enum { MAIN_MUSIC, MAIN_FX, MAIN_CONTROLLER, MAIN_CONFIGCONTROL, MAIN_PLAY, MAIN_NETPLAY, MAIN_NETSAVE };

const char controls[C_LAST][20] = {"Clavier seul", "Clavier + Souris", "Clavier + Joystick"};
const char cards[M_LAST][20] = {
    "AUCUNE",  "Haut-parleur PC", "Adlib",        "Sound Blaster",       "Pro Audio Spectrum",
    "Gravis Ultra Sound", "WaveBlaster", "Roland Sound Canvas", "General Midi", "Sound Blaster AWE32",
};

const char *CardName(int card) { return card >= 0 && card < M_LAST ? cards[card] : ""; }

} // namespace

void FlushKeys() {
  while (kbhit())
    getch();
}

namespace {

void MessageWindow(const Pup &pup, bool escOnly) {
  SaveScreen();
  DrawPup(pup);
  FlushKeys();
  if (escOnly)
    while (getch() != 27) {
    }
  else
    getch();
  RestoreScreen();
  FlushKeys();
}

// Writes a name into a summary field, blanking what the old one left.
void SummaryField(int row, const char *name) {
  gotoxy(43, row);
  cprintf("%20s", "");
  gotoxy(43, row);
  cprintf("%s", name);
}

} // namespace

menu_t mainmenu = {mainitems, 0, 7, 127};

// ---- message windows -----------------------------------------------------

void ErrorWindow(const Pup &pup) { MessageWindow(pup, true); }
void AnyKeyWindow(const Pup &pup) { MessageWindow(pup, false); }

// ---- start-up ------------------------------------------------------------

void StartUp() {
  mousepresent = MouseReset() == 0xFFFF;
  MouseHide();
  newc = DMXINFO{};
  MakeKeyLookup();
  int addr = 0, irq = 0, dma = 0, midi = 0;

  curk = CONTS{72, 80, 75, 77, 29, 57, 56, 54, 51, 52, {0, 1, 2}, {0, 1, 2, 3}};
  newc.m = DMXCARD{M_NONE, -1, -1, -1, -1};
  newc.d = newc.m;

  DrawPup(title);
  DrawPup(show);
  DrawPup(idmain2);
  SaveScreen();

  if (M_LoadDefaults()) {
    mainmenu.startitem = MAIN_MUSIC;
  } else {
    if (SmellsLikeGUS(&addr, &irq, &dma)) {
      if (irq > 7)
        ErrorWindow(gusirqer);
      newc.m = DMXCARD{M_GUS, static_cast<int16_t>(addr), -1, static_cast<int16_t>(irq),
                       static_cast<int16_t>(dma)};
      newc.d = newc.m;
    } else if (SmellsLikeSB(&addr, &irq, &dma, &midi)) {
      newc.m = DMXCARD{M_SB, static_cast<int16_t>(addr), static_cast<int16_t>(midi),
                       static_cast<int16_t>(irq), static_cast<int16_t>(dma)};
      newc.d = newc.m;
    }
    SetupMusic();
    mainmenu.startitem = MAIN_PLAY;
  }

  DrawCurrentConfig();
  nomonsters = 0;
  respawn = 0;
  MainMenu();
  clrscr();
}

// ---- the summary ---------------------------------------------------------

void DrawCurrentConfig() {
  RestoreScreen();
  textcolor(8);
  textbackground(7);
  SummaryField(6, newc.control >= 0 && newc.control < C_LAST ? controls[newc.control] : "");
  SummaryField(7, CardName(newc.m.card));
  SummaryField(8, CardName(newc.d.card));
  gotoxy(1, 25);
  SaveScreen();
}

// ---- quitting and starting the game ---------------------------------------

int QuitAndSave() {
  SaveScreen();
  DrawPup(quitwin);
  quitwinmenu.startitem = 0;
  for (;;) {
    SetupMenu(&quitwinmenu);
    int item = GetMenuInput();
    if (menukey == MK_ESC) {
      RestoreScreen();
      return -1;
    }
    if (menukey == MK_ENTER) {
      if (item == 0)
        M_SaveDefaults();
      RestoreScreen();
      return 0;
    }
  }
}

void ExecProgram(const char *file, const char *arg0, const char *const *options, int noptions) {
  // The whole command line goes on, however long it is.
  std::vector<const char *> args;
  args.push_back(arg0);
  args.insert(args.end(), options, options + noptions);
  for (int i = 1; i < myargc; i++)
    args.push_back(myargv[i]);
  args.push_back(nullptr);
  DosExec(file, args.data());
}

void LaunchGame(const char *const *options, int noptions, const char *failure) {
  SetVideoMode3();
  const char *prog = DosFileExists("gorx2.exe") ? "gorx2.exe" : "gorx.exe";
  ExecProgram(prog, prog, options, noptions);
  DosPrintf("%s", failure);
  DosExit(0);
}

void MainMenu() {
  for (;;) {
    SetupMenu(&mainmenu);
    int item = GetMenuInput();
    switch (menukey) {
    case MK_ESC:
      if (QuitAndSave() >= 0)
        return;
      break;
    case MK_F1: {
      int map = WarpTime();
      if (map == 0)
        break;
      M_SaveDefaults();
      RestoreScreen();
      char number[10], low[10];
      std::snprintf(number, sizeof number, "%d", map);
      std::snprintf(low, sizeof low, "%d", map % 16);
      const char *options[7];
      int n = 0;
      if (nomonsters)
        options[n++] = "-nomonsters";
      if (respawn)
        options[n++] = "-respawn";
      options[n++] = "-warp";
      options[n++] = number;
      options[n++] = low;
      if (cdrom)
        options[n++] = "-cdrom";
      LaunchGame(options, n, "Problem EXECing GORX II for netplay. Need to be in same directory!");
    }
    case MK_ENTER:
    case MK_F10:
      switch (item) {
      case MAIN_MUSIC: SetupMusic(); break;
      case MAIN_FX: SetupFX(); break;
      case MAIN_CONTROLLER: ChooseController(); break;
      case MAIN_CONFIGCONTROL: ConfigControl(); break;
      case MAIN_PLAY:
        M_SaveDefaults();
        LaunchGame(nullptr, 0, "Problem EXECing GORX II!  Probably not in same directory!\n");
      case MAIN_NETPLAY: ChooseNetplay(); break;
      default: break; // MAIN_NETSAVE: the menu simply starts again
      }
      break;
    default: break; // F2
    }
  }
}

// ---- key names -----------------------------------------------------------

char keydesc[256][10];

namespace {

const unsigned char ASCIINames[128] = {
    0,   0,   '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', 0,   0,
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', '[', ']', 0,   0,   'A', 'S',
    'D', 'F', 'G', 'H', 'J', 'K', 'L', ';', 0,   '`', 0,   '\\', 'Z', 'X', 'C', 'V',
    'B', 'N', 'M', ',', '.', '/', 0,   '*', 0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   '7', '8', '9', '-', '4', '5', '6', '+', '1',
    '2', '3', '0', 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
};

struct KeyWord {
  int scan;
  const char *name;
};
const KeyWord kWordNames[] = {
    {28, "ENTER"}, {15, "TAB"},  {54, "RSHIFT"}, {57, "SPACE"}, {29, "CTRL"}, {56, "ALT"},
    {82, "INS"},   {83, "DEL"},  {73, "PGUP"},   {81, "PGDN"},  {71, "HOME"}, {79, "END"},
    {72, "UP"},    {80, "DOWN"}, {75, "LEFT"},   {77, "RIGHT"},
};

} // namespace

void MakeKeyLookup() {
  std::memset(keydesc, 0, sizeof keydesc);
  for (int i = 0; i < 128; i++)
    keydesc[i][0] = static_cast<char>(ASCIINames[i]);
  for (const KeyWord &k : kWordNames)
    std::strcpy(keydesc[k.scan], k.name);
}
