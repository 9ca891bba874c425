// The window's input: SDL's key, text and button events as the PC's keys,
// shift state and mouse buttons.
#include <cstring>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/window/sdl.h"
#include "platform/window/window.h"
#include "platform/window/winkeys.h"

namespace {

WinMods ModsOf(int m) {
  return {(m & KMOD_LSHIFT) != 0, (m & KMOD_RSHIFT) != 0, (m & KMOD_CTRL) != 0,
          (m & KMOD_LALT) != 0,   (m & KMOD_RALT) != 0,   (m & KMOD_NUM) != 0};
}

} // namespace

bool Window::Take(const SDL_Event &e) {
  switch (e.type) {
  case SDL_QUIT: return Close();
  case SDL_WINDOWEVENT:
    if (e.window.event == SDL_WINDOWEVENT_CLOSE)
      return Close();
    // Shown again whatever happened to the window: on Wayland a first frame
    // drawn before the compositor took the window is not kept.
    Refresh();
    return false;
  case SDL_KEYDOWN: TakeKey(e.key.keysym.scancode, e.key.keysym.mod, e.key.repeat != 0); return true;
  case SDL_TEXTINPUT: TakeText(e.text.text); return true;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP: return TakeButton(e);
  case SDL_JOYDEVICEADDED:
  case SDL_JOYDEVICEREMOVED:
  case SDL_JOYBUTTONDOWN:
  case SDL_JOYBUTTONUP: return joystick.Take(e);
  default: return false;
  }
}

bool Window::TakeButton(const SDL_Event &e) {
  const uint8_t bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                      : e.button.button == SDL_BUTTON_RIGHT  ? 2
                      : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                             : 0;
  if (e.type == SDL_MOUSEBUTTONDOWN)
    latch.Press(bit);
  else
    latch.Release(bit);
  return bit != 0;
}

void Window::TakeKey(int hid, int sdlmods, bool repeat) {
  if (pending)
    EndPendingKey();
  dropText = false;
  // A key still held when a message is shown would end it at its first
  // repeat: there only a press counts.
  if (repeat && showing) {
    dropText = true;
    return;
  }
  // Alt+Enter, as in the DOS emulators, is the window's: full screen or
  // not.
  if (hid == SDL_SCANCODE_RETURN && (sdlmods & KMOD_ALT) && !(sdlmods & (KMOD_CTRL | KMOD_SHIFT))) {
    if (!repeat)
      ToggleFullScreen();
    dropText = true;
    return;
  }
  const WinMods mods = ModsOf(sdlmods);
  const WinKey k = KeyForPress(hid, mods);
  if (k.kind == WinKey::Modifier) {
    if (!repeat)
      latch.Tap(k.flag);
    return;
  }
  // A press seen before a key belongs to that key, not to a capture window
  // opened by it.
  latch.KeyCame();
  const KeyStroke stroke{k.word, ShiftFlags(mods)};
  if (k.kind == WinKey::Word) {
    KeyPush(stroke);
    dropText = true;
  } else if (k.kind == WinKey::Text) {
    pending = true;
    pendingKey = stroke;
    pendingScan = k.scan;
  }
}

void Window::TakeText(const char *utf8) {
  if (dropText) {
    dropText = false;
    return;
  }
  const uint8_t *p = reinterpret_cast<const uint8_t *>(utf8);
  for (size_t left = std::strlen(utf8); left > 0;) {
    const Utf8Char ch = Utf8Decode(p, left);
    const size_t used = ch.size > 0 ? ch.size : left; // a cut character ends the text
    p += used;
    left -= used;
    if (ch.bad || ch.size == 0)
      continue;
    const int c = Cp437FromUnicode(ch.code);
    if (c <= 0)
      continue;
    // The first character is the pending key's; any others (an input
    // method's word) come as the US keys of those characters would.
    uint16_t word = KeyWordForChar(static_cast<uint8_t>(c));
    uint8_t flags = 0;
    if (pending) {
      word = static_cast<uint16_t>(pendingScan << 8 | c);
      flags = pendingKey.shift;
      pending = false;
    } else if (word == 0) {
      word = static_cast<uint16_t>(c);
    }
    KeyPush({word, flags});
  }
}

void Window::EndPendingKey() {
  // No character came (a dead key, or none on this layout): the key still
  // gives its scan code, as the BIOS does for a key without a character.
  pending = false;
  KeyPush(pendingKey);
}

int Window::ShiftState() {
  int f = ShiftFlags(ModsOf(sdl.SDL_GetModState())) | latch.TakeTapped();
  KeyStroke k;
  if (KeyPeek(&k))
    f |= k.shift;
  return f;
}
