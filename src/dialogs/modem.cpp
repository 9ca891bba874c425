// The modem database and the modem choice, the phone list, and the modem
// game dialog.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "images.h"
#include "main.h"

modem_t modems[kMaxModems];
int16_t numModems;

phonelist_t phonelist[kMaxPhones];
int16_t numInList;
char chosenPhoneNum[16];

namespace {

// ---- reading MODEM.STR and MODEM.NUM --------------------------------------

// A text file read a line field at a time, with one character of look-ahead.
struct LineReader {
  DosFile *f;
  int next;
};

LineReader Reader(DosFile *f) { return {f, DosGetc(f)}; }

void Advance(LineReader &r) { r.next = DosGetc(r.f); }

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The rest of the line, without its end, into `field` (`size` bytes).  Fails
// at the end of the file (the field keeps what it held) and on an empty line
// (the field becomes empty).  A line too long for the field is cut; its tail
// is read and dropped so it never becomes the next field.
bool ReadField(LineReader &r, char *field, int size) {
  if (r.next < 0)
    return false;
  int n = 0;
  for (; r.next >= 0 && r.next != '\n'; Advance(r))
    if (n < size - 1)
      field[n++] = static_cast<char>(r.next);
  field[n] = 0;
  return n > 0;
}

// Blanks, tabs and line ends, any number; fails when the file ends in them.
bool SkipSpace(LineReader &r) {
  while (IsSpace(r.next))
    Advance(r);
  return r.next >= 0;
}

// By name, byte by byte, in repeated exchange passes until one changes
// nothing; entries with equal names are never exchanged with each other.
template <class T> void SortByName(T *table, int count) {
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (int i = 0; i < count - 1; i++)
      for (int j = i + 1; j < count; j++)
        if (std::strcmp(table[j].name, table[i].name) < 0) {
          T t = table[i];
          table[i] = table[j];
          table[j] = t;
          exchanged = true;
        }
  }
}

// ---- the status row ------------------------------------------------------

// A message on the bottom row from 1-based column `col`, black on light grey.
// It is cut before the last cell of the row, whose writing would scroll the
// whole screen.
void StatusText(int col, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void StatusText(int col, const char *fmt, ...) {
  char text[kScreenCols + 1];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  text[kScreenCols - col] = 0;
  textcolor(0);
  textbackground(7);
  gotoxy(col, 25);
  cprintf("%s", text);
  gotoxy(1, 25);
}

void WaitKey() { bioskey(KB_READ); }

// ---- the scrolling lists -------------------------------------------------

constexpr int kListRows = 10;
constexpr uint8_t kListAttr = 0x1B;
constexpr uint8_t kBarAttr = 0x7F;

// The window over a list: `blitY` the entry on the first row, `hliteY` the
// row of the bar.
struct listview_t {
  int16_t blitY, hliteY, lastHliteY;
};

// Moves the window and the bar for one key of the list dialogs.  While the
// list scrolls the bar rests on the sixth row; it reaches the first or the
// last row only when the list can scroll no further.
void ScrollList(listview_t &v, int scan, int count) {
  int16_t &b = v.blitY, &h = v.hliteY;
  switch (scan) {
  case 72: // Up
    if (h > 5)
      h--;
    else if (b > 0)
      b--;
    else if (h > 0)
      h--;
    break;
  case 80: // Down
    if (h > 4 && b + kListRows < count)
      b++;
    else if (h < kListRows - 1 && (b + kListRows == count || h < count - 1))
      h++;
    break;
  case 73: // PgUp
    b -= kListRows - 1;
    if (b < 0)
      b = h = 0;
    break;
  case 81: // PgDn
    b += kListRows - 1;
    if (b + kListRows > count) {
      b = static_cast<int16_t>(count - kListRows);
      h = kListRows - 1;
    }
    if (count < kListRows) {
      b = 0;
      h = static_cast<int16_t>(count > 0 ? count - 1 : 0); // an empty list keeps its bar on top
    }
    break;
  default: break;
  }
}

// Takes the bar off the row it was drawn on and paints it on its new row.
void MoveBar(listview_t &v, int x, int length) {
  AttriBar(x, v.lastHliteY + 7, length, kListAttr);
  v.lastHliteY = v.hliteY;
  AttriBar(x, v.hliteY + 7, length, kBarAttr);
}

// ---- MODEM.CFG -----------------------------------------------------------

bool WriteModemCfg(const modem_t &m) {
  DosFile *f = DosOpenWrite("MODEM.CFG");
  if (!f)
    return false;
  DosFprintf(f, "%s\n%s\n%s\n%s\n\n", m.init, m.hangup, m.baud, m.name);
  return DosClose(f); // a failed write leaves the old file whole
}

} // namespace

void AttriBar(int x, int y, int length, uint8_t attr) {
  for (int i = 0; i < length && x + i < kScreenCols; i++)
    textpage[(y * kScreenCols + x + i) * 2 + 1] = attr;
}

