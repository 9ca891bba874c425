// The window's game port: the first joystick SDL finds, plugged in or out
// while the program runs, its first four buttons as the port's.
#pragma once

#include <cstdint>

struct _SDL_Joystick;
union SDL_Event;

class WinJoystick {
public:
  // Opens the first joystick there is, if any, with its buttons as they are.
  void Open();
  void Close();
  // A joystick event: true when a button changed.
  bool Take(const SDL_Event &e);
  // Reads the joystick's events now; true when a button changed.
  bool Update();
  // The game port's byte: buttons held or pressed since the last read,
  // active low in bits 4..7.
  uint8_t Port();
  bool Opened() const { return pad != nullptr; }

private:
  _SDL_Joystick *pad = nullptr;
  int32_t id = -1;
  uint8_t held = 0, pressed = 0; // buttons 1..4 in bits 0..3
};
