// The joystick device behind the game port: the Linux joystick API, opened
// non-blocking, watched for while missing.
#include "platform/input/joystick.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include "platform/input/devwatch.h"

namespace {

char devpath[256] = "";
int fd = -1;
uint32_t held = 0;
int64_t nexttry = 0; // monotonic ms before which a missing device is not looked for
constexpr int kRetryMs = 250;
// While the device is missing, its directory is watched for it; where that
// cannot be, it is looked for every kRetryMs.
DeviceWatch watch;
// After a wake-up that left events waiting (a flood), the device rests this
// long before it is read again.  Meanwhile a timer stands in for it in the
// poll, so that the wait ends when the rest does.
bool resting = false;
int restTimer = -1;
constexpr int kFloodRestMs = 10;

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

const char *DevicePath() {
  if (!devpath[0]) {
    const char *p = "/dev/input/js0";
    std::strncpy(devpath, p, sizeof devpath - 1);
  }
  return devpath;
}

// A joystick answers the driver's version request.  Anything else (a
// terminal, /dev/zero, a file) is closed unread, so that no byte meant for
// another reader (a key on the terminal) is taken.
bool AnswersAsJoystick(int dev) {
  struct stat st;
  int version;
  return fstat(dev, &st) == 0 && S_ISCHR(st.st_mode) && ioctl(dev, JSIOCGVERSION, &version) == 0;
}

void TryOpen() {
  nexttry = NowMs() + kRetryMs;
  fd = open(DevicePath(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  held = 0; // the driver's opening burst tells what is held
  resting = false;
  if (fd >= 0 && !joyAccepts(fd)) {
    close(fd);
    fd = -1;
    nexttry = INT64_MAX; // not a joystick: not opened again
  }
  if (fd < 0 && nexttry != INT64_MAX)
    watch.Watch(DevicePath());
  else
    watch.Close();
}

void CloseDevice() {
  if (fd >= 0)
    close(fd);
  fd = -1;
  held = 0;
  resting = false;
}

} // namespace

bool (*joyAccepts)(int fd) = AnswersAsJoystick;

uint32_t JoyFold(uint32_t mask, const js_event &e) {
  if ((e.type & ~JS_EVENT_INIT) != JS_EVENT_BUTTON || e.number >= 32)
    return mask;
  const uint32_t bit = 1u << e.number;
  return e.value ? mask | bit : mask & ~bit;
}

uint8_t JoyPortByte(uint32_t mask) { return static_cast<uint8_t>(~((mask & 0x0F) << 4)); }

void JoyNameDevice(const char *path) {
  if (path && *path)
    std::strncpy(devpath, path, sizeof devpath - 1);
}

void JoySetDevice(const char *path) {
  JoyClose();
  devpath[0] = 0;
  if (path)
    std::strncpy(devpath, path, sizeof devpath - 1);
  TryOpen();
}

int JoyFd() { return fd < 0 ? watch.Fd() : resting ? restTimer : fd; }

bool JoyPlugged() { return fd >= 0; }

bool JoyNeedsLooks() { return fd < 0 && watch.Fd() < 0 && nexttry != 0 && nexttry != INT64_MAX; }

namespace {

// A wake-up takes at most this many events: a stick that never stops (or a
// file that is no stick) cannot hold the program away from its keys.
constexpr int kEventsPerRead = 64;

// Starts a rest: the device is left alone until the timer fires.
void Rest() {
  if (restTimer < 0)
    restTimer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  uint64_t fired;
  (void)!read(restTimer, &fired, sizeof fired); // a rest cut short before
  const itimerspec at = {{0, 0}, {0, kFloodRestMs * 1000000L}};
  resting = restTimer >= 0 && timerfd_settime(restTimer, 0, &at, nullptr) == 0;
}

// Whether a rest is under way; the timer, once fired, is emptied.
bool Resting() {
  uint64_t fired;
  if (resting && read(restTimer, &fired, sizeof fired) < 0 && errno == EAGAIN)
    return true;
  resting = false;
  return false;
}

// What the joystick driver sends: a button or an axis, perhaps flagged as
// the opening burst.
bool IsJoyEvent(const js_event &e) {
  const int kind = e.type & ~JS_EVENT_INIT;
  return kind == JS_EVENT_BUTTON || kind == JS_EVENT_AXIS;
}

} // namespace

bool JoyRead() {
  if (fd < 0 && watch.Take())
    TryOpen(); // its opening burst wakes the next wait
  if (fd < 0 || Resting())
    return false;
  const uint8_t before = JoyPortByte(held);
  js_event ev[16];
  int taken = 0;
  while (taken < kEventsPerRead) {
    const ssize_t n = read(fd, ev, sizeof ev);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && errno == EAGAIN)
      break;
    if (n <= 0) {
      // Unplugged (ENODEV) or the end of what stood for it: nothing is
      // held, and it is watched for at once.
      CloseDevice();
      TryOpen();
      break;
    }
    const size_t count = static_cast<size_t>(n) / sizeof ev[0];
    bool joystick = static_cast<size_t>(n) % sizeof ev[0] == 0;
    for (size_t i = 0; i < count && joystick; i++)
      joystick = IsJoyEvent(ev[i]);
    if (!joystick) {
      // Not a joystick: dropped, and not opened again.
      JoyClose();
      nexttry = INT64_MAX;
      break;
    }
    for (size_t i = 0; i < count; i++)
      held = JoyFold(held, ev[i]);
    taken += static_cast<int>(count);
  }
  if (fd >= 0 && taken >= kEventsPerRead)
    Rest();
  return JoyPortByte(held) != before;
}

uint8_t JoyGamePort() {
  if (fd < 0 && NowMs() >= nexttry)
    TryOpen();
  JoyRead();
  return JoyPortByte(held);
}

void JoyClose() {
  CloseDevice();
  watch.Close();
  nexttry = 0;
}
