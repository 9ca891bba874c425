// The summary of the setup state on the main screen.
#include "ui/summary.h"

#include "state/default.h"
#include "state/devices.h"
#include "ui/registry.h"

namespace {

const char kControlNames[C_LAST][20] = {"Clavier seul", "Clavier + Souris", "Clavier + Joystick"};

const char *CardName(int card) {
  const device_t *d = DeviceOf(card);
  return d ? d->name : "";
}

// Writes a name into a summary field, blanking what the old one left.
void SummaryField(const item_s &field, const char *name) {
  gotoxy(field.x + 1, field.y + 1);
  cprintf("%*s", field.w, "");
  gotoxy(field.x + 1, field.y + 1);
  cprintf("%s", name);
}

} // namespace

void DrawCurrentConfig() {
  RestoreScreen();
  TextColors(DARKGRAY, LIGHTGRAY);
  SummaryField(summaryfields[0], newc.control >= 0 && newc.control < C_LAST ? kControlNames[newc.control] : "");
  SummaryField(summaryfields[1], CardName(newc.m.card));
  SummaryField(summaryfields[2], CardName(newc.d.card));
  ParkCursor();
  SaveScreen();
}
