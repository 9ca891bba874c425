// The window backend on SDL2.
#include "platform/window/window.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/fdio.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/window/sdl.h"
#include "platform/window/winkeys.h"

namespace {

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Milliseconds from `now` to the next change of a blink of half period `half`.
int ToNextBlink(int64_t now, int half) { return static_cast<int>(half - now % half); }

bool Phase(int64_t now, int half) { return (now / half) % 2 != 0; }

WinMods ModsOf(int m) {
  return {(m & KMOD_LSHIFT) != 0, (m & KMOD_RSHIFT) != 0, (m & KMOD_CTRL) != 0,
          (m & KMOD_LALT) != 0,   (m & KMOD_RALT) != 0,   (m & KMOD_NUM) != 0};
}

constexpr int kBeepHz = 2500, kBeepMs = 3;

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
// How long an audio device stays open after its beep: the device's own
// buffer must have played out first.
constexpr int kAudioLingerMs = 250;

} // namespace

bool Window::Start(std::string *why) {
  if (!LoadSdl(why))
    return false;
  // A setup screen, not a game: the screen saver and the compositor stay as
  // the desktop has them, and the process's signals keep their defaults.
  sdl.SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  sdl.SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl.SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Joysticks are read when the game port is: left to SDL, an open pad
  // would turn every wait into a loop of 1-ms sleeps.
  sdl.SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  // The game port is read whether the window has the focus or not, as the
  // PC's was.
  sdl.SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // The page is small: drawn by the CPU straight into the window's own
  // buffer it needs no GPU driver loaded (some 100 MB of it in software).
  // SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION still choose otherwise.
  sdl.SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  sdl.SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  sdl.SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "nearest", SDL_HINT_DEFAULT);
  // A window on the desktop or none: without a display SDL would fall back
  // to drawing where nobody sees it.  Wayland is tried only where there is
  // one, as its library otherwise complains on the standard error.
  // SDL_VIDEODRIVER still chooses another.
  const char *wayland = std::getenv("WAYLAND_DISPLAY");
  sdl.SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "x11,wayland" : "x11", SDL_HINT_DEFAULT);
  if (sdl.SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
    *why = sdl.SDL_GetError();
    sdl.SDL_Quit();
    return false;
  }
  // The largest whole scale that leaves room on the desktop.
  int scale = 1;
  SDL_Rect usable;
  if (sdl.SDL_GetDisplayUsableBounds(0, &usable) == 0)
    while (kPixW * (scale + 1) <= usable.w * 9 / 10 && kPixH * (scale + 1) <= usable.h * 9 / 10)
      scale++;
  char title[PATH_MAX + 32];
  char cwd[PATH_MAX];
  std::snprintf(title, sizeof title, "gorxsetup - %s", getcwd(cwd, sizeof cwd) ? cwd : "?");
  window = sdl.SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPixW * scale, kPixH * scale,
                                SDL_WINDOW_RESIZABLE);
  if (window)
    renderer = sdl.SDL_CreateRenderer(window, -1, 0);
  if (renderer)
    texture = sdl.SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kPixW, kPixH);
  if (!texture) {
    *why = sdl.SDL_GetError();
    sdl.SDL_Quit();
    window = nullptr;
    renderer = nullptr;
    return false;
  }
  sdl.SDL_SetWindowMinimumSize(window, kPixW, kPixH);
  sdl.SDL_RenderSetLogicalSize(renderer, kPixW, kPixH);
  sdl.SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
  sdl.SDL_StartTextInput();
  active = true;
  valid = false;
  audioTried = false;
  OpenJoystick();
  return true;
}

// ---- the picture ------------------------------------------------------------

void Window::Present() {
  if (!active)
    return;
  const int64_t now = NowMs();
  const int cx = ConsoleCursorX(), cy = ConsoleCursorY();
  const bool cursorOn = ConsoleCursorShown() && !Phase(now, kCursorBlinkMs);
  const bool blinkOff = Phase(now, kCharBlinkMs);
  int top = kScreenRows, bottom = -1, count = 0;
  for (int y = 0; y < kScreenRows; y++) {
    for (int x = 0; x < kScreenCols; x++) {
      const int at = (y * kScreenCols + x) * 2;
      const uint8_t ch = textpage[at], attr = textpage[at + 1];
      const bool here = x == cx && y == cy && cursorOn;
      const bool wasHere = x == shownCx && y == shownCy && shownCursorOn;
      count += attr >> 7;
      if (valid && ch == shown[at] && attr == shown[at + 1] && here == wasHere &&
          (!(attr & 0x80) || blinkOff == shownBlinkOff))
        continue;
      DrawCell(pixels, x, y, ch, attr, blinkOff, here);
      top = y < top ? y : top;
      bottom = y;
    }
  }
  std::memcpy(shown, textpage, sizeof shown);
  shownCx = cx;
  shownCy = cy;
  shownCursorOn = cursorOn;
  shownBlinkOff = blinkOff;
  blinking = count;
  valid = true;
  if (bottom < top)
    return;
  const SDL_Rect rows{0, top * kCellH, kPixW, (bottom - top + 1) * kCellH};
  sdl.SDL_UpdateTexture(texture, &rows, pixels + top * kCellH * kPixW, kPixW * 4);
  Show();
}

