// Key presses of the window (USB HID usages, as SDL's scancodes number the
// keys) turned into what the PC's keyboard gave: a scan code and key word,
// a character still to come from the text input, or a modifier.
#pragma once

#include <cstdint>

// The modifiers held with a press, as the window reports them.
struct WinMods {
  bool lshift, rshift, ctrl, lalt, ralt, numlock;
};

struct WinKey {
  enum Kind : uint8_t {
    None,     // no key of the PC
    Word,     // `word` is the key word
    Text,     // the character comes with the text input; `word` is what the
              // key gives when none comes (a dead key, a layout's gap)
    Modifier, // a shift key alone: `flag` (KB_*)
  } kind;
  uint16_t word;
  uint8_t flag;
  uint8_t scan; // Text: the scan code that goes with the character
};

WinKey KeyForPress(int hid, const WinMods &m);
// The BIOS shift flags (KB_*) of a modifier state.
uint8_t ShiftFlags(const WinMods &m);
