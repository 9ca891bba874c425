// The joystick device as the game port's button lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/input/joystick.h"

namespace {

js_event Button(int number, int value, bool init = false) {
  return js_event{0, static_cast<int16_t>(value), static_cast<uint8_t>(JS_EVENT_BUTTON | (init ? JS_EVENT_INIT : 0)),
                  static_cast<uint8_t>(number)};
}
js_event Axis(int number, int value, bool init = false) {
  return js_event{0, static_cast<int16_t>(value), static_cast<uint8_t>(JS_EVENT_AXIS | (init ? JS_EVENT_INIT : 0)),
                  static_cast<uint8_t>(number)};
}

TEST(Joystick, EventsToThePortByte) {
  struct Case {
    const char *name;
    std::vector<js_event> events;
    uint8_t port;
  };
  const Case cases[] = {
      {"nothing held", {}, 0xFF},
      {"button 1 is bit 4", {Button(0, 1)}, 0xEF},
      {"button 4 is bit 7", {Button(3, 1)}, 0x7F},
      {"buttons 1 and 3", {Button(0, 1), Button(2, 1)}, 0xAF},
      {"pressed then released", {Button(1, 1), Button(1, 0)}, 0xFF},
      {"the opening burst tells what is held", {Button(0, 0, true), Button(1, 1, true), Axis(0, 0, true)}, 0xDF},
      {"a fifth button is not on the port", {Button(4, 1)}, 0xFF},
      {"axes leave the buttons", {Button(2, 1), Axis(0, 32767), Axis(1, -32767)}, 0xBF},
      {"a button number past the mask", {Button(200, 1), Button(31, 1), Button(3, 1)}, 0x7F},
  };
  for (const Case &c : cases) {
    uint32_t held = 0;
    for (const js_event &e : c.events)
      held = JoyFold(held, e);
    EXPECT_EQ(JoyPortByte(held), c.port) << c.name;
  }
}

bool (*const kJoystickCheck)(int) = joyAccepts;
// The device is stood in for by a FIFO: its writer is the pad, closing the
// writer unplugs it.
bool AFifoOrAJoystick(int fd) {
  struct stat st;
  return (fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) || kJoystickCheck(fd);
}

class JoystickDevice : public ::testing::Test {
protected:
  std::filesystem::path dir, path;
  int pad = -1;
  bool (*answers)(int) = joyAccepts;
  void SetUp() override {
    char tmpl[] = "/tmp/gorxjoy.XXXXXX";
    dir = mkdtemp(tmpl);
    path = dir / "js0";
    joyAccepts = AFifoOrAJoystick;
  }
  void TearDown() override {
    joyAccepts = answers;
    JoyClose();
    if (pad >= 0)
      close(pad);
    std::filesystem::remove_all(dir);
  }
  void PlugIn() {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    pad = open(path.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(pad, 0);
  }
  void Unplug() {
    close(pad);
    pad = -1;
    std::filesystem::remove(path);
  }
  void Send(const js_event &e) { ASSERT_EQ(write(pad, &e, sizeof e), static_cast<ssize_t>(sizeof e)); }
};

TEST_F(JoystickDevice, ButtonsFollowTheDeviceAndAVanishedOneIsReleased) {
  PlugIn();
  JoySetDevice(path.c_str());
  ASSERT_GE(JoyFd(), 0);
  EXPECT_EQ(JoyGamePort(), 0xFF);
  Send(Button(1, 1, true));
  Send(Axis(0, 100, true));
  EXPECT_TRUE(JoyRead());
  EXPECT_EQ(JoyGamePort(), 0xDF);
  Send(Axis(0, -100));
  EXPECT_FALSE(JoyRead()) << "an axis changes no button";
  Send(Button(2, 1));
  EXPECT_EQ(JoyGamePort(), 0x9F);

  Unplug(); // with buttons held
  EXPECT_EQ(JoyGamePort(), 0xFF);
  EXPECT_FALSE(JoyPlugged());
  EXPECT_GE(JoyFd(), 0) << "watched for again";
}

// Whether the descriptor to watch polls readable within a second.
bool Wakes() {
  pollfd p = {JoyFd(), POLLIN, 0};
  return p.fd >= 0 && poll(&p, 1, 1000) == 1;
}

// A pad plugged in later wakes the wait that watches for it, even where its
// directory is not there yet (no input device was ever plugged in): nothing
// has to look for it again and again.
TEST_F(JoystickDevice, APadPluggedInLaterWakesTheWait) {
  path = dir / "input" / "js0";
  JoySetDevice(path.c_str());
  EXPECT_EQ(JoyGamePort(), 0xFF);
  EXPECT_FALSE(JoyPlugged());
  EXPECT_FALSE(JoyNeedsLooks());
  ASSERT_EQ(mkdir(path.parent_path().c_str(), 0755), 0);
  ASSERT_TRUE(Wakes()) << "the directory came";
  EXPECT_FALSE(JoyRead());
  EXPECT_FALSE(JoyPlugged());
  PlugIn();
  ASSERT_TRUE(Wakes()) << "the pad came";
  EXPECT_FALSE(JoyRead());
  EXPECT_TRUE(JoyPlugged());
  Send(Button(0, 1, true));
  ASSERT_TRUE(Wakes()) << "its button";
  EXPECT_TRUE(JoyRead());
  EXPECT_EQ(JoyGamePort(), 0xEF);
}

// What is no joystick is dropped without a byte read from it, and not
// opened again: an endless source (/dev/zero) cannot hold the capture
// window, a terminal keeps its keys (an Esc stays for the program), and a
// few stray bytes on what passed for a pad are no button.
TEST_F(JoystickDevice, ADeviceThatIsNoJoystickIsDropped) {
  int master, slave;
  termios raw{};
  cfmakeraw(&raw);
  ASSERT_EQ(openpty(&master, &slave, nullptr, &raw, nullptr), 0);
  char tty[64];
  ASSERT_EQ(ttyname_r(slave, tty, sizeof tty), 0);
  ASSERT_EQ(write(master, "\x1b", 1), 1);
  for (const char *device : {"/dev/zero", static_cast<const char *>(tty)}) {
    SCOPED_TRACE(device);
    JoySetDevice(device);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(JoyGamePort(), 0xFF);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(JoyFd(), -1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(JoyGamePort(), 0xFF);
    EXPECT_EQ(JoyFd(), -1) << "looked for again";
  }
  char got = 0;
  fcntl(slave, F_SETFL, O_NONBLOCK);
  EXPECT_EQ(read(slave, &got, 1), 1);
  EXPECT_EQ(got, '\x1b') << "the terminal's key was taken";
  close(master);
  close(slave);

  PlugIn();
  JoySetDevice(path.c_str());
  ASSERT_GE(JoyFd(), 0);
  ASSERT_EQ(write(pad, "\x01\x02\x03", 3), 3);
  EXPECT_EQ(JoyGamePort(), 0xFF);
  EXPECT_EQ(JoyFd(), -1);
}

// A flood is taken a wake-up's share at a time, then the device rests a
// moment, a timer watched in its place; the buttons still follow.
TEST_F(JoystickDevice, AFloodRestsBetweenWakeUps) {
  PlugIn();
  JoySetDevice(path.c_str());
  const int device = JoyFd();
  for (int i = 0; i < 200; i++)
    Send(Axis(0, i));
  Send(Button(0, 1));
  EXPECT_FALSE(JoyRead()) << "the button is past the first share";
  const int timer = JoyFd();
  ASSERT_NE(timer, device) << "resting";
  EXPECT_EQ(JoyGamePort(), 0xFF) << "nothing read while it rests";
  pollfd wait = {timer, POLLIN, 0};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(poll(&wait, 1, 1000), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100)) << "the rest ends the wait";
  for (int share = 2; share <= 4; share++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    EXPECT_EQ(JoyGamePort(), share < 4 ? 0xFF : 0xEF) << "share " << share;
  }
  EXPECT_EQ(JoyFd(), device) << "drained: no rest";
}

} // namespace