void Window::Show() {
  sdl.SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  sdl.SDL_RenderClear(renderer);
  sdl.SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  sdl.SDL_RenderPresent(renderer);
  draws++;
}

// ---- input ------------------------------------------------------------------

void Window::Pump(int timeout_ms) {
  if (!active)
    return;
  const int64_t start = NowMs();
  for (;;) {
    bool woke = false;
    SDL_Event e;
    while (sdl.SDL_PollEvent(&e))
      woke |= Take(e);
    if (pending) {
      EndPendingKey();
      woke = true;
    }
    const int64_t now = NowMs();
    if (audio && now >= audioUntil)
      CloseAudio();
    if (woke) {
      NoteInput();
      return;
    }
    int wait = -1;
    if (timeout_ms >= 0) {
      const int64_t left = start + timeout_ms - now;
      if (left <= 0)
        return;
      wait = static_cast<int>(left);
    }
    // A cursor or characters that blink are drawn again at each change.
    int blink = -1;
    if (shownCx >= 0 && !(shownCx == 0 && shownCy == kScreenRows - 1))
      blink = ToNextBlink(now, kCursorBlinkMs);
    if (blinking > 0) {
      const int c = ToNextBlink(now, kCharBlinkMs);
      blink = blink < 0 || c < blink ? c : blink;
    }
    if (blink >= 0 && (wait < 0 || blink < wait))
      wait = blink;
    if (audio) {
      const int a = static_cast<int>(audioUntil - now);
      wait = wait < 0 || a < wait ? a : wait;
    }
    if (sdl.SDL_WaitEventTimeout(&e, wait) == 1) {
      if (Take(e)) {
        if (pending)
          continue; // its character follows in the same batch
        NoteInput();
        return;
      }
    } else {
      Present(); // a blink
    }
  }
}

bool Window::Take(const SDL_Event &e) {
  switch (e.type) {
  case SDL_QUIT: Hangup();
  case SDL_WINDOWEVENT:
    if (e.window.event == SDL_WINDOWEVENT_CLOSE)
      Hangup();
    if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
      Show();
    return false;
  case SDL_KEYDOWN: TakeKey(e.key.keysym.scancode, e.key.keysym.mod, e.key.repeat != 0); return true;
  case SDL_TEXTINPUT: TakeText(e.text.text); return true;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP: {
    const uint8_t bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                        : e.button.button == SDL_BUTTON_RIGHT  ? 2
                        : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                               : 0;
    if (e.type == SDL_MOUSEBUTTONDOWN) {
      held |= bit;
      clicked |= bit;
    } else {
      held &= static_cast<uint8_t>(~bit);
    }
    return bit != 0;
  }
  case SDL_JOYDEVICEADDED:
    if (!joystick)
      OpenJoystick();
    return false;
  case SDL_JOYDEVICEREMOVED:
    if (joystick && e.jdevice.which == joystickId) {
      sdl.SDL_JoystickClose(joystick);
      joystick = nullptr;
      joystickId = -1;
      joyHeld = joyPressed = 0;
      OpenJoystick();
    }
    return false;
  case SDL_JOYBUTTONDOWN:
  case SDL_JOYBUTTONUP:
    if (e.jbutton.which != joystickId || e.jbutton.button >= 4)
      return false;
    if (e.type == SDL_JOYBUTTONDOWN) {
      joyHeld |= static_cast<uint8_t>(1 << e.jbutton.button);
      joyPressed |= static_cast<uint8_t>(1 << e.jbutton.button);
    } else {
      joyHeld &= static_cast<uint8_t>(~(1 << e.jbutton.button));
    }
    return true;
  default: return false;
  }
}

