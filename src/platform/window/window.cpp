// The window backend on SDL2: the picture and the events, keys and mouse.
#include "platform/window/window.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <poll.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/fdio.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/quoted.h"
#include "platform/window/sdl.h"
#include "platform/window/wayland.h"
#include "platform/window/winkeys.h"

// The desktop's icon as the window shows it, drawn at build time
// (tools/icon.cpp).
extern const int kWindowIconSide;
extern const uint32_t kWindowIcon[];

namespace {

constexpr char kWindowClass[] = "gorxsetup";
// The name the desktop's menu shows (the desktop entry's Name).
constexpr char kWindowName[] = "GORX Setup";
// A node in the directory where SDL finds the pads.
constexpr char kPadPath[] = "/dev/input/event0";

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Milliseconds from `now` to the next change of a blink of half period `half`.
int ToNextBlink(int64_t now, int half) { return static_cast<int>(half - now % half); }

bool Phase(int64_t now, int half) { return (now / half) % 2 != 0; }

// WAYLAND_DISPLAY names a socket in XDG_RUNTIME_DIR, or one by its path.
bool WaylandThere(const settings_t &env) {
  const char *w = env.wayland, *run = env.runtimeDir;
  return w && *w && (w[0] == '/' || (run && *run));
}

void SetHints(const char *drivers) {
  // A setup screen, not a game: the screen saver and the compositor stay as
  // the desktop has them, and the process's signals keep their defaults.
  sdl.SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  sdl.SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl.SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // A close is the window's event alone (an Esc), not a second one to quit.
  sdl.SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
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
  // SDL_VIDEODRIVER still chooses another.
  sdl.SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers, SDL_HINT_DEFAULT);
}

// The video drivers to try, nullptr with the reason when none can be.  A
// window on the desktop or none: without a display SDL would fall back to
// drawing where nobody sees it.  Wayland's own where its socket can be
// found (its library otherwise complains on the standard error) and its
// compositor has a seat, X11 (XWayland, say) after it.
const char *Drivers(const settings_t &env, std::string *why) {
  const char *asked = env.sdlVideo;
  if (!WaylandThere(env) || (asked && *asked && !std::strstr(asked, "wayland")))
    return "x11";
  if (WaylandSeatThere(why))
    return "wayland,x11";
  return env.x11 && *env.x11 ? "x11" : nullptr;
}

// What SDL and the libraries under it read from the environment while the
// window opens, and the programs started later are not to get: each set
// for the opening only, where the user has not set it.
class OpeningEnvironment {
public:
  explicit OpeningEnvironment(const settings_t &env) {
    for (size_t i = 0; i < kCount; i++)
      ours[i] = !(env.*kSettings[i].users) && setenv(kSettings[i].name, kSettings[i].value, 0) == 0;
  }
  ~OpeningEnvironment() {
    for (size_t i = 0; i < kCount; i++)
      if (ours[i])
        unsetenv(kSettings[i].name);
  }

private:
  struct Setting {
    const char *name, *value;
    const char *settings_t::*users; // the user's own value, which stays
  };
  static constexpr Setting kSettings[] = {
      // The class the desktop entry names (StartupWMClass), whichever
      // program opens the window.
      {"SDL_VIDEO_X11_WMCLASS", kWindowClass, &settings_t::sdlX11Class},
      {"SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, &settings_t::sdlWaylandClass},
      // On Wayland SDL has no buffer of its own for the picture: it draws
      // through OpenGL ES, and without a GPU Mesa's software rasterizer
      // would start a thread per CPU, its shader cache more, for a page
      // that one thread draws at once.
      {"LP_NUM_THREADS", "0", &settings_t::lpThreads},
      {"MESA_SHADER_CACHE_DISABLE", "true", &settings_t::mesaCache},
  };
  static constexpr size_t kCount = sizeof kSettings / sizeof kSettings[0];
  bool ours[kCount];
};

// The largest whole multiple of the page that leaves room on the desktop
// (`usable`, in points of `perPoint` pixels).
int WholeFit(const SDL_Rect &usable, double perPoint) {
  int scale = 1;
  while (kPixW * (scale + 1) <= usable.w * perPoint * 0.9 && kPixH * (scale + 1) <= usable.h * perPoint * 0.9)
    scale++;
  return scale;
}

int InPoints(int pixels, double perPoint) { return static_cast<int>(std::ceil(pixels / perPoint - 1e-9)); }

} // namespace

