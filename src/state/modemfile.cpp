// The modem files: MODEM.STR (the modem database) and MODEM.NUM (the phone
// list) read, MODEM.CFG written.
#include "state/modemfile.h"

#include <cstring>

#include "platform/platform.h"

modem_t modems[kMaxModems];
int16_t numModems;

phonelist_t phonelist[kMaxPhones];
int16_t numInList;

namespace {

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

} // namespace

int ParseMOGORX() {
  DosFile *f = DosOpenRead("MODEM.STR");
  if (!f)
    return 0;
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

int ParseMOGORXList() {
  DosFile *f = DosOpenRead("MODEM.NUM");
  if (!f)
    return 0;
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

bool WriteModemCfg(const modem_t &m) {
  DosFile *f = DosOpenWrite("MODEM.CFG");
  if (!f)
    return false;
  DosFprintf(f, "%s\n%s\n%s\n%s\n\n", m.init, m.hangup, m.baud, m.name);
  return DosClose(f); // a failed write leaves the old file whole
}