// ---- the modem database and the modem choice -----------------------------

int ParseMOGORX() {
  DosFile *f = DosOpenRead("MODEM.STR");
  if (!f) {
    StatusText(2, "There's no MODEM.STR file!  Press a key.                      ");
    Beep();
    WaitKey();
    return 0;
  }
  LineReader r = Reader(f);
  int count = 0;
  while (count < kMaxModems) {
    modem_t &m = modems[count];
    // Every step is taken even after one failed: the record in which the
    // file ends is listed with what could be read.
    bool ok = ReadField(r, m.name, sizeof m.name);
    ok = SkipSpace(r) && ok;
    ok = ReadField(r, m.init, sizeof m.init) && ok;
    ok = SkipSpace(r) && ok;
    ok = ReadField(r, m.hangup, sizeof m.hangup) && ok;
    ok = SkipSpace(r) && ok;
    ok = ReadField(r, m.baud, sizeof m.baud) && ok;
    ok = SkipSpace(r) && ok;
    count++;
    if (!ok)
      break;
  }
  numModems = static_cast<int16_t>(count);
  DosClose(f);
  SortByName(modems, numModems);
  return 1;
}

void BlitModemNames(int start) {
  const int last = start + kListRows - 1 < numModems - 1 ? start + kListRows - 1 : numModems - 1;
  textcolor(11);
  textbackground(1);
  for (int i = start, k = 0; i <= last; i++, k++) {
    gotoxy(27, 8 + k);
    cprintf("%-27.27s", modems[i].name); // a longer name is cut at the list's edge
  }
  gotoxy(1, 25);
}

void ChooseModem() {
  if (!ParseMOGORX())
    return;
  SaveScreen();
  DrawPup(modemchs);
  textcolor(0);
  textbackground(7);
  listview_t v{0, 0, 0};
  for (;;) {
    BlitModemNames(v.blitY);
    const modem_t &m = modems[v.blitY + v.hliteY];
    // Padded to the longest speed, so a shorter one leaves no digits behind.
    StatusText(70, "%-7s  ", m.baud);
    MoveBar(v, 26, 27);
    const int scan = bioskey(KB_READ) >> 8;
    if (scan == 1)
      break;
    if (scan == 28) {
      StatusText(2, "Writing %s to MODEM.CFG...", m.name);
      if (WriteModemCfg(m))
        break;
      StatusText(2, "Error writing to MODEM.CFG. Press a key.");
      WaitKey();
      continue;
    }
    ScrollList(v, scan, numModems);
  }
  RestoreScreen();
}

// ---- the phone list ------------------------------------------------------

int ParseMOGORXList() {
  DosFile *f = DosOpenRead("MODEM.NUM");
  if (!f) {
    StatusText(2, "There's no MODEM.NUM file!  Press a key.                     ");
    Beep();
    WaitKey();
    return 0;
  }
  LineReader r = Reader(f);
  int count = 0;
  while (count < kMaxPhones) {
    phonelist_t &p = phonelist[count];
    // Without a name there is no entry: an empty file, or one that opens
    // with an empty line, gives an empty list.
    if (!ReadField(r, p.name, sizeof p.name))
      break;
    // A number the file does not hold is empty, never one left from an
    // earlier reading (someone else's).
    p.number[0] = 0;
    bool ok = SkipSpace(r);
    ok = ReadField(r, p.number, sizeof p.number) && ok;
    ok = SkipSpace(r) && ok;
    count++;
    if (!ok)
      break;
  }
  numInList = static_cast<int16_t>(count);
  DosClose(f);
  SortByName(phonelist, numInList);
  return 1;
}

void BlitPhoneNumbers(int start) {
  const int last = start + kListRows - 1 < numInList - 1 ? start + kListRows - 1 : numInList - 1;
  for (int i = start, k = 0; i <= last; i++, k++) {
    gotoxy(17, 8 + k);
    cprintf("%-32s", phonelist[i].name);
    gotoxy(49, 8 + k);
    cprintf("%-16s", phonelist[i].number);
  }
  gotoxy(1, 25);
}

