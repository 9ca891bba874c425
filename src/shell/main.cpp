// Start-up, the main menu, quitting and starting the game.
#include "shell/main.h"

#include <string>
#include <vector>

#include "dialogs/bindings.h"
#include "dialogs/controllertype.h"
#include "state/default.h"
#include "ui/images.h"
#include "state/launch.h"
#include "ui/message.h"
#include "dialogs/modem.h"
#include "dialogs/music.h"
#include "dialogs/net.h"
#include "dialogs/netplay.h"
#include "state/scguess.h"
#include "ui/registry.h"
#include "dialogs/serial.h"
#include "dialogs/sfx.h"
#include "ui/summary.h"
#include "dialogs/warp.h"

namespace {

// Start-up fills the shared setup state from the configuration file or, failing that, from the
// sound hardware it detects, then hands over to the main menu's loop. The dialogs edit that state
// in place, and those that start a game also give back a launch. PlanOf turns a launch into a plan
// using the state as it stands by then, and RunPlan saves the setup and never comes back. The
// menu's loop therefore returns only through the quit question.
enum { MAIN_MUSIC, MAIN_FX, MAIN_CONTROLLER, MAIN_CONFIGCONTROL, MAIN_PLAY, MAIN_NETPLAY, MAIN_NETSAVE };

} // namespace

// ---- start-up ------------------------------------------------------------

int SetupMain(int argc, char **argv, const settings_t &settings) {
  StartUp(ReadCommandLine(argc, argv), settings);
  return 0;
}

void StartUp(const commandline_t &line, const settings_t &settings) {
  mousepresent = MouseReset() == 0xFFFF;
  MouseHide();
  newc = DMXINFO{};
  MakeKeyLookup();
  int addr = 0, irq = 0, dma = 0, midi = 0;

  curk = kDefaultBindings;
  // M_LoadDefaults writes its table's defaults even when it finds no file, so these -1s last only
  // in fields the table lacks, such as the music card's IRQ and DMA.
  newc.m = DMXCARD{M_NONE, -1, -1, -1, -1};
  newc.d = newc.m;

  DrawPup(title);
  DrawPup(show);
  DrawPup(idmain2);
  SaveScreen();

  // Zero means the file could not be opened; only then is the hardware probed, and a card found
  // replaces the defaults just loaded.
  if (M_LoadDefaults(line)) {
    menus.main.startitem = MAIN_MUSIC;
  } else {
    if (SmellsLikeGUS(&addr, &irq, &dma)) {
      // The warning does not reject the card: an IRQ of 11 is reported, then stored as 11 all the
      // same.
      if (irq > 7)
        ErrorWindow(gusirqer);
      newc.m = DMXCARD{M_GUS, static_cast<int16_t>(addr), -1, static_cast<int16_t>(irq), static_cast<int16_t>(dma)};
      newc.d = newc.m;
    } else if (SmellsLikeSB(&addr, &irq, &dma, &midi)) {
      newc.m = DMXCARD{M_SB, static_cast<int16_t>(addr), static_cast<int16_t>(midi), static_cast<int16_t>(irq),
                       static_cast<int16_t>(dma)};
      newc.d = newc.m;
    }
    SetupMusic(newc);
    menus.main.startitem = MAIN_PLAY;
  }

  DrawCurrentConfig(newc);
  nomonsters = 0;
  respawn = 0;
  MainMenu(line, settings);
  clrscr();
}

// ---- quitting and starting the game ---------------------------------------

int QuitAndSave() {
  SaveScreen();
  DrawPup(quitwin);
  menus.quitwin.startitem = 0;
  // A window closed again here is a user who wants out: it ends as "Non".
  CloseQuits(true);
  // 1 keeps asking, so other keys open the question again. Both answers end at 0 and leave the
  // program; only Esc gives -1, which sends MainMenu round again.
  int result = 1;
  while (result > 0) {
    SetupMenu(&menus.quitwin);
    const auto [item, menukey] = GetMenuInput();
    if (menukey == MK_ESC)
      result = -1;
    if (menukey == MK_ENTER) {
      if (item == 0)
        M_SaveDefaults();
      result = 0;
    }
  }
  CloseQuits(false);
  RestoreScreen();
  return result;
}

launchplan_t PlanOf(const launch_t &launch, const commandline_t &line, const settings_t &settings) {
  const warp_t warp = Warp(launch.map);
  switch (launch.game) {
  case GAME_IPX: return PlanNet(newc, launch.net, warp, line, settings);
  case GAME_SERIAL: return PlanComrig(newc, launch.serial, PC_CABLE, warp, line, settings);
  case GAME_MODEM: return PlanComrig(newc, launch.serial, PC_MODEM, warp, line, settings);
  default: return PlanGame(newc, warp, line, settings, DosFileExists("gorx2.exe"));
  }
}

void RunPlan(const launchplan_t &plan, const settings_t &settings) {
  // The save comes first because a successful DosExec does not return here.
  M_SaveDefaults();
  SetVideoMode3();
  std::vector<const char *> argv;
  // The pointers borrow the plan's strings, so the plan must stay alive and unchanged until
  // DosExec; the null ends the list.
  for (const std::string &a : plan.argv)
    argv.push_back(a.c_str());
  argv.push_back(nullptr);
  DosExec(plan.program, argv.data(), plan.pc, plan.links, plan.dial, settings);
  DosPrintf("%s", plan.failure);
  DosExit(plan.status);
}

namespace {

// Opens the row's dialog; the last row (MAIN_NETSAVE) simply starts the
// menu again.  What it chose to start, if anything.
launch_t OpenRow(int item) {
  switch (item) {
  case MAIN_MUSIC: SetupMusic(newc); break;
  case MAIN_FX: SetupFX(newc); break;
  case MAIN_CONTROLLER: ChooseController(newc); break;
  case MAIN_CONFIGCONTROL: ConfigControl(curk, mousepresent != 0); break;
  case MAIN_NETPLAY: return ChooseNetplay(chatmacros);
  case MAIN_PLAY: return {GAME_ALONE, 0};
  }
  return {};
}

} // namespace

void MainMenu(const commandline_t &line, const settings_t &settings) {
  for (;;) {
    SetupMenu(&menus.main);
    const auto [item, menukey] = GetMenuInput();
    switch (menukey) {
    case MK_ESC:
      if (QuitAndSave() >= 0)
        return;
      break;
    case MK_F1:
      // Map 0 means none was chosen and the menu starts again; a 5 travels in the launch to Warp.
      if (const int map = WarpTime()) {
        RestoreScreen(); // the main screen's layer
        RunPlan(PlanOf({GAME_ALONE, static_cast<int16_t>(map)}, line, settings), settings);
      }
      break;
    case MK_ENTER:
    case MK_F10:
      // F10 acts as Enter on the highlighted row. A dialog that only edits settings yields no
      // launch, so the loop goes on.
      if (const launch_t chosen = OpenRow(item); chosen.game != GAME_NONE)
        RunPlan(PlanOf(chosen, line, settings), settings);
      break;
    default: break; // F2
    }
  }
}
