// What the emulated modem dials for a number: the address book MODEM.ADR,
// and the addresses the modem takes written out as it must read them.
#pragma once

#include <cstddef>
#include <string>

#include "platform/platform.h"

// The longest address the emulated modem takes in one dial command.
inline constexpr size_t kDialMax = 100;

// The text the modem is to dial for `number` (as typed or picked):
// - a phone number the address book holds: its address;
// - twelve to fifteen digits: the address of the four parts of three digits,
//   the rest its port;
// - a host name or IPv4 address, with ":PORT" or without;
// - anything else (a plain number): `number` unchanged.
// An IPv4 address comes out in decimal (a part written "010" is ten, never
// octal eight), and an address without a port gets the port this machine
// answers on, `answerport` (GORX_MODEM_PORT), when it names one.
std::string DialString(const char *number, const char *answerport);

// The dial for an emulator that looks numbers up in a phone book of its
// own, where the address book holds `number`: the number's dialable
// characters (what the emulator matches the book against: it takes a
// number as it is dialled, and keeps blanks, dashes and brackets out of
// its book), and the book as it reads it, a line "NUMBER ADDRESS" for each
// entry, the address as DialString writes it.  Empty for a number the book
// has no address for.  `arg` is the caller's.
dosdial_t BookDial(const char *number, const char *answerport);
