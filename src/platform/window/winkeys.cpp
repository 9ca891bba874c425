// From the window's key presses to the PC's scan codes and key words,
// through the one keyboard table.
#include "platform/window/winkeys.h"

#include "platform/keys.h"
#include "platform/keytable.h"
#include "platform/platform.h"

namespace {

// The modifier keys, HID 0xE0..0xE7: left Ctrl, Shift, Alt, GUI, then right.
constexpr int kHidLCtrl = 0xE0, kHidRGui = 0xE7;
constexpr uint8_t kFlagOfModifier[8] = {KB_CTRL, KB_LSHIFT, KB_ALT, 0, KB_CTRL, KB_RSHIFT, KB_ALT, 0};
// The keypad's digits and point, which Num Lock turns into what Shift gives.
constexpr int kHidKp1 = 0x59, kHidKpDot = 0x63;

} // namespace

uint8_t ShiftFlags(const WinMods &m) {
  return static_cast<uint8_t>((m.rshift ? KB_RSHIFT : 0) | (m.lshift ? KB_LSHIFT : 0) | (m.ctrl ? KB_CTRL : 0) |
                              (m.lalt || m.ralt ? KB_ALT : 0));
}

WinKey KeyForPress(int hid, const WinMods &m) {
  if (hid >= kHidLCtrl && hid <= kHidRGui) {
    const uint8_t flag = kFlagOfModifier[hid - kHidLCtrl];
    return flag ? WinKey{WinKey::Modifier, 0, flag} : WinKey{WinKey::None, 0, 0};
  }
  const PcKey *k = PcKeyOfHid(hid);
  if (!k)
    return {WinKey::None, 0, 0};
  uint8_t mods = ShiftFlags(m);
  // A key that types a character gets it from the window's text input, in
  // the layout the desktop has; Ctrl and the left Alt make it a word of the
  // table, the right Alt (AltGr) composes where the layout has a character
  // and is Alt where it has none.
  if (k->chars[LAYOUT_US] && !m.ctrl && !m.lalt) {
    const uint8_t scan = ScanOf(k->word[0]);
    const uint16_t none = m.ralt ? PcKeyWord(*k, mods, CurrentLayout()) : 0;
    return {WinKey::Text, none ? none : KeyWordForScan(scan), 0, scan};
  }
  constexpr uint8_t kShifts = KB_LSHIFT | KB_RSHIFT;
  if (m.numlock && hid >= kHidKp1 && hid <= kHidKpDot)
    mods = static_cast<uint8_t>(mods & kShifts ? mods & ~kShifts : mods | KB_LSHIFT);
  const uint16_t word = PcKeyWord(*k, mods, CurrentLayout());
  return word ? WinKey{WinKey::Word, word, 0} : WinKey{WinKey::None, 0, 0};
}
