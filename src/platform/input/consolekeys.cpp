// Kernel key codes to PC key words through the keyboard table.
#include "platform/input/consolekeys.h"

#include "platform/platform.h"

namespace {

// The modifier keys, by their place on the PC keyboard: the side each holds.
constexpr struct {
  uint8_t prefix, make;
  uint8_t HeldSides::*side;
} kModifierKeys[] = {
    {0, 0x2A, &HeldSides::lshift},   {0, 0x36, &HeldSides::rshift}, {0, 0x1D, &HeldSides::lctrl},
    {0xE0, 0x1D, &HeldSides::rctrl}, {0, 0x38, &HeldSides::lalt},   {0xE0, 0x38, &HeldSides::ralt},
};
constexpr uint8_t kCapsLock = 0x3A, kNumLock = 0x45;

// The console F1..F12 asks for, 0 when `k` is no function key.
int ConsoleOfKey(const PcKey &k) {
  if (k.prefix != 0)
    return 0;
  if (k.make >= 0x3B && k.make <= 0x44)
    return k.make - 0x3B + 1;
  return k.make == 0x57 || k.make == 0x58 ? k.make - 0x57 + 11 : 0;
}

} // namespace

void ConsoleKeys::Emit(const InputEvent &e) { queue.Push(e); }

bool ConsoleKeys::Next(InputEvent *e) { return queue.Pop(e); }

uint8_t ConsoleKeys::Held() const { return held.Flags(); }

void ConsoleKeys::HoldBack() {
  heldBackMods = HeldBackKinds(Held());
  heldBackKey = keyDown;
}

void ConsoleKeys::ReleaseAll() {
  held = {};
  keyDown = heldBackKey = -1;
  heldBackMods = 0;
}

int ConsoleKeys::TakeConsoleSwitch() {
  int n = switchTo;
  switchTo = 0;
  return n;
}

void ConsoleKeys::Feed(const uint8_t *data, size_t n) {
  for (size_t i = 0; i < n; i++) {
    uint8_t b = data[i];
    if (nparts == 0 && (b & 0x7F) != 0) {
      Key(b & 0x7F, !(b & 0x80));
      continue;
    }
    part[nparts++] = b;
    if (nparts == 3) {
      nparts = 0;
      Key((part[1] & 0x7F) << 7 | (part[2] & 0x7F), !(part[0] & 0x80));
    }
  }
}

void ConsoleKeys::Key(int code, bool press) {
  const PcKey *k = PcKeyOfEvdev(code);
  if (!k)
    return;
  const uint8_t before = Held();
  for (const auto &m : kModifierKeys) {
    if (k->prefix != m.prefix || k->make != m.make)
      continue;
    held.*m.side = press;
    heldBackMods &= ModifierKinds(Held()); // let go: they count again
    if (Held() != before) {
      InputEvent e{};
      e.kind = InputEvent::Modifiers;
      e.mods = Held();
      Emit(e);
    }
    return;
  }
  if (!press) {
    if (code == keyDown)
      keyDown = -1;
    if (code == heldBackKey)
      heldBackKey = -1;
    return;
  }
  if (code == heldBackKey)
    return; // the repeat of the key that closed the capture
  keyDown = code;
  if (k->prefix == 0 && k->make == kNumLock) {
    numLock = !numLock;
    return;
  }
  if (k->prefix == 0 && k->make == kCapsLock) {
    capsLock = !capsLock;
    return;
  }
  const uint8_t flags = Held();
  if ((flags & KB_CTRL) && (flags & KB_ALT) && ConsoleOfKey(*k) != 0) {
    // The console's own way to another console, which the raw keyboard no
    // longer takes itself.
    switchTo = ConsoleOfKey(*k);
    return;
  }
  // AltGr types the third character where the layout has one; on the US
  // layout the right Alt is an Alt like the left one.
  const bool altgr = held.ralt && !held.lalt && layout != LAYOUT_US && PcKeyChar(*k, layout, 2) != 0;
  uint8_t mods = flags;
  if (altgr)
    mods &= static_cast<uint8_t>(~KB_ALT);
  // Caps Lock turns Shift round on the letters, Num Lock on the keypad.
  const char32_t c = PcKeyChar(*k, layout, 0);
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
  const bool keypad = k->prefix == 0 && k->make >= 0x47 && k->make <= 0x53 && k->make != 0x4A && k->make != 0x4E;
  if ((letter && capsLock) || (keypad && numLock))
    mods ^= (mods & (KB_LSHIFT | KB_RSHIFT)) ? static_cast<uint8_t>(mods & (KB_LSHIFT | KB_RSHIFT))
                                             : static_cast<uint8_t>(KB_LSHIFT);
  const uint16_t word = PcKeyWord(*k, mods, layout, altgr);
  if (word != 0 && !(ModifierKinds(flags) & heldBackMods))
    Emit(KeyEvent(word, flags));
}
