// The window backend: the text page drawn with the VGA's font and palette in
// a window of its own, with the keyboard's physical keys, the mouse, the
// first joystick and the beep, all through SDL.
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "platform/window/raster.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct _SDL_Joystick;
union SDL_Event;

class Window : public Backend {
public:
  // Opens the window; false with the reason when there is no display.
  bool Start(std::string *why);

  void Present() override;
  void Pump(int timeout_ms) override;
  int ShiftState() override;
  int MouseReset() override;
  int MouseButtons() override;
  uint8_t GamePort() override;
  void Beep() override;
  void Restore() override;
  void Exec(const char *path, const char *const argv[]) override;
  [[noreturn]] void Exit(int status) override;
  void Print(const char *text, int len) override;
  // Keys, buttons and the window's own events wake the wait.  A joystick
  // is read only when the program reads the game port: with a pad open a
  // capture loop looks often enough that a press answers at once, without
  // one only as often as the terminal looks for a pad being plugged in.
  int PollWaitMs() const override { return joystick ? 100 : 250; }

  // For tests: the picture as last drawn (kPixW x kPixH, 0xAARRGGBB), how
  // often it was drawn, and the beeps queued on an audio device.
  const uint32_t *Pixels() const { return pixels; }
  int Draws() const { return draws; }
  int BeepsPlayed() const { return beepsPlayed; }
  bool AudioOpen() const { return audio != 0; }
  // Takes one event as if SDL had delivered it; true when the program
  // should look again.
  bool Take(const SDL_Event &e);

  // A 2500 Hz square wave of 3 ms at `rate` samples a second, signed 16-bit;
  // gives the number of samples written (at most `cap`).
  static int BeepWave(int rate, int16_t *out, int cap);

private:
  void Show();
  void TakeKey(int hid, int sdlmods, bool repeat);
  void TakeText(const char *utf8);
  void EndPendingKey();
  void OpenJoystick();
  void CloseAudio();
  [[noreturn]] void Hangup();

  SDL_Window *window = nullptr;
  SDL_Renderer *renderer = nullptr;
  SDL_Texture *texture = nullptr;
  bool active = false;
  uint32_t pixels[kPixW * kPixH];
  uint8_t shown[kPageBytes];
  bool valid = false;
  int shownCx = -1, shownCy = -1;
  bool shownCursorOn = false, shownBlinkOff = false;
  int blinking = 0; // cells with the blink bit on the page shown
  int draws = 0;

  // A key whose character is still to come from the text input.
  bool pending = false;
  KeyStroke pendingKey{};  // what it gives if no character comes
  uint8_t pendingScan = 0; // the scan code that goes with the character
  // The text input that follows a key taken as a word (Ctrl, Alt) is dropped.
  bool dropText = false;

  uint8_t held = 0, clicked = 0; // mouse buttons, as the terminal keeps them
  uint8_t tapped = 0;            // modifier keys pressed since the last look

  _SDL_Joystick *joystick = nullptr;
  int32_t joystickId = -1;
  uint8_t joyHeld = 0, joyPressed = 0; // buttons 1..4 in bits 0..3

  bool audioTried = false;
  uint32_t audio = 0; // the device while a beep plays, else 0
  int audioRate = 44100;
  int64_t audioUntil = 0; // when it is closed again (monotonic ms)
  int beepsPlayed = 0;
};
