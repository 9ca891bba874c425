// From the window's key presses to the PC's scan codes and key words.
#include "winkeys.h"

#include "keys.h"
#include "platform.h"

namespace {

// Set-1 scan codes by HID usage (keyboard page), from 4 (A) to 0x65; the
// E0-prefixed keys by their second byte, as the BIOS reports them.
constexpr uint8_t kScanByHid[0x66] = {
    0,    0,    0,    0,    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26,
    0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x02, 0x03,
    0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x1C, 0x01, 0x0E, 0x0F, 0x39, 0x0C, 0x0D, 0x1A,
    0x1B, 0x2B, 0x2B, 0x27, 0x28, 0x29, 0x33, 0x34, 0x35, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
    0x41, 0x42, 0x43, 0x44, 0x57, 0x58, 0x37, 0x46, 0x45, 0x52, 0x47, 0x49, 0x53, 0x4F, 0x51, 0x4D,
    0x4B, 0x50, 0x48, 0x45, 0x35, 0x37, 0x4A, 0x4E, 0x1C, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47,
    0x48, 0x49, 0x52, 0x53, 0x56, 0x5D,
};

// The modifier keys, HID 0xE0..0xE7: left Ctrl, Shift, Alt, GUI, then right.
constexpr uint8_t kScanOfModifier[8] = {0x1D, 0x2A, 0x38, 0x5B, 0x1D, 0x36, 0x38, 0x5C};
constexpr uint8_t kFlagOfModifier[8] = {KB_CTRL, KB_LSHIFT, KB_ALT, 0, KB_CTRL, KB_RSHIFT, KB_ALT, 0};

enum : int {
  kHidA = 0x04, kHidZ = 0x1D, kHid1 = 0x1E, kHid0 = 0x27, kHidEnter = 0x28, kHidSpace = 0x2C,
  kHidMinus = 0x2D, kHidSlash = 0x38, kHidF1 = 0x3A, kHidF12 = 0x45, kHidInsert = 0x49,
  kHidUp = 0x52, kHidKpSlash = 0x54, kHidKpPlus = 0x57, kHidKpEnter = 0x58, kHidKp1 = 0x59,
  kHidKpDot = 0x63, kHidIso = 0x64, kHidLCtrl = 0xE0, kHidRGui = 0xE7,
};

// The words of F1..F12 plain, with Shift, Ctrl and Alt.
constexpr uint8_t kFKeyScan[4][12] = {
    {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x85, 0x86},
    {0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x87, 0x88},
    {0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x89, 0x8A},
    {0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x8B, 0x8C},
};

bool Typing(int hid) {
  return (hid >= kHidA && hid <= kHid0) || (hid >= kHidSpace && hid <= kHidSlash) || hid == kHidIso;
}

bool KeypadDigit(int hid) { return hid >= kHidKp1 && hid <= kHidKpDot; }

} // namespace

uint8_t ScanForHid(int hid) {
  if (hid >= kHidLCtrl && hid <= kHidRGui)
    return kScanOfModifier[hid - kHidLCtrl];
  if (hid < 0 || hid >= static_cast<int>(sizeof kScanByHid))
    return 0;
  return kScanByHid[hid];
}

uint8_t ShiftFlags(const WinMods &m) {
  return static_cast<uint8_t>((m.rshift ? KB_RSHIFT : 0) | (m.lshift ? KB_LSHIFT : 0) |
                              (m.ctrl ? KB_CTRL : 0) | (m.lalt || m.ralt ? KB_ALT : 0));
}

WinKey KeyForPress(int hid, const WinMods &m) {
  if (hid >= kHidLCtrl && hid <= kHidRGui) {
    const uint8_t flag = kFlagOfModifier[hid - kHidLCtrl];
    return flag ? WinKey{WinKey::Modifier, 0, flag} : WinKey{WinKey::None, 0, 0};
  }
  const uint8_t scan = ScanForHid(hid);
  if (scan == 0)
    return {WinKey::None, 0, 0};
  const bool shift = m.lshift || m.rshift, alt = m.lalt || m.ralt;
  if (hid >= kHidF1 && hid <= kHidF12) {
    const int set = alt ? 3 : m.ctrl ? 2 : shift ? 1 : 0;
    return {WinKey::Word, KeyWordForScan(kFKeyScan[set][hid - kHidF1]), 0};
  }
  if (Typing(hid) || hid == kHidKpSlash || hid == 0x55 || hid == 0x56 || hid == kHidKpPlus ||
      (KeypadDigit(hid) && m.numlock && !shift)) {
    // Ctrl and Alt give the PC's word without a character from the layout;
    // AltGr (the right Alt) composes one where the layout has it.
    const uint16_t bare = KeyWordForScan(scan);
    if (m.ctrl && hid >= kHidA && hid <= kHidZ)
      return {WinKey::Word, static_cast<uint16_t>(scan << 8 | (hid - kHidA + 1)), 0};
    if (m.ctrl || m.lalt)
      return {WinKey::Word, bare, 0};
    return {WinKey::Text, bare, 0};
  }
  switch (hid) {
  case kHidEnter: case kHidKpEnter: return {WinKey::Word, key::Enter, 0};
  case 0x29: return {WinKey::Word, key::Esc, 0};
  case 0x2A: return {WinKey::Word, key::Backspace, 0};
  case 0x2B: return {WinKey::Word, shift ? key::ShiftTab : key::Tab, 0};
  default: break;
  }
  if ((hid >= kHidInsert && hid <= kHidUp) || KeypadDigit(hid))
    return {WinKey::Word, KeyWordForScan(scan), 0};
  return {WinKey::None, 0, 0};
}
