// The multiplayer chooser and the start of the driver programs.
#include <cstdarg>
#include <cstdio>

#include "images.h"
#include "main.h"

namespace {

item_s netplayitems[] = {
    {0, 26, 9, 27, -1, -1},  {1, 26, 10, 27, -1, -1}, {2, 26, 11, 27, -1, -1},
    {3, 26, 13, 27, -1, -1}, {4, 26, 14, 27, -1, -1},
};

enum { NET_IPX, NET_MODEM, NET_SERIAL, NET_CHOOSEMODEM, NET_MACROS };

struct driverinfo_t {
  const char *file;
  const char *arg0;
  const char *failure;
  int status;
};

// COMRIG has always been handed its own name with a trailing blank.
constexpr driverinfo_t drivers[] = {
    {"netrig.exe", "netrig.exe", "Problem EXECing NETRIG for netplay. Need to be in same directory!", 0},
    {"comrig.exe", "comrig.exe ", "Problem EXECing COMRIG for netplay. Need to be in same directory!", 1},
};

} // namespace

menu_t netplaymenu = {netplayitems, 0, 5, 127};

void ChooseNetplay() {
  SaveScreen();
  DrawPup(netplay);
  for (;;) {
    SetupMenu(&netplaymenu);
    int id = GetMenuInput();
    if (menukey == MK_ESC)
      break;
    if (menukey != MK_ENTER)
      continue;
    if (id == NET_CHOOSEMODEM) {
      ChooseModem();
      continue;
    }
    switch (id) {
    case NET_IPX: NetworkConfig(); break;
    case NET_MODEM: ModemConfig(); break;
    case NET_SERIAL: SerialConfig(); break;
    default: MacroConfig(); break;
    }
    break;
  }
  RestoreScreen();
}

// ---- option lists --------------------------------------------------------

void Arg(arglist_t &list, const char *entry) {
  constexpr int capacity = sizeof list.entry / sizeof list.entry[0];
  if (list.count < capacity)
    list.entry[list.count++] = entry;
}

void ArgF(arglist_t &list, const char *fmt, ...) {
  constexpr int capacity = sizeof list.text / sizeof list.text[0];
  if (list.texts == capacity)
    return;
  char *text = list.text[list.texts++];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof list.text[0], fmt, ap);
  va_end(ap);
  Arg(list, text);
}

// ---- the launch ----------------------------------------------------------

void LaunchDriver(driver_t driver, const arglist_t &options) {
  const driverinfo_t &d = drivers[driver];
  arglist_t all{};
  if (cdrom)
    Arg(all, "-cdrom");
  for (int i = 0; i < options.count; i++)
    Arg(all, options.entry[i]);
  SetVideoMode3();
  ExecProgram(d.file, d.arg0, all.entry, all.count);
  DosPrintf("%s", d.failure);
  DosExit(d.status);
}
