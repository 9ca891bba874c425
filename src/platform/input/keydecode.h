// The terminal's input bytes turned into PC key words, mouse button states
// and modifier changes; no I/O, the caller supplies the bytes and the clock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/backend.h"
#include "platform/keytable.h"
#include "platform/platform.h"

struct InputEvent {
  enum Kind : uint8_t {
    Key,       // key: a keystroke for the BIOS buffer
    Mouse,     // buttons, x, y: the button state after a mouse report
    Modifiers, // mods: the modifier keys now held (kitty reports)
    Reply,     // a terminal's answer to a query: prefix, final, params
  } kind;
  KeyStroke key;
  uint8_t buttons; // bit 0 left, bit 1 right, bit 2 middle
  int x, y;        // 1-based terminal cell of the pointer
  uint8_t mods;    // KB_* flags
  char prefix;     // Reply: the private marker after CSI ('?', '>'...), ']' for an OSC, or 0
  char final;      // Reply: the final byte
  int param;       // Reply: the first parameter (-1 when absent)
  int param2;      // Reply: the second parameter (-1 when absent)
};

// The event of a keystroke for the BIOS buffer.
inline InputEvent KeyEvent(uint16_t word, uint8_t flags) {
  InputEvent e{};
  e.kind = InputEvent::Key;
  e.key = {word, flags};
  return e;
}

// Decoded events waiting to be read, oldest first.  A full ring drops what
// comes: nobody reads, and no keyboard buffer could hold it anyway.
template <int N> struct EventRing {
  InputEvent at[N];
  int head = 0, count = 0;
  void Push(const InputEvent &e) {
    if (count < N)
      at[(head + count++) % N] = e;
  }
  bool Pop(InputEvent *e) {
    if (count == 0)
      return false;
    *e = at[head];
    head = (head + 1) % N;
    count--;
    return true;
  }
  InputEvent &operator[](int i) { return at[(head + i) % N]; }
};

// The modifier keys held on each side, and the PC's shift flags they give:
// one Ctrl or Alt bit for both sides (AltGr is the right Alt), Shift told apart.
struct HeldSides {
  uint8_t lshift = 0, rshift = 0, lctrl = 0, rctrl = 0, lalt = 0, ralt = 0;
  uint8_t Flags() const {
    return static_cast<uint8_t>((lshift ? KB_LSHIFT : 0) | (rshift ? KB_RSHIFT : 0) | (lctrl || rctrl ? KB_CTRL : 0) |
                                (lalt || ralt ? KB_ALT : 0));
  }
};

struct CsiSequence;

// The modifier kinds of KB_* flags, either Shift counting as both; and the
// ones a key that closed the capture holds back (see HoldBack): the capture
// binds Ctrl, Alt and right Shift alone.
constexpr uint8_t ModifierKinds(uint8_t flags) {
  return static_cast<uint8_t>((flags & (KB_LSHIFT | KB_RSHIFT) ? KB_LSHIFT | KB_RSHIFT : 0) |
                              (flags & (KB_CTRL | KB_ALT)));
}
constexpr uint8_t HeldBackKinds(uint8_t held) {
  return ModifierKinds(static_cast<uint8_t>(held & (KB_CTRL | KB_ALT | KB_RSHIFT)));
}

class KeyDecoder {
public:
  // escDelayMs: how long a lone Esc (or any unfinished sequence) waits for
  // the rest before it is taken as typed.  utf8: input is UTF-8, else
  // bytes from 0x80 are Latin-1.
  // layout: the keyboard layout the terminal's characters come from.
  explicit KeyDecoder(int escDelayMs = 25, bool utf8 = true, Layout layout = LAYOUT_US);

  // Bytes read from the terminal at time nowMs (any monotonic clock).
  void Feed(const uint8_t *data, size_t n, int64_t nowMs);
  void Feed(const char *text, int64_t nowMs);
  // Resolves an unfinished sequence once its delay has passed.
  void Tick(int64_t nowMs);
  // Milliseconds until Tick would resolve the unfinished sequence, -1 when
  // nothing waits.
  int WaitMs(int64_t nowMs) const;

