// The window backend: the text page drawn with the VGA's font and palette in
// a window of its own, with the keyboard's physical keys, the mouse, the
// first joystick and the beep, all through SDL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/input/devwatch.h"
#include "platform/settings.h"
#include "platform/input/inputlatch.h"
#include "platform/window/canvas.h"
#include "platform/window/raster.h"
#include "platform/window/scaler.h"
#include "platform/window/winaudio.h"
#include "platform/window/winjoy.h"

struct SDL_Window;
union SDL_Event;

class Window : public Backend {
public:
  // Opens the window; false with the reason when there is no display.  The
  // title names the current directory when it is the game's (`inGameDir`).
  bool Start(const settings_t &env, std::string *why, bool inGameDir = true);

  void Present() override;
  void Pump(int timeout_ms) override;
  int ShiftState() override;
  int MouseReset() override;
  int MouseButtons() override;
  uint8_t GamePort() override;
  void Beep() override;
  void Restore() override;
  void Exec(const char *path, const char *const argv[]) override;
  // After a message, once a key was pressed or the window closed.
  [[noreturn]] void Exit(int status) override;
  // Standard output; after the window was given back (a launch that
  // failed, a fatal error) shown in a window too.
  void Print(const char *text, int len) override;
  // Standard error; under a message shown in a window (why a launch
  // failed) there too, since a desktop start shows no standard error.
  void PrintError(const char *text, int len) override;
  // Keys, buttons and the window's own events wake the wait.  A joystick
  // is read only when the program reads the game port: with a pad open a
  // capture loop looks often enough that a press answers at once; without
  // one a pad plugged in wakes the wait through a watch on the devices'
  // directory, or is looked for as the terminal does where there is none.
  int PollWaitMs() const override { return !portRead || WatchingPads() ? kPollForever : joystick.Opened() ? 100 : 250; }

  // For tests: the picture as last drawn (kPixW x kPixH, 0xAARRGGBB), how
  // often it was drawn, and the beeps queued on an audio device.
  const uint32_t *Pixels() const { return pixels; }
  int Draws() const { return draws; }
  // The window's pixels, and the rectangle of them drawn last.
  int Width() const { return canvas.Width(); }
  int Height() const { return canvas.Height(); }
  const uint32_t *Output(int x, int y) { return canvas.Pixels() + y * canvas.Pitch() + x; }
  PixelRect LastPainted() const { return painted_; }
  int BeepsPlayed() const { return audio.Played(); }
  bool AudioOpen() const { return audio.Open(); }
  // Text at the cursor of the page, in a window opened again for it when it
  // was given back; the window stays until the exit.
  void ShowMessage(const char *text, int len);
  // The window of the last message shown until a key or its close.
  void WaitOnMessage();
  // Takes one event as if SDL had delivered it; true when the program
  // should look again.
  bool Take(const SDL_Event &e);

private:
  settings_t settings{}; // what the environment said at the start, for a window opened again
  // Draws `r` of the window's pixels from the page's, and shows it.
  void Paint(const PixelRect &r);
  // After a window event: all drawn again at the window's new size in
  // pixels, or shown again as it is.
  void Refresh();
  void ToggleFullScreen();
  void Settle();
  void TakeKey(int hid, int sdlmods, bool repeat);
  void TakeText(const char *utf8);
  void EndPendingKey();
  bool TakeButton(const SDL_Event &e);
  // Milliseconds the wait may last for the next blink, or for the audio
  // to be closed; -1 for as long as it takes.
  int WaitMs(int64_t now) const;
  // The window's close: an Esc, the end of the program in the quit dialog,
  // or the end of the last message's wait; true when the wait should look
  // again.
  bool Close();
  // Whether a pad plugged in wakes the wait: no pad is open and the wait
  // can be on the display and the devices' directory together.
  bool WatchingPads() const { return !joystick.Opened() && padWatch.Fd() >= 0 && displayFd >= 0; }
  // Waits up to `ms` (-1: for as long as it takes) for the display or, where
  // it is watched, the devices' directory; false when the time ran out.
  bool WaitWithPads(int ms);

  SDL_Window *window = nullptr;
  Canvas canvas;
  Scaler scaler;
  bool painted = false; // the window's pixels show the page
  PixelRect painted_;   // what was drawn last
  bool active = false;
  bool opened = false;  // a window was opened in this run
  bool showing = false; // a window opened again for the last message
  bool closed = false;  // and closed
  bool named = true;    // the title names the directory
  int displayFd = -1;
  bool onX11 = false; // the display is X11's
  uint32_t pixels[kPixW * kPixH];
  uint8_t shown[kPageBytes];
  bool valid = false;
  int shownCx = -1, shownCy = -1;
  bool shownCursorOn = false, shownBlinkOff = false;
  bool shownCursor = false; // the cursor is shown, and blinks
  int blinking = 0;         // cells with the blink bit on the page shown
  int draws = 0;

  // A key whose character is still to come from the text input.
  bool pending = false;
  KeyStroke pendingKey{};  // what it gives if no character comes
  uint8_t pendingScan = 0; // the scan code that goes with the character
  // The text input that follows a key taken as a word (Ctrl, Alt) is dropped.
  bool dropText = false;

  InputLatch latch; // mouse buttons and modifier keys, as the terminal keeps them
  WinJoystick joystick;
  bool settled = false;   // the window's smallest size and icon set, SDL's joysticks started
  int minW = 0, minH = 0; // the window's smallest size, in points
  bool portRead = false;  // the program has read the game port
  DeviceWatch padWatch;
  // Until then SDL is asked again for a pad its devices' directory showed:
  // udev tells SDL of a device a moment after its node appears.
  int64_t padLooksUntil = 0;
  WinAudio audio;
};