void Window::TakeKey(int hid, int sdlmods, bool repeat) {
  if (pending)
    EndPendingKey();
  dropText = false;
  const WinMods mods = ModsOf(sdlmods);
  const WinKey k = KeyForPress(hid, mods);
  if (k.kind == WinKey::Modifier) {
    if (!repeat)
      tapped |= k.flag;
    return;
  }
  // A press seen before a key belongs to that key, not to a capture window
  // opened by it.
  clicked = tapped = 0;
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
  while (*p) {
    char32_t u = *p++;
    int more = u >= 0xF0 ? 3 : u >= 0xE0 ? 2 : u >= 0xC0 ? 1 : 0;
    u &= more ? 0x3F >> more : 0x7F;
    for (; more > 0 && (*p & 0xC0) == 0x80; more--)
      u = u << 6 | (*p++ & 0x3F);
    const int c = Cp437FromUnicode(u);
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
  int f = ShiftFlags(ModsOf(sdl.SDL_GetModState())) | tapped;
  tapped = 0;
  KeyStroke k;
  if (KeyPeek(&k))
    f |= k.shift;
  return f;
}

int Window::MouseReset() {
  held = clicked = 0;
  return 0xFFFF;
}

int Window::MouseButtons() {
  const int b = held | clicked;
  clicked = 0;
  return b;
}

void Window::OpenJoystick() {
  for (int i = 0; i < sdl.SDL_NumJoysticks() && !joystick; i++) {
    joystick = sdl.SDL_JoystickOpen(i);
    joystickId = joystick ? sdl.SDL_JoystickInstanceID(joystick) : -1;
  }
  joyHeld = joyPressed = 0;
  if (joystick)
    for (int b = 0; b < 4 && b < sdl.SDL_JoystickNumButtons(joystick); b++)
      if (sdl.SDL_JoystickGetButton(joystick, b))
        joyHeld |= static_cast<uint8_t>(1 << b);
}

uint8_t Window::GamePort() {
  if (active) {
    sdl.SDL_JoystickUpdate();
    SDL_Event e;
    bool woke = false;
    while (sdl.SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED) == 1)
      woke |= Take(e);
    if (woke)
      NoteInput();
  }
  const uint8_t b = joyHeld | joyPressed;
  joyPressed = 0;
  return static_cast<uint8_t>(~(b << 4));
}

// ---- the beep ---------------------------------------------------------------

int Window::BeepWave(int rate, int16_t *out, int cap) {
  int n = static_cast<int>(static_cast<int64_t>(rate) * kBeepMs / 1000);
  n = n < cap ? n : cap;
  for (int i = 0; i < n; i++)
    out[i] = (static_cast<int64_t>(i) * kBeepHz * 2 / rate) % 2 ? -8000 : 8000;
  return n;
}

void Window::Beep() {
  if (!active)
    return;
  // The device is opened for each beep and closed after it: an open one
  // keeps a thread awake the whole time.  Without one there is no beep.
  if (!audioTried) {
    audioTried = true;
    if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
      return;
    SilenceAlsa();
  }
  if (!sdl.SDL_WasInit(SDL_INIT_AUDIO))
    return;
  if (!audio) {
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    audio = sdl.SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!audio)
      return;
    audioRate = have.freq;
    sdl.SDL_PauseAudioDevice(audio, 0);
  }
  int16_t wave[1024];
  const int n = BeepWave(audioRate, wave, 1024);
  if (sdl.SDL_QueueAudio(audio, wave, static_cast<uint32_t>(n * 2)) == 0)
    beepsPlayed++;
  audioUntil = NowMs() + kAudioLingerMs;
}

void Window::CloseAudio() {
  sdl.SDL_CloseAudioDevice(audio);
  audio = 0;
}

// ---- the end --------------------------------------------------------------

void Window::Restore() {
  if (!active)
    return;
  active = false;
  if (audio)
    CloseAudio();
  if (joystick)
    sdl.SDL_JoystickClose(joystick);
  joystick = nullptr;
  sdl.SDL_DestroyTexture(texture);
  sdl.SDL_DestroyRenderer(renderer);
  sdl.SDL_DestroyWindow(window);
  sdl.SDL_Quit();
  window = nullptr;
  renderer = nullptr;
  texture = nullptr;
}

void Window::Hangup() {
  // Closing the window is hanging up: nothing is saved.
  Restore();
  _exit(1);
}

void Window::Exec(const char *path, const char *const argv[]) {
  Restore();
  execv(path, const_cast<char *const *>(argv));
}

void Window::Exit(int status) {
  Restore();
  std::exit(status);
}

void Window::Print(const char *text, int len) {
  if (len > 0)
    WriteAll(1, text, static_cast<size_t>(len));
}
