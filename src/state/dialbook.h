// What the emulated modem dials for a number: the address book MODEM.ADR,
// and the addresses the modem takes written out as it must read them.
#pragma once

#include <cstddef>
#include <string>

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
