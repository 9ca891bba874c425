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
// Runs the game (plain or warped) in our place; never returns.
[[noreturn]] void LaunchGame(const char *const *options, int noptions, const char *failure);

extern char keydesc[256][10];
void MakeKeyLookup();

// music
int SetupMusic();
int ChooseMusicCard();
int ChooseSbPort(DMXCARD &card);
int ChooseMidiPort(DMXCARD &card);

// sfx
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
