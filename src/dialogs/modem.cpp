// The modem choice, the phone list, and the modem game dialog.
#include "dialogs/modem.h"

#include <cstring>
#include <iterator>

#include "state/default.h"
#include "ui/field.h"
#include "ui/images.h"
#include "platform/keys.h"
#include "ui/list.h"
#include "ui/message.h"
#include "state/modemfile.h"
#include "ui/registry.h"
#include "dialogs/warp.h"

char chosenPhoneNum[16];

// ---- the modem database and the modem choice -----------------------------

// A modem file that is not there: said on the status row, and a key waited for.
static void NoFile(const char *message) {
  StatusText(kStatusCol, "%s", message);
  Beep();
  WaitKey();
}

void BlitModemNames(int start) {
  const int last = start + kListRows - 1 < numModems - 1 ? start + kListRows - 1 : numModems - 1;
  TextColors(LIGHTCYAN, BLUE);
  for (int i = start, k = 0; i <= last; i++, k++) {
    gotoxy(kModemNameCol + 1, kListTop + 1 + k);
    cprintf("%-*.*s", kModemNameWidth, kModemNameWidth, modems[i].name); // a longer name is cut at the list's edge
  }
  ParkCursor();
}

void ChooseModem() {
  if (!ParseMOGORX())
    return NoFile("There's no MODEM.STR file!  Press a key.                      ");
  SaveScreen();
  DrawPup(modemchs);
  TextColors(BLACK, LIGHTGRAY);
  listview_t v{0, 0, 0};
  for (;;) {
    BlitModemNames(v.blitY);
    const modem_t &m = modems[v.blitY + v.hliteY];
    // Two blanks after it, which take away what a speed up to two
    // characters longer left; the cells beyond keep their colours.
    StatusText(kModemSpeedCol, "%s  ", m.baud);
    MoveBar(v, kModemNameCol, kModemNameWidth);
    const int scan = bioskey(KB_READ) >> 8;
    if (scan == scancode::Esc)
      break;
    if (scan == scancode::Enter) {
      StatusText(kStatusCol, "Writing %s to MODEM.CFG...", m.name);
      if (WriteModemCfg(m))
        break;
      StatusText(kStatusCol, "Error writing to MODEM.CFG. Press a key.");
      WaitKey();
      continue;
    }
    ScrollList(v, scan, numModems);
  }
  RestoreScreen();
}

// ---- the phone list ------------------------------------------------------

void BlitPhoneNumbers(int start) {
  const int last = start + kListRows - 1 < numInList - 1 ? start + kListRows - 1 : numInList - 1;
  for (int i = start, k = 0; i <= last; i++, k++) {
    gotoxy(kPhoneNameCol + 1, kListTop + 1 + k);
    cprintf("%-*s", kPhoneNameWidth, phonelist[i].name);
    gotoxy(kPhoneNumberCol + 1, kListTop + 1 + k);
    cprintf("%-*s", kPhoneNumberWidth, phonelist[i].number);
  }
  ParkCursor();
}

int ChooseOpponentInList() {
  chosenPhoneNum[0] = 0;
  if (!ParseMOGORXList()) {
    NoFile("There's no MODEM.NUM file!  Press a key.                     ");
    return 0;
  }
  SaveScreen();
  DrawPup(phonelst);
  TextColors(LIGHTCYAN, BLUE);
  ParkCursor();
  listview_t v{0, 0, 0};
  for (;;) {
    BlitPhoneNumbers(v.blitY);
    MoveBar(v, kPhoneNameCol, kPhoneNumberCol + kPhoneNumberWidth - kPhoneNameCol);
    const int scan = bioskey(KB_READ) >> 8;
    if (scan == scancode::Esc)
      break;
    if (scan == scancode::Enter) {
      const int at = v.blitY + v.hliteY;
      if (at < numInList) { // an empty list offers nothing to pick
        int n = 0;
        for (const char *c = phonelist[at].number; *c; c++)
          if ((*c >= '0' && *c <= '9') || *c == '#' || *c == '*' || *c == ',')
            chosenPhoneNum[n++] = *c;
        chosenPhoneNum[n] = 0;
      }
      break;
    }
    ScrollList(v, scan, numInList);
  }
  RestoreScreen();
  return chosenPhoneNum[0];
}

// ---- the modem game ------------------------------------------------------

serial_t minfo;

namespace {

// The last radio, "Appeler", is the row of the number to dial.
const radiogroup_t groups[] = {
    {mskill, std::size(mskill), &minfo.skillLevel},
    {mdeath, std::size(mdeath), &minfo.deathMatch},
    {mcomport, std::size(mcomport), &minfo.comport},
    {mcomtype, std::size(mcomtype), &minfo.comtype},
};

// The number to dial, right of "Appeler".  A picked number can be longer
// than the field; it is shown cut rather than drawn over the frame.
void ShowPhoneNumber(const item_s &field) {
  TextColors(WHITE, BLACK);
  Clear(&field);
  Pos(&field);
  cprintf("%.*s", field.w, minfo.phonenum);
  ParkCursor();
}

launch_t LaunchModem(int map) {
  serial_t game = minfo;
  if (game.phonenum[0]) // a known number always dials
    game.comtype = 2;
  RestoreScreen();
  return {GAME_MODEM, static_cast<int16_t>(map), {}, game};
}

} // namespace

launch_t ModemConfig() {
  // Whatever was chosen before: Normal skill, cooperative, COM1, waiting
  // for a call, no number.
  minfo = {.skillLevel = 2, .deathMatch = 0, .episode = 1, .comport = 1, .comtype = 1};
  SaveScreen();
  DrawPup(cmodem);
  for (;;) {
    const auto [id, menukey] = GetRadioInput(&menus.cmodem, groups);
    switch (menukey) {
    case MK_ENTER:
      if (id == kDialItem) {
        char number[sizeof minfo.phonenum];
        std::strcpy(number, minfo.phonenum);
        if (EditLine(&phonefield, number, 12) == MK_ENTER)
          std::strcpy(minfo.phonenum, number);
        ShowPhoneNumber(phonefield);
      }
      break;
    case MK_F2:
      if (ChooseOpponentInList()) {
        std::strcpy(minfo.phonenum, chosenPhoneNum);
        ShowPhoneNumber(phonefield);
        minfo.comtype = 2; // marked on the next round
      }
      break;
    case MK_ESC: RestoreScreen(); return {};
    case MK_F1:
      if (const int map = WarpTime())
        return LaunchModem(map);
      break;
    case MK_F10: return LaunchModem(0);
    }
  }
}
