// The PC keys the terminals' escape sequences stand for, and the numbers of
// a CSI sequence; the decoder's tables, without its state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/keytable.h"

// The parameters of a CSI sequence: up to eight fields, each a number with
// up to two sub-fields (kitty's "code:shifted:base"); -1 where one is absent.
struct CsiParams {
  static constexpr int kFields = 8, kParts = 3;
  int at[kFields][kParts];
  int count = 0; // fields given; 0 when the sequence has no parameters

  CsiParams();
  // Takes one byte of the parameter string; false when it is none (the
  // caller then reads it as an intermediate or final byte).
  bool Take(uint8_t c);
  // Field k's number, or `def` when it is absent.
  int Get(int k, int def = -1) const { return k < count && at[k][0] >= 0 ? at[k][0] : def; }
  // Sub-field `part` (1 or 2) of field k, -1 when absent.
  int Sub(int k, int part) const { return k < count ? at[k][part] : -1; }

private:
  int field = 0, piece = 0; // where the next digit goes
};

struct CsiSequence {
  char prefix = 0; // the private marker after CSI ('?', '>', '<'...), or 0
  char final = 0;
  CsiParams params;
};

// kitty's numbers for keys without a character (the Private Use Area).
enum : int {
  kKittyF13 = 57376,
  kKittyF24 = 57387,
  kKittyKp0 = 57399,
  kKittyKpBegin = 57427,
  kKittyLShift = 57441,
  kKittyLCtrl = 57442,
  kKittyLAlt = 57443,
  kKittyRShift = 57447,
  kKittyRCtrl = 57448,
  kKittyRAlt = 57449,
  kKittyIsoLevel3 = 57453,
  kKittyIsoLevel5 = 57454,
  kPuaFirst = 57344,
  kPuaLast = 63743,
};

// xterm and kitty modifier parameters: 1 + bits (1 shift, 2 alt, 4 ctrl).
uint8_t FlagsOfMods(int mods);
// F1..F12 by index.
const PcKey *FKey(int i);
// The key of CSI [first] final for the finals that name one by letter or
// by number (~ and rxvt's $ ^ @); *extra: the modifiers the form itself
// tells.  F3 (final R) is only taken with modifiers: without them it is a
// cursor position report.
const PcKey *CsiFinalKey(char final, int first, int count, uint8_t *extra);
// Keys of SS3 x: cursor keys in application mode, F1-F4, the keypad in
// application mode.  *numlock: a keypad key typing its digit or sign.
const PcKey *Ss3Key(uint8_t f, uint8_t *extra, bool *numlock);
// kitty's keys told by number alone: Esc, Enter, Tab, Backspace, F13-F24,
// the keypad.  *extra as above, *numlock for the keypad's digits.
const PcKey *KittyFunctionKey(int code, uint8_t *extra, bool *numlock);
