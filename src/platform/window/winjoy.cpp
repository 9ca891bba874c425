// The window's game port on SDL's joystick events.
#include "platform/window/winjoy.h"

#include "platform/window/sdl.h"

// Keeps one pad open and turns its first four buttons into the port's byte. Events reach Take from
// the window's loop or from Update, which drains the joystick events itself. Opening seeds held
// from the buttons already down, since no event will report those.
void WinJoystick::Open() {
  for (int i = 0; i < sdl.SDL_NumJoysticks() && !pad; i++) {
    pad = sdl.SDL_JoystickOpen(i);
    id = pad ? sdl.SDL_JoystickInstanceID(pad) : -1;
  }
  held = pressed = 0;
  if (pad)
    for (int b = 0; b < 4 && b < sdl.SDL_JoystickNumButtons(pad); b++)
      if (sdl.SDL_JoystickGetButton(pad, b))
        held |= static_cast<uint8_t>(1 << b);
}

void WinJoystick::Close() {
  if (pad)
    sdl.SDL_JoystickClose(pad);
  pad = nullptr;
  id = -1;
  held = pressed = 0;
}

bool WinJoystick::Take(const SDL_Event &e) {
  switch (e.type) {
  case SDL_JOYDEVICEADDED:
    if (!pad)
      Open();
    return false;
  case SDL_JOYDEVICEREMOVED:
    // A removal carries the instance id, unlike an arrival, which carries a device index.
    if (pad && e.jdevice.which == id) {
      Close();
      Open();
    }
    return false;
  case SDL_JOYBUTTONDOWN:
  case SDL_JOYBUTTONUP: {
    if (e.jbutton.which != id || e.jbutton.button >= 4)
      return false;
    const uint8_t bit = static_cast<uint8_t>(1 << e.jbutton.button);
    if (e.type == SDL_JOYBUTTONDOWN) {
      held |= bit;
      pressed |= bit;
    } else {
      held &= static_cast<uint8_t>(~bit);
    }
    return true;
  }
  default: return false;
  }
}

bool WinJoystick::Update() {
  sdl.SDL_JoystickUpdate();
  SDL_Event e;
  bool changed = false;
  while (sdl.SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED) == 1)
    changed |= Take(e);
  return changed;
}

uint8_t WinJoystick::Port() {
  const uint8_t b = held | pressed;
  // A tap pressed and released between two reads thus still shows in one of them.
  pressed = 0;
  // Button 0 alone: b is 1, shifted 0x10, inverted 0xEF, so a pressed button reads as 0.
  return static_cast<uint8_t>(~(b << 4));
}
