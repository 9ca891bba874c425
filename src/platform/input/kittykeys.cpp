// kitty's keyboard reports (and xterm's modifyOtherKeys, which has the same
// shape): the key by its code and base-layout key, and the modifier keys held.
#include <iterator>

#include "platform/cp437.h"
#include "platform/input/keydecode.h"
#include "platform/keytable.h"
#include "platform/platform.h"
#include "platform/input/escapekeys.h"

namespace {

// kitty's modifier keys: the side each holds and the PC flag it gives.
// AltGr (ISO level 3) is the right Alt.
constexpr struct {
  int code;
  uint8_t HeldSides::*side;
  uint8_t kind;
} kModifierKeys[] = {
    {kKittyLShift, &HeldSides::lshift, KB_LSHIFT}, {kKittyRShift, &HeldSides::rshift, KB_LSHIFT},
    {kKittyLCtrl, &HeldSides::lctrl, KB_CTRL},     {kKittyRCtrl, &HeldSides::rctrl, KB_CTRL},
    {kKittyLAlt, &HeldSides::lalt, KB_ALT},        {kKittyRAlt, &HeldSides::ralt, KB_ALT},
    {kKittyIsoLevel3, &HeldSides::ralt, KB_ALT},
};

// The key at the place of kitty's base-layout key: the one whose unshifted
// character on the US layout it is, and for '<' the key left of Z that ISO
// keyboards add (X's US layout has less-than there; the PC's US layout has
// no character on it, the key-name table no name).
const PcKey *BaseLayoutKey(int base) {
  if (base == '<')
    return PcKeyAt(0, 0x56);
  for (const PcKey &k : kPcKeys)
    if (k.chars[LAYOUT_US] && PcKeyChar(k, LAYOUT_US, 0) == static_cast<char32_t>(base))
      return &k;
  return nullptr;
}

} // namespace

void KeyDecoder::HoldBack() {
  // Those the capture binds alone, once they closed it, must not make the
  // next key an interrupt or a menu's key.
  heldBackMods = HeldBackKinds(held.Flags());
  heldBackKey = keyDown;
}

bool KeyDecoder::RepeatHeldBack(int code, int event) {
  if (code != heldBackKey || code < 0)
    return false;
  if (event == 3)
    heldBackKey = -1;
  return event == 2;
}

bool KeyDecoder::ModifiersHeldBack(uint8_t flags) const { return (ModifierKinds(flags) & heldBackMods) != 0; }

void KeyDecoder::KittyKey(int code, int shifted, int base, int mods, int event, int text) {
  if (code >= kKittyLShift && code <= kKittyIsoLevel5) { // the modifier keys themselves
    ModifierReport(mods, code, event == 0 ? 1 : event);
    return;
  }
  if (event != 0)
    ModifierReport(mods, 0, event);
  const uint8_t flags = FlagsOfMods(mods);
  const bool heldBack = RepeatHeldBack(code, event);
  if (event <= 1) // a press (told as such only with the event types)
    keyDown = code;
  else if (event == 3 && code == keyDown)
    keyDown = -1;
  if (event == 3 || heldBack)
    return;
  uint8_t extra;
  bool numlock;
  if (const PcKey *k = KittyFunctionKey(code, &extra, &numlock))
    EmitPc(k, static_cast<uint8_t>(flags | extra), numlock);
  else if (code >= 32 && !(code >= kPuaFirst && code <= kPuaLast) && code < 0x110000)
    CharacterKey(static_cast<char32_t>(code), shifted, base, flags, text);
}

void KeyDecoder::CharacterKey(char32_t code, int shifted, int base, uint8_t flags, int text) {
  // The key is where the base layout (the PC's US one) has `base`; without
  // it, where the layout in use types the character.  kitty leaves the base
  // key out where it is the key's own character: told that it reports base
  // keys, the character is the base key.
  if (base < 0 && baseKeysTold)
    base = static_cast<int>(code);
  if (code >= 'A' && code <= 'Z') { // modifyOtherKeys gives the shifted letter
    code = code - 'A' + 'a';
    flags |= KB_LSHIFT;
  }
  if (base >= 'A' && base <= 'Z')
    base = base - 'A' + 'a';
  int level = 0;
  const PcKey *k = base > 32 && base < 127 ? BaseLayoutKey(base) : nullptr;
  bool codeShifted = false; // the code is the key's shifted character
  if (!k) {
    k = PcKeyTyping(code, layout, &level);
    codeShifted = k && level == 1;
    if (codeShifted)
      flags |= KB_LSHIFT;
  }
  if (!k) {
    EmitTyped((flags & KB_LSHIFT) && shifted > 0 ? static_cast<char32_t>(shifted) : code, flags & KB_ALT);
    return;
  }
  const uint8_t scan = ScanOf(k->word[0]);
  uint16_t word;
  if (flags & KB_ALT) {
    word = k->word[3];
  } else if (flags & KB_CTRL) {
    word = code >= 'a' && code <= 'z' ? static_cast<uint16_t>(scan << 8 | (code - 'a' + 1)) : k->word[2];
  } else if (text >= 32 && !(text >= kPuaFirst && text <= kPuaLast)) {
    // The text the key typed (an AltGr character among them) on the key
    // where it lies.
    int b = Cp437FromUnicode(static_cast<char32_t>(text));
    word = b < 0 ? 0 : static_cast<uint16_t>(scan << 8 | b);
  } else {
    char32_t c = code;
    if ((flags & (KB_LSHIFT | KB_RSHIFT)) && !codeShifted) {
      if (shifted > 0)
        c = static_cast<char32_t>(shifted);
      else if (code >= 'a' && code <= 'z')
        c = code - 'a' + 'A';
      else if (base <= 0) // with the base key told, the shifted one is told when it differs
        c = PcKeyChar(*k, layout, 1);
    }
    int b = c ? Cp437FromUnicode(c) : -1;
    word = b < 0 ? 0 : static_cast<uint16_t>(scan << 8 | b);
  }
  EmitKey(word, flags);
}

void KeyDecoder::ModifierReport(int mods, int code, int event) {
  const uint8_t before = HeldModifiers();
  uint8_t *side = nullptr; // the modifier key this report is about
  uint8_t kind = 0;
  for (const auto &m : kModifierKeys)
    if (m.code == code) {
      side = &(held.*m.side);
      kind = m.kind;
    }
  // The report's modifier field tells which kinds are held (a lost release
  // heals here); the sides come from the presses and releases seen.  Whether
  // the field of a modifier key's own report counts that key differs between
  // terminals, so its own kind is taken from the press or release alone.
  uint8_t f = FlagsOfMods(mods);
  auto sync = [&](uint8_t flag, uint8_t *l, uint8_t *r) {
    if (flag == kind)
      return;
    if (!(f & flag))
      *l = *r = 0;
    else if (!*l && !*r)
      *l = 1;
  };
  sync(KB_LSHIFT, &held.lshift, &held.rshift);
  sync(KB_CTRL, &held.lctrl, &held.rctrl);
  sync(KB_ALT, &held.lalt, &held.ralt);
  if (side)
    *side = event == 3 ? 0 : 1;
  heldBackMods &= ModifierKinds(HeldModifiers()); // let go: they count again
  uint8_t after = HeldModifiers();
  if (after != before) {
    InputEvent e{};
    e.kind = InputEvent::Modifiers;
    e.mods = after;
    Emit(e);
  }
}
