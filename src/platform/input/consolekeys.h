// The Linux console's keyboard in medium-raw mode: the kernel's key codes,
// press and release, turned into PC key words and the shift state; no I/O.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/input/keydecode.h"
#include "platform/keytable.h"

class ConsoleKeys {
public:
  // numLock, capsLock: the lock states the console had when it was taken.
  explicit ConsoleKeys(Layout keyboard = LAYOUT_US, bool numOn = false, bool capsOn = false)
      : layout(keyboard), numLock(numOn), capsLock(capsOn) {}

  void Feed(const uint8_t *data, size_t n);
  bool Next(InputEvent *e);
  // KB_* flags of the modifier keys held, the sides of Shift told apart.
  uint8_t Held() const;
  // Every key taken as released (after a stop, the releases went unseen).
  void ReleaseAll();
  // As KeyDecoder::HoldBack: after a key closed the capture, its repeats and
  // keys pressed while a Ctrl, Alt or right Shift held now is held give
  // nothing until let go.
  void HoldBack();
  // Ctrl+Alt+F1..F12 ask for another console: its number, once; 0 if none.
  int TakeConsoleSwitch();

private:
  void Key(int code, bool press);
  void Emit(const InputEvent &e);

  Layout layout;
  bool numLock, capsLock;
  HeldSides held;
  // A key code above 127 comes as three bytes: 0 (or 0x80) and two halves.
  uint8_t part[3];
  int nparts = 0;
  int switchTo = 0;
  int keyDown = -1, heldBackKey = -1; // key codes, -1 for none
  uint8_t heldBackMods = 0;

  EventRing<256> queue;
};
