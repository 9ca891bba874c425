// The summary of the setup state on the main screen.
#include "ui/summary.h"

#include <iterator>

#include "state/default.h"
#include "state/devices.h"
#include "ui/registry.h"

namespace {

constexpr const char *kControlNames[] = {"Clavier seul", "Clavier + Souris", "Clavier + Joystick"};
static_assert(std::size(kControlNames) == C_LAST, "a controller type of CONTROL has no name in the summary");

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

void DrawCurrentConfig(const DMXINFO &setup) {
  RestoreScreen();
  TextColors(DARKGRAY, LIGHTGRAY);
  SummaryField(summaryfields[0], setup.control >= 0 && setup.control < C_LAST ? kControlNames[setup.control] : "");
  SummaryField(summaryfields[1], CardName(setup.m.card));
  SummaryField(summaryfields[2], CardName(setup.d.card));
  ParkCursor();
  SaveScreen();
}
