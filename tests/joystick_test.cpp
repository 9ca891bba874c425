// The joystick device as the game port's button lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/joystick.h"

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

// The device is stood in for by a FIFO: its writer is the pad, closing the
// writer unplugs it.
class JoystickDevice : public ::testing::Test {
protected:
  std::filesystem::path dir, path;
  int pad = -1;
  void SetUp() override {
    char tmpl[] = "/tmp/gorxjoy.XXXXXX";
    dir = mkdtemp(tmpl);
    path = dir / "js0";
  }
  void TearDown() override {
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
  EXPECT_EQ(JoyFd(), -1);
}

TEST_F(JoystickDevice, APadPluggedInLaterIsFound) {
  JoySetDevice(path.c_str());
  EXPECT_EQ(JoyFd(), -1);
  EXPECT_EQ(JoyGamePort(), 0xFF);
  PlugIn();
  Send(Button(0, 1, true));
  for (int i = 0; i < 40 && JoyGamePort() == 0xFF; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_EQ(JoyGamePort(), 0xEF);
  EXPECT_GE(JoyFd(), 0);
}

// What is no joystick is dropped at its first read, and not opened again:
// an endless source (/dev/zero) cannot hold the capture window, and a few
// stray bytes are no button.
TEST_F(JoystickDevice, ADeviceThatSendsNoJoystickEventsIsDropped) {
  JoySetDevice("/dev/zero");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(JoyGamePort(), 0xFF);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ(JoyFd(), -1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(JoyGamePort(), 0xFF);
  EXPECT_EQ(JoyFd(), -1) << "looked for again";

  PlugIn();
  JoySetDevice(path.c_str());
  ASSERT_GE(JoyFd(), 0);
  ASSERT_EQ(write(pad, "\x01\x02\x03", 3), 3);
  EXPECT_EQ(JoyGamePort(), 0xFF);
  EXPECT_EQ(JoyFd(), -1);
}

} // namespace