bool Window::Start(const settings_t &env, std::string *why, bool inGameDir) {
  settings = env;
  named = inGameDir;
  if (!LoadSdl(why))
    return false;
  const char *drivers = Drivers(env, why);
  if (!drivers)
    return false;
  SetHints(drivers);
  OpeningEnvironment opening(env);
  if (sdl.SDL_Init(SDL_INIT_VIDEO) != 0) {
    *why = Shown(sdl.SDL_GetError()).text;
    sdl.SDL_Quit();
    return false;
  }
  SDL_Rect usable{0, 0, kPixW, kPixH};
  sdl.SDL_GetDisplayUsableBounds(0, &usable);
  const int scale = WholeFit(usable, 1);
  // The title names the game's directory, and none where it was not found.
  char title[PATH_MAX + 32];
  char cwd[PATH_MAX];
  std::snprintf(title, sizeof title, "%s", kWindowName);
  if (named && getcwd(cwd, sizeof cwd))
    std::snprintf(title, sizeof title, "%s - %s", kWindowName, cwd);
  // Drawn with the screen's own pixels (ALLOW_HIGHDPI): on a screen scaled
  // by two a point is two of them, and the multiple is taken again in them.
  window = sdl.SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPixW * scale, kPixH * scale,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window || !canvas.Open(window, why)) {
    if (!window)
      *why = Shown(sdl.SDL_GetError()).text;
    if (window)
      sdl.SDL_DestroyWindow(window);
    sdl.SDL_Quit();
    window = nullptr;
    return false;
  }
  int points = 0, unused;
  sdl.SDL_GetWindowSize(window, &points, &unused);
  const double perPoint = points > 0 && canvas.Width() > points ? static_cast<double>(canvas.Width()) / points : 1;
  if (perPoint > 1) {
    const int s = WholeFit(usable, perPoint);
    sdl.SDL_SetWindowSize(window, InPoints(kPixW * s, perPoint), InPoints(kPixH * s, perPoint));
    canvas.Sync();
  }
  minW = InPoints(kPixW, perPoint);
  minH = InPoints(kPixH, perPoint);
  scaler.Fit(canvas.Width(), canvas.Height());
  painted = false;
  sdl.SDL_StartTextInput();
  active = opened = true;
  valid = false;
  audio.Reset();
  settled = false;
  displayFd = DisplayFd(window, &onX11);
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
  int left = kScreenCols, right = -1, top = kScreenRows, bottom = -1, count = 0;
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
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  std::memcpy(shown, textpage, sizeof shown);
  shownCx = cx;
  shownCy = cy;
  shownCursorOn = cursorOn;
  shownCursor = ConsoleCursorShown();
  shownBlinkOff = blinkOff;
  blinking = count;
  valid = true;
  if (!painted)
    Paint({0, 0, canvas.Width(), canvas.Height()});
  else if (bottom >= top)
    // Only what changed: a blinking cursor is its cell.
    Paint(scaler.Covering({left * kCellW, top * kCellH, (right - left + 1) * kCellW, (bottom - top + 1) * kCellH}));
}

void Window::Paint(const PixelRect &r) {
  if (!canvas.Pixels())
    return;
  scaler.Draw(pixels, canvas.Pixels(), canvas.Pitch(), r);
  canvas.Show(r);
  painted = true;
  painted_ = r;
  draws++;
  Settle();
}

void Window::Settle() {
  // Once the window shows (or the port is read first), what its first
  // frame need not wait for: the smallest size, the icon, and SDL's look
  // through the input devices for joysticks.
  if (settled)
    return;
  settled = true;
  sdl.SDL_SetWindowMinimumSize(window, minW, minH);
  if (SDL_Surface *icon =
          sdl.SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t *>(kWindowIcon), kWindowIconSide, kWindowIconSide,
                                                 32, kWindowIconSide * 4, SDL_PIXELFORMAT_ARGB8888)) {
    sdl.SDL_SetWindowIcon(window, icon);
    sdl.SDL_FreeSurface(icon);
  }
  sdl.SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  joystick.Open();
}

void Window::Refresh() {
  if (canvas.Sync()) {
    // Another size: the page fitted to it anew.
    scaler.Fit(canvas.Width(), canvas.Height());
    painted = false;
    if (valid)
      Paint({0, 0, canvas.Width(), canvas.Height()});
  } else if (painted) {
    canvas.ShowAll();
  }
}