int ChooseOpponentInList() {
  chosenPhoneNum[0] = 0;
  if (!ParseMOGORXList())
    return 0;
  SaveScreen();
  DrawPup(phonelst);
  textcolor(11);
  textbackground(1);
  gotoxy(1, 25);
  listview_t v{0, 0, 0};
  for (;;) {
    BlitPhoneNumbers(v.blitY);
    MoveBar(v, 16, 48);
    const int scan = bioskey(KB_READ) >> 8;
    if (scan == 1)
      break;
    if (scan == 28) {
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

serial_t minfo, modeminfo;

namespace {

const radio_t mskill[] = {{28, 5, 1}, {28, 6, 2}, {28, 7, 3}, {28, 8, 4}};
const radio_t mdeath[] = {{28, 10, 0}, {28, 11, 1}};
const radio_t mcomport[] = {{28, 13, 1}, {28, 14, 2}, {42, 13, 3}, {42, 14, 4}};
const radio_t mcomtype[] = {{28, 16, 0}, {28, 17, 1}, {28, 18, 2}};

const radiogroup_t mskillg = {mskill, 4, &minfo.skillLevel, 15, 1};
const radiogroup_t mdeathg = {mdeath, 2, &minfo.deathMatch, 15, 1};
const radiogroup_t mcomportg = {mcomport, 4, &minfo.comport, 15, 1};
const radiogroup_t mcomtypeg = {mcomtype, 3, &minfo.comtype, 15, 1};

item_s cmodemitems[] = {
    {0, 31, 5, 20, -1, -1},   {1, 31, 6, 20, -1, -1},   {2, 31, 7, 20, -1, -1},  {3, 31, 8, 20, -1, -1},
    {4, 31, 10, 20, -1, -1},  {5, 31, 11, 20, -1, -1},  {6, 31, 13, 4, -1, 8},   {7, 31, 14, 4, -1, 9},
    {8, 45, 13, 4, 6, -1},    {9, 45, 14, 4, 7, -1},    {10, 31, 16, 20, -1, -1}, {11, 31, 17, 20, -1, -1},
    {12, 31, 18, 7, -1, -1},
};
constexpr int kDialItem = 12;

// What Enter on each item stores.
struct mchoice_t {
  int16_t serial_t::*field;
  int16_t value;
};
constexpr mchoice_t mchoices[] = {
    {&serial_t::skillLevel, 1}, {&serial_t::skillLevel, 2}, {&serial_t::skillLevel, 3},
    {&serial_t::skillLevel, 4}, {&serial_t::deathMatch, 0}, {&serial_t::deathMatch, 1},
    {&serial_t::comport, 1},    {&serial_t::comport, 2},    {&serial_t::comport, 3},
    {&serial_t::comport, 4},    {&serial_t::comtype, 0},    {&serial_t::comtype, 1},
    {&serial_t::comtype, 2},
};

void DrawModemRadios() {
  DrawRadios(&mskillg);
  DrawRadios(&mdeathg);
  DrawRadios(&mcomportg);
  DrawRadios(&mcomtypeg);
}

// The number to dial, right of "Appeler".  A picked number can be longer
// than the field; it is shown cut rather than drawn over the frame.
void ShowPhoneNumber(const item_s &field) {
  textcolor(15);
  textbackground(0);
  Clear(&field);
  Pos(&field);
  cprintf("%.*s", field.w, minfo.phonenum);
  gotoxy(1, 25);
}

[[noreturn]] void LaunchModem(int map) {
  modeminfo = minfo;
  M_SaveDefaults();
  RestoreScreen();
  arglist_t options{};
  ComposeComrig(options, modeminfo, map);
  if (modeminfo.phonenum[0]) // a known number always dials
    modeminfo.comtype = 2;
  if (modeminfo.comtype == 1) {
    Arg(options, "-answer");
  } else if (modeminfo.comtype == 2) {
    Arg(options, "-dial");
    Arg(options, modeminfo.phonenum);
  }
  LaunchDriver(COMRIG, options);
}

} // namespace

menu_t cmodemmenu = {cmodemitems, 0, 13, 127};

int ModemConfig() {
  const item_s phonefield = {2, 39, 18, 13, -1, -1};
  minfo = modeminfo;
  SaveScreen();
  DrawPup(cmodem);
  minfo.skillLevel = 2;
  minfo.episode = 1;
  minfo.deathMatch = 0;
  minfo.comport = 1;
  minfo.comtype = 1;
  minfo.phonenum[0] = 0;
  DrawModemRadios();
  for (;;) {
    SetupMenu(&cmodemmenu);
    const int id = GetMenuInput();
    switch (menukey) {
    case MK_ENTER: {
      minfo.*mchoices[id].field = mchoices[id].value;
      if (id == kDialItem) {
        char number[sizeof minfo.phonenum];
        std::strcpy(number, minfo.phonenum);
        if (EditLine(&phonefield, number, 12) == 13)
          std::strcpy(minfo.phonenum, number);
        ShowPhoneNumber(phonefield);
      }
      DrawModemRadios();
      break;
    }
    case MK_F2:
      if (ChooseOpponentInList()) {
        std::strcpy(minfo.phonenum, chosenPhoneNum);
        ShowPhoneNumber(phonefield);
        minfo.comtype = 2;
        DrawRadios(&mcomtypeg);
      }
      break;
    case MK_F1: {
      const int map = WarpTime();
      if (map)
        LaunchModem(map);
      break;
    }
    case MK_F10: LaunchModem(0);
    case MK_ESC: RestoreScreen(); return -1;
    default: break;
    }
  }
}
