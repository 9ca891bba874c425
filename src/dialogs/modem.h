// The modem choice, the phone list and the modem game dialog.
#pragma once

#include "state/launch.h"

// Picks a modem from MODEM.STR and writes it to MODEM.CFG.
void ChooseModem();
void BlitModemNames(int start);

// Picks a number from MODEM.NUM into chosenPhoneNum (digits, '#', '*' and
// ',' only); gives its first character, 0 when none was picked.
int ChooseOpponentInList();
void BlitPhoneNumbers(int start);
extern char chosenPhoneNum[16];

// The settings being edited.
extern serial_t minfo;
// The game chosen (F10, or F1 and a map) with its settings, or nothing on Esc.
launch_t ModemConfig();