void Window::ToggleFullScreen() {
  const bool full = (sdl.SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  sdl.SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Refresh();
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
    audio.Tick(now);
    if (woke) {
      NoteInput();
      return;
    }
    int wait = WaitMs(now);
    if (timeout_ms >= 0) {
      const int64_t left = start + timeout_ms - now;
      if (left <= 0)
        return;
      wait = wait < 0 || left < wait ? static_cast<int>(left) : wait;
    }
    bool came;
    // On X11 our own wait on the display's connection, not SDL's: SDL's
    // wakes itself with an event sent to the window through a second
    // connection, which can reach the X server after the window is gone (a
    // key that ends a message, the window taken down at once) and end the
    // program with Xlib's error.  (On Wayland SDL's wait also makes the
    // keys' repeats.)
    if (!joystick.Opened() && displayFd >= 0 && (onX11 || WatchingPads())) {
      came = WaitWithPads(wait);
      if (joystick.Opened()) {
        NoteInput(); // a pad came: the loop that reads the port is to know
        return;
      }
    } else if ((came = sdl.SDL_WaitEventTimeout(&e, wait) == 1) && Take(e)) {
      if (pending)
        continue; // its character follows in the same batch
      NoteInput();
      return;
    }
    if (!came)
      Present(); // a blink
  }
}

bool Window::WaitWithPads(int ms) {
  // While SDL may still be about to hear of a device that appeared, it is
  // asked again a few times a second.
  constexpr int kPadLookMs = 100, kPadLookSpanMs = 1000;
  const bool looking = NowMs() < padLooksUntil;
  if (looking && (ms < 0 || ms > kPadLookMs))
    ms = kPadLookMs;
  pollfd fds[2] = {{displayFd, POLLIN, 0}, {padWatch.Fd(), POLLIN, 0}};
  const int r = poll(fds, 2, ms);
  const bool appeared = r > 0 && fds[1].revents != 0 && padWatch.Take();
  if (appeared)
    padLooksUntil = NowMs() + kPadLookSpanMs;
  if (appeared || looking)
    joystick.Update();
  return r > 0 && fds[0].revents != 0;
}

int Window::WaitMs(int64_t now) const {
  // A cursor or characters that blink are drawn again at each change.
  int wait = -1;
  if (shownCursor)
    wait = ToNextBlink(now, kCursorBlinkMs);
  if (blinking > 0) {
    const int c = ToNextBlink(now, kCharBlinkMs);
    wait = wait < 0 || c < wait ? c : wait;
  }
  const int a = audio.MsToClose(now);
  if (a >= 0 && (wait < 0 || a < wait))
    wait = a;
  return wait;
}

int Window::MouseReset() {
  latch.ResetButtons();
  return 0xFFFF;
}

int Window::MouseButtons() { return latch.TakeButtons(); }

uint8_t Window::GamePort() {
  if (active)
    Settle();
  if (active && !portRead) {
    // From now on a pad plugged in is to be noticed.
    portRead = true;
    padWatch.Watch(kPadPath);
  }
  if (active && joystick.Update())
    NoteInput();
  return joystick.Port();
}

void Window::Beep() {
  if (active)
    audio.Beep(NowMs());
}

// ---- the end --------------------------------------------------------------

void Window::Restore() {
  // The last message's window stays until the exit.
  if (!active || showing)
    return;
  active = false;
  audio.Close();
  joystick.Close();
  padWatch.Close();
  portRead = false;
  displayFd = -1;
  canvas.Close();
  sdl.SDL_DestroyWindow(window);
  sdl.SDL_Quit();
  window = nullptr;
}

bool Window::Close() {
  // Where the window shows the last message, its close ends the wait for a
  // key.  Elsewhere it is an Esc, which leaves a dialog and, in the main
  // menu, asks whether to save; closed again while that is asked, the
  // program ends without saving, so that a close always gets the user out.
  if (showing) {
    closed = true;
  } else if (ClosingQuits()) {
    // The process ends here, and the X server takes the window with the
    // connection.  Taken down first, SDL's closing round trip could meet an
    // error of a request the close made moot, and Xlib would end the
    // program with status 1 instead.
    std::fflush(nullptr);
    std::_Exit(0);
  } else {
    latch.KeyCame();
    KeyPush({key::Esc, 0});
  }
  return true;
}

void Window::Exec(const char *path, const char *const argv[]) {
  Restore();
  execv(path, const_cast<char *const *>(argv));
}

void Window::Exit(int status) {
  WaitOnMessage();
  Restore();
  std::exit(status);
}
