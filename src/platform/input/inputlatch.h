// What the mouse buttons and the modifier keys did between two looks of the
// program, as both backends keep it.
#pragma once

#include <cstdint>

// A click whose press and release both come before the program looks still
// counts once, and so does a modifier pressed and let go alone; a key that
// comes after them owns them, so a capture window opened by that key does
// not see them.
class InputLatch {
public:
  // The buttons as a report gives them all at once.
  void Buttons(uint8_t now) {
    held = now;
    clicked |= now;
  }
  void Press(uint8_t bits) {
    held |= bits;
    clicked |= bits;
  }
  void Release(uint8_t bits) { held &= static_cast<uint8_t>(~bits); }
  void Tap(uint8_t mods) { tapped |= mods; }
  void KeyCame() { clicked = tapped = 0; }
  void ResetButtons() { held = clicked = 0; }
  // Whatever was held was let go unseen (the program was stopped).
  void Forget() { held = clicked = tapped = 0; }

  // The buttons down now or clicked since the last look; the clicks are
  // forgotten.
  int TakeButtons() {
    const int b = held | clicked;
    clicked = 0;
    return b;
  }
  // The modifiers tapped since the last look, then forgotten.
  int TakeTapped() {
    const int t = tapped;
    tapped = 0;
    return t;
  }

private:
  uint8_t held = 0, clicked = 0;
  uint8_t tapped = 0;
};
