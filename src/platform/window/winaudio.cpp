// The window's beep on SDL's audio, and ALSA kept quiet where there is no card.
#include "platform/window/winaudio.h"

#include <cstring>
#include <dlfcn.h>

#include "platform/window/sdl.h"

namespace {

constexpr int kBeepHz = 2500, kBeepMs = 3;

// How long the audio stays open after a beep: the device's own buffer must
// have played out first, and the beeps of a key held down (one a key
// repeat) find it open.
constexpr int kAudioLingerMs = 1000;

// ALSA reports a machine without a sound card on the standard error, line
// after line; without a device there is simply no beep.
void QuietAlsa(const char *, int, const char *, int, const char *, ...) {}

void SilenceAlsa() {
  const char *driver = sdl.SDL_GetCurrentAudioDriver();
  if (!driver || std::strcmp(driver, "alsa") != 0)
    return;
  using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
  void *lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD); // SDL's own copy
  if (!lib)
    return;
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler")))
    set(QuietAlsa);
  dlclose(lib);
}

} // namespace

int WinAudio::Wave(int rate, int16_t *out, int cap) {
  int n = static_cast<int>(static_cast<int64_t>(rate) * kBeepMs / 1000);
  n = n < cap ? n : cap;
  for (int i = 0; i < n; i++)
    out[i] = (static_cast<int64_t>(i) * kBeepHz * 2 / rate) % 2 ? -8000 : 8000;
  return n;
}

void WinAudio::Beep(int64_t now) {
  // Opened at a beep, the device and the audio subsystem are closed together
  // once it has played: an open device keeps a thread feeding it, and the
  // subsystem one looking for devices ten times a second.  Where none can
  // be had there is no beep, and no new try.
  if (failed)
    return;
  if (!device && !OpenDevice()) {
    failed = true;
    Close();
    return;
  }
  int16_t wave[1024];
  const int n = Wave(rate, wave, 1024);
  if (sdl.SDL_QueueAudio(device, wave, static_cast<uint32_t>(n * 2)) == 0)
    played++;
  until = now + kAudioLingerMs;
}

bool WinAudio::OpenDevice() {
  if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return false;
  SilenceAlsa();
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  device = sdl.SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device)
    return false;
  rate = have.freq;
  sdl.SDL_PauseAudioDevice(device, 0);
  return true;
}

int WinAudio::MsToClose(int64_t now) const {
  if (!device)
    return -1;
  return now >= until ? 0 : static_cast<int>(until - now);
}

void WinAudio::Tick(int64_t now) {
  if (device && now >= until)
    Close();
}

void WinAudio::Close() {
  if (device)
    sdl.SDL_CloseAudioDevice(device);
  device = 0;
  if (sdl.SDL_WasInit(SDL_INIT_AUDIO))
    sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