  bool Next(InputEvent *e);
  // Modifier keys held, as the kitty reports tell them (0 without them).
  uint8_t HeldModifiers() const;
  // Takes every modifier key as released: their releases went unseen (the
  // protocol was off while the program was stopped).
  void ForgetModifiers() { held = {}; }
  // The keyboard buffer is being emptied: the key the bytes waiting now
  // begin (an Esc waiting for its delay, a sequence cut by the read) is
  // dropped when it completes, as if it had been in the buffer.  Its tail
  // is still read as part of it, so nothing of it leaks as typed text.
  void DropUnfinished() { discard = npending; }
  // The keyboard buffer was emptied after a key closed a window (the
  // capture): that key's repeats, and keys pressed while a Ctrl, Alt or
  // right Shift held now is still held, give nothing until they are let go
  // (kitty reports tell which are held).
  void HoldBack();
  // kitty granted its alternate keys: a report without a base-layout key
  // has it equal to the key's own character.
  void BaseKeysTold(bool told) { baseKeysTold = told; }
  // The terminal's Backspace sends DEL: BS is Ctrl+H.
  void BackspaceIsDel(bool del) { bsIsCtrlH = del; }

private:
  // Decodes one sequence at p[0..n); gives the bytes it takes, 0 when more
  // are needed (never when `flush`).
  size_t DecodeOne(const uint8_t *p, size_t n, bool flush);
  size_t DecodeEsc(const uint8_t *p, size_t n, bool flush);
  size_t DecodeCsi(const uint8_t *p, size_t n, bool flush, uint8_t alt);
  size_t DecodeSs3(const uint8_t *p, size_t n, bool flush, uint8_t alt);
  size_t DecodeText(const uint8_t *p, size_t n, bool flush, uint8_t alt);
  void CsiKey(const CsiSequence &s, uint8_t alt);
  // A terminal's answer to a query, as an event.
  void Reply(const CsiSequence &s);
  // A palette entry told (OSC 4): prefix ']', final '4', param the entry,
  // param2 its colour as 0xRRGGBB.
  void PaletteReply(const char *s, size_t n);
  // A kitty key report (or xterm's modifyOtherKeys): the key's code, the
  // shifted one, the base layout one and the text it typed (-1 when not told).
  void KittyKey(int code, int shifted, int base, int mods, int event, int text);
  void CharacterKey(char32_t code, int shifted, int base, uint8_t flags, int text);
  void ModifierReport(int mods, int code, int event);
  // Whether a report of key `code` is a repeat held back, and whether a
  // keystroke with these modifiers is (see HoldBack).
  bool RepeatHeldBack(int code, int event);
  bool ModifiersHeldBack(uint8_t flags) const;
  void Mouse(int b, int x, int y, bool release);
  void Drain(bool flush);
  // Takes the keystrokes queued after the first `queued` events back out.
  void DropKeysSince(int queued);

  void EmitKey(uint16_t word, uint8_t flags);
  void EmitTyped(char32_t c, bool alt);
  // Key k with the modifiers `flags`; numlock: a keypad key typing its digit.
  void EmitPc(const PcKey *k, uint8_t flags, bool numlock = false);
  void Emit(const InputEvent &e);

  int escDelay;
  bool utf8;
  Layout layout;
  uint8_t pending[256];
  size_t npending = 0;
  size_t discard = 0; // pending bytes whose keys are dropped
  int64_t lastByte = 0;
  enum class Skip : uint8_t { None, Csi, String } skip = Skip::None;

  EventRing<512> queue;

  uint8_t mouseButtons = 0;
  // Which modifier keys of each side a kitty report holds, for the state.
  HeldSides held;
  int keyDown = -1;         // the kitty code of the last key pressed, until let go
  int heldBackKey = -1;     // a key whose repeats are held back, until let go
  uint8_t heldBackMods = 0; // modifier kinds whose keys are held back, until let go
  bool baseKeysTold = false;
  bool bsIsCtrlH = false;
};

// ESCDELAY from the environment when it is a number of milliseconds, else 25.
int EscDelayFrom(const char *escdelay);
