// The window's beep: the PC speaker's short tone on the desktop's sound
// device, through SDL's audio.
#pragma once

#include <cstdint>

class WinAudio {
public:
  // A new window: the audio is tried again at its first beep.
  void Reset() { failed = false; }
  // Queues one beep; without a sound device there is none, and no error.
  void Beep(int64_t now);
  // Milliseconds from `now` until the device is to be closed (0 when it is
  // due), -1 while none is open.
  int MsToClose(int64_t now) const;
  // Closes the device once its beep has played out.
  void Tick(int64_t now);
  // Closes the device and the audio subsystem.
  void Close();

  bool Open() const { return device != 0; }
  int Played() const { return played; }

  // A 2500 Hz square wave of 3 ms at `rate` samples a second, signed 16-bit;
  // gives the number of samples written (at most `cap`).
  static int Wave(int rate, int16_t *out, int cap);

private:
  bool OpenDevice();

  bool failed = false; // no device could be had
  uint32_t device = 0; // the device while a beep plays, else 0
  int rate = 44100;
  int64_t until = 0; // when it is closed again (monotonic ms)
  int played = 0;
};
