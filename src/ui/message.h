// Message windows and the status row.
#pragma once

#include "ui/pup.h"

// Drops every key waiting.
void FlushKeys();
// Shows `pup` until Esc is pressed.
void ErrorWindow(const Pup &pup);
// Waits for any key, as the IRQ warning does, instead of Esc only.
void AnyKeyWindow(const Pup &pup);

// A message on the bottom row from 1-based column `col`, black on light grey.
// It is cut before the last cell of the row, whose writing would scroll the
// whole screen.
void StatusText(int col, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// Where the messages start, and the modem choice's speed (1-based columns).
inline constexpr int kStatusCol = 2, kModemSpeedCol = 70;
// Waits for a key and drops it.
void WaitKey();
