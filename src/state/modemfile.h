// The modem files: the modem database MODEM.STR and the phone list
// MODEM.NUM, read into fixed tables sorted by name, and MODEM.CFG.
#pragma once

#include <cstdint>

inline constexpr int kMaxModems = 200;
struct modem_t {
  char name[64];
  char init[64];
  char hangup[64];
  char baud[8];
};
extern modem_t modems[kMaxModems];
extern int16_t numModems;
// Reads MODEM.STR into `modems`; 0 when there is no such file (the dialog
// says so), the table then as it was.
int ParseMOGORX();

inline constexpr int kMaxPhones = 40;
struct phonelist_t {
  char name[32];
  char number[16];
};
extern phonelist_t phonelist[kMaxPhones];
extern int16_t numInList;
// Reads MODEM.NUM into `phonelist`, as ParseMOGORX does.
int ParseMOGORXList();

// Writes the modem to MODEM.CFG; false when it could not be written, the
// old file then whole.
bool WriteModemCfg(const modem_t &m);
