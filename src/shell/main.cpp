// Start-up, the main menu, quitting and starting the game.
#include "shell/main.h"

#include <cstdio>

#include "dialogs/bindings.h"
#include "dialogs/controllertype.h"
#include "state/default.h"
#include "ui/images.h"
#include "state/launch.h"
#include "ui/message.h"
#include "dialogs/music.h"
#include "dialogs/netplay.h"
#include "state/scguess.h"
#include "ui/registry.h"
#include "dialogs/sfx.h"
#include "ui/summary.h"
#include "dialogs/warp.h"

namespace {

enum { MAIN_MUSIC, MAIN_FX, MAIN_CONTROLLER, MAIN_CONFIGCONTROL, MAIN_PLAY, MAIN_NETPLAY, MAIN_NETSAVE };

} // namespace

// ---- start-up ------------------------------------------------------------

int SetupMain(int argc, char **argv) {
  StartUp(ReadCommandLine(argc, argv));
  return 0;
}

void StartUp(const commandline_t &line) {
  mousepresent = MouseReset() == 0xFFFF;
  MouseHide();
  newc = DMXINFO{};
  MakeKeyLookup();
  int addr = 0, irq = 0, dma = 0, midi = 0;

  curk = kDefaultBindings;
  newc.m = DMXCARD{M_NONE, -1, -1, -1, -1};
  newc.d = newc.m;

  DrawPup(title);
  DrawPup(show);
  DrawPup(idmain2);
  SaveScreen();

  if (M_LoadDefaults(line)) {
    menus.main.startitem = MAIN_MUSIC;
  } else {
    if (SmellsLikeGUS(&addr, &irq, &dma)) {
      if (irq > 7)
        ErrorWindow(gusirqer);
      newc.m = DMXCARD{M_GUS, static_cast<int16_t>(addr), -1, static_cast<int16_t>(irq), static_cast<int16_t>(dma)};
      newc.d = newc.m;
    } else if (SmellsLikeSB(&addr, &irq, &dma, &midi)) {
      newc.m = DMXCARD{M_SB, static_cast<int16_t>(addr), static_cast<int16_t>(midi), static_cast<int16_t>(irq),
                       static_cast<int16_t>(dma)};
      newc.d = newc.m;
    }
    SetupMusic();
    menus.main.startitem = MAIN_PLAY;
  }

  DrawCurrentConfig();
  nomonsters = 0;
  respawn = 0;
  MainMenu(line);
  clrscr();
}

// ---- quitting and starting the game ---------------------------------------

int QuitAndSave() {
  SaveScreen();
  DrawPup(quitwin);
  menus.quitwin.startitem = 0;
  for (;;) {
    SetupMenu(&menus.quitwin);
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

void LaunchGame(const char *const *options, int noptions, const char *failure, const commandline_t &line) {
  SetVideoMode3();
  const char *prog = DosFileExists("gorx2.exe") ? "gorx2.exe" : "gorx.exe";
  ExecProgram(prog, prog, options, noptions, line.args, DescribePC(line.cdrom, PC_ALONE));
  DosPrintf("%s", failure);
  DosExit(0);
}

namespace {

// The game on the map the level warp gave.
[[noreturn]] void LaunchWarped(int map, const commandline_t &line) {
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
  if (line.cdrom)
    options[n++] = "-cdrom";
  LaunchGame(options, n, "Problem EXECing GORX II for netplay. Need to be in same directory!", line);
}

// Opens the row's dialog; the last row (MAIN_NETSAVE) simply starts the
// menu again.
void OpenRow(int item, const commandline_t &line) {
  switch (item) {
  case MAIN_MUSIC: SetupMusic(); break;
  case MAIN_FX: SetupFX(); break;
  case MAIN_CONTROLLER: ChooseController(); break;
  case MAIN_CONFIGCONTROL: ConfigControl(); break;
  case MAIN_NETPLAY: ChooseNetplay(line); break;
  case MAIN_PLAY:
    M_SaveDefaults();
    LaunchGame(nullptr, 0, "Problem EXECing GORX II!  Probably not in same directory!\n", line); // never returns
  }
}

} // namespace

void MainMenu(const commandline_t &line) {
  for (;;) {
    SetupMenu(&menus.main);
    const int item = GetMenuInput();
    switch (menukey) {
    case MK_ESC:
      if (QuitAndSave() >= 0)
        return;
      break;
    case MK_F1:
      if (const int map = WarpTime())
        LaunchWarped(map, line);
      break;
    case MK_ENTER:
    case MK_F10: OpenRow(item, line); break;
    default: break; // F2
    }
  }
}
