// The terminal backend on a pseudo-terminal of its own: what it asks the
// terminal and switches on, what it makes of the answers, the mouse, the
// modifier keys and the joystick behind it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <linux/joystick.h>

#include "platform/backend.h"
#include "dialogs/bindings.h"
#include "platform/input/joystick.h"
#include "platform/platform.h"
#include "ui/screen.h"
#include "platform/terminal/terminal.h"
#include "kit/ptyprogram.h"

namespace {

// Keys typed before the program took the terminal are kept, as the PC's
// keyboard buffer kept what was typed while a program loaded.
TEST(TerminalPty, KeysTypedBeforeTheStartAreKept) {
  PtyProgram p;
  p.typeAhead = "ab";
  p.Run("xterm-256color", kPlainAnswer, [] {
    Report("first %04x", bioskey(KB_READ));
    return ReadOneKey();
  });
  EXPECT_EQ(p.Await("first"), "1e61");
  EXPECT_EQ(p.Await("key"), "3062");
  ASSERT_TRUE(p.End());
}

// On the way out the screen is cleared even where an alternate screen is
// left (GNU screen ignores it by default), and what the terminal sent in
// the keyboard protocol's format before it took the pop (a key let go
// meanwhile) is read and dropped, not left for the shell.
TEST(TerminalPty, NothingIsLeftBehindOnTheWayOut) {
  TermCaps caps;
  ASSERT_TRUE(TermCaps::ForType("xterm-256color", &caps));
  PtyProgram p;
  p.shellLooks = true;
  p.Run("xterm-256color", kKittyAnswer, [] {
    gotoxy(30, 12);
    cprintf("the page");
    gotoxy(1, 25);
    return ReadOneKey();
  });
  ASSERT_TRUE(p.keyboard);
  p.Send("\x1b[13u"); // Enter pressed...
  EXPECT_EQ(p.Await("key"), "1c0d");
  ASSERT_TRUE(p.WaitFor(std::string(kPop)));
  p.Send("\x1b[13;1:3u\x1b[?62;22c"); // ...let go before the pop was taken, then the answer
  EXPECT_EQ(p.Await("left"), "0") << "input left for the shell";
  ASSERT_TRUE(p.End());
  EXPECT_EQ(Describe(p.status), "exit 0");
  EXPECT_GT(Last(p.out, caps.clear), Last(p.out, "the page")) << "the last frame left on the screen";
  EXPECT_LT(Last(p.out, caps.clear), Last(p.out, kPop));
}

// What the program asked is answered to the program, never to the shell:
// on the way out it waits for the terminal's last answer (the start-up's,
// when that is still on its way), and what was typed after that answer
// ("ls") is the shell's, neither read nor flushed.
TEST(TerminalPty, KeysTypedForTheShellAreLeftForIt) {
  const struct {
    const char *what;
    const char *answer;     // at the start (nullptr: none yet)
    const char *afterLeave; // sent once the terminal is given back
  } cases[] = {
      {"kitty's last report, its answer, then the shell's keys", kKittyAnswer, "\x1b[13;1:3u\x1b[?62;22cls"},
      {"the start-up's answers come late", nullptr, "\x1b[?1036;2$y\x1b[>4;0m\x1b[?62;22cls"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TermCaps caps;
    ASSERT_TRUE(TermCaps::ForType("xterm-256color", &caps));
    PtyProgram p;
    p.shellLooks = true;
    p.Run("xterm-256color", c.answer, ReadOneKey);
    p.Send(c.answer ? "\x1b[13u" : "\r");
    EXPECT_EQ(p.Await("key"), "1c0d");
    ASSERT_TRUE(p.WaitFor(caps.rmcup));
    p.Send(c.afterLeave);
    EXPECT_EQ(p.Await("left"), "2") << "the shell's keys were eaten, or answers left to it";
    ASSERT_TRUE(p.End());
  }
}

TEST(TerminalPty, KeyboardProtocolOnlyWhenTheTerminalSaysSo) {
  struct Case {
    const char *what;
    const char *answer;
    bool pushed;
  } cases[] = {
      {"flags, then the attributes", kKittyAnswer, true},
      {"the attributes alone", kPlainAnswer, false},
      {"flags after the attributes", "\x1b[?62;22c\x1b[?0u", false},
      {"silence", nullptr, false},
  };
  TermCaps caps;
  ASSERT_TRUE(TermCaps::ForType("xterm-256color", &caps));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PtyProgram p;
    p.Run("xterm-256color", c.answer, ReadOneKey);
    EXPECT_EQ(p.keyboard, c.pushed);
    p.Send("a");
    EXPECT_LT(p.startMs, 50) << "nothing waits for an answer";
    EXPECT_EQ(p.Await("key"), "1e61");
    ASSERT_TRUE(p.End());
    EXPECT_EQ(Describe(p.status), "exit 0");
    EXPECT_LT(p.out.find(caps.smcup), p.out.find(kQuery)) << "asked inside the alternate screen";
    // The first frame follows the questions, from plain colours and a
    // clear, whatever a terminal that misread one did with its cursor.
    size_t q = p.out.find(kQuery) + std::strlen(kQuery);
    EXPECT_EQ(p.out.substr(q, caps.sgr0.size() + caps.clear.size()), caps.sgr0 + caps.clear);
    if (c.pushed) {
      EXPECT_LT(p.out.find(kQuery), p.out.find(kPush));
      EXPECT_EQ(p.out.find(kPush), p.out.rfind(kPush)) << "pushed once";
      EXPECT_GT(Last(p.out, kPop), Last(p.out, kPush));
      EXPECT_LT(Last(p.out, kPop), Last(p.out, caps.rmcup)) << "popped before leaving";
    } else {
      EXPECT_EQ(p.out.find(kPush), std::string::npos);
      EXPECT_EQ(p.out.find(kPop), std::string::npos);
    }
  }
}

// kitty takes the question about modifyOtherKeys for an error and says so
// on its own standard error: on its terminal type that one is not asked.
TEST(TerminalPty, KittyIsNotAskedWhatItTakesForAnError) {
  PtyProgram p;
  p.Run("xterm-kitty", kKittyAnswer, ReadOneKey);
  EXPECT_TRUE(p.keyboard);
  p.Send("a");
  p.Await("key");
  ASSERT_TRUE(p.End());
  EXPECT_EQ(p.out.find("\x1b[?4m"), std::string::npos);
}

// xterm's keyboard modes go on only where the terminal told they are off,
// and every way out gives them back as they were.
TEST(TerminalPty, XtermKeyModesOnlyWhereTheTerminalTellsThem) {
  constexpr char kMetaOn[] = "\x1b[?1036h", kMetaOff[] = "\x1b[?1036l", kModOn[] = "\x1b[>4;2m";
  struct Case {
    const char *what;
    const char *answer;
    const char *on, *off; // what goes on after the query, and back before leaving
    std::function<int()> body;
    int signal;
  } cases[] = {
      {"xterm with both off", "\x1b[?1036;2$y\x1b[>4;0m\x1b[?62;22c", "\x1b[?1036h\x1b[>4;2m", "\x1b[>4;0m\x1b[?1036l",
       ReadOneKey, 0},
      {"modifyOtherKeys at 1 comes back to 1", "\x1b[?1036;1$y\x1b[>4;1m\x1b[?62;22c", "\x1b[>4;2m", "\x1b[>4;1m",
       []() -> int {
         for (;;)
           bioskey(KB_READ);
       },
       SIGTERM},
      {"already at 2", "\x1b[?1036;1$y\x1b[>4;2m\x1b[?62;22c", nullptr, nullptr, ReadOneKey, 0},
      {"kitty: its own protocol, Alt as Esc still", "\x1b[?0u\x1b[?1036;2$y\x1b[>4;0m\x1b[?62;22c", "\x1b[?1036h",
       "\x1b[?1036l",
       []() -> int {
         bioskey(KB_READ);
         raise(SIGSEGV);
         return 9;
       },
       0},
      {"answers after the attributes", "\x1b[?62;22c\x1b[?1036;2$y\x1b[>4;0m", nullptr, nullptr, ReadOneKey, 0},
      {"silence", nullptr, nullptr, nullptr, ReadOneKey, 0},
  };
  TermCaps caps;
  ASSERT_TRUE(TermCaps::ForType("xterm-256color", &caps));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PtyProgram p;
    p.Run("xterm-256color", c.answer, c.body);
    p.Idle(50);
    ASSERT_TRUE(p.EndBy(c.signal));
    const std::string afterQuery = p.out.substr(p.out.find(kQuery) + sizeof kQuery - 1);
    if (c.on) {
      EXPECT_NE(afterQuery.find(c.on), std::string::npos);
      EXPECT_GT(Last(p.out, c.off), Last(p.out, c.on));
      EXPECT_LT(Last(p.out, c.off), Last(p.out, caps.rmcup)) << "given back before leaving";
    }
    for (const char *mode : {kMetaOn, kMetaOff, kModOn}) {
      if (!c.on || (!std::strstr(c.on, mode) && !std::strstr(c.off, mode))) {
        EXPECT_EQ(afterQuery.find(mode), std::string::npos) << "never switched blindly: " << mode;
      }
    }
  }
}

// A run of one glyph goes out as the glyph and rep only where the terminal
// repeats a glyph that is not ASCII (the multiplexers repeat only ASCII).
// The first frame goes by what is known before any answer: a terminal
// repeats, tmux and screen do not; the cursor report after one repeated
// glyph settles it, and a frame sent on a wrong guess is sent again.
TEST(TerminalPty, GlyphRunsUseRepOnlyWhereTheTerminalRepeatsThem) {
  struct Case {
    const char *what;
    std::string answer;
    Env env;
    bool first, later;
  } cases[] = {
      {"the cursor moved over both", std::string("\x1b[2;3R") + kPlainAnswer, {}, true, true},
      {"the repeat dropped", std::string("\x1b[2;2R") + kPlainAnswer, {}, true, false},
      {"no cursor report", kPlainAnswer, {}, true, false},
      {"inside tmux, repeated", std::string("\x1b[2;3R") + kPlainAnswer, {{"TMUX", "/tmp/t,1,0"}}, false, true},
      {"inside tmux, dropped", std::string("\x1b[2;2R") + kPlainAnswer, {{"TMUX", "/tmp/t,1,0"}}, false, false},
  };
  TermCaps caps;
  ASSERT_TRUE(TermCaps::ForType("xterm-256color", &caps));
  const std::string shade = "\xe2\x96\x92"; // the glyph of code 177
  std::string run;
  for (int i = 0; i < 80; i++)
    run += shade;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto shadeRow = [](int y) {
      for (int x = 0; x < 80; x++) {
        textpage[(y * 80 + x) * 2] = 177;
        textpage[(y * 80 + x) * 2 + 1] = 0x17;
      }
    };
    PtyProgram p;
    p.Run(
        "xterm-256color", c.answer.c_str(),
        [&] {
          shadeRow(5);
          bioskey(KB_READ); // the first frame, before any answer
          shadeRow(6);      // one after them
          return ReadOneKey();
        },
        c.env);
    p.Idle(100); // the first frame, and the repaint the answers may ask for
    const size_t mark = p.out.find(kQuery);
    const size_t end = std::min(p.out.size(), p.out.find(caps.clear, p.out.find(caps.clear, mark) + 1));
    std::string first = p.out.substr(mark, end - mark);
    p.Send("x");
    ASSERT_TRUE(p.WaitFor(shade, end));
    p.Send("y");
    ASSERT_TRUE(p.End());
    std::string later = p.out.substr(end);
    EXPECT_EQ(first.find(shade + "\x1b[79b") != std::string::npos, c.first);
    EXPECT_EQ(first.find(run) != std::string::npos, !c.first);
    EXPECT_EQ(later.find(shade + "\x1b[79b") != std::string::npos, c.later);
    EXPECT_EQ(later.find(run) != std::string::npos, !c.later);
  }
}

// Raw mode turns the terminal's signal keys off: Ctrl-C ends the program as
// SIGINT would (the terminal given back, status 130) however the terminal
// sends it, except in the key capture window, where it binds Ctrl.
TEST(TerminalPty, CtrlCEndsTheProgramExceptInTheCaptureWindow) {
  struct Case {
    const char *what;
    const char *answer, *keys;
    bool capture;
    const char *ends;
  } cases[] = {
      {"a plain Ctrl-C", kPlainAnswer, "\x03", false, "exit 130"},
      {"Ctrl-C as a kitty report", kKittyAnswer, "\x1b[99;5u", false, "exit 130"},
      {"Ctrl-C in the capture window (then SIGTERM)", kPlainAnswer, "\x03", true, "exit 143"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PtyProgram p;
    bool capture = c.capture;
    p.Run("xterm-256color", c.answer, [capture]() -> int {
      if (capture)
        Report("scan %d", GetScanCode());
      for (;;)
        Report("key %04x", bioskey(KB_READ));
    });
    if (capture) {
      ASSERT_TRUE(p.WaitFor("Appuyez"));
    }
    p.Send(c.keys);
    if (capture) {
      EXPECT_EQ(p.Await("scan"), "29");
      kill(p.pid, SIGTERM);
    }
    ASSERT_TRUE(p.End());
    EXPECT_EQ(Describe(p.status), c.ends);
    EXPECT_TRUE(SameModes(p.Modes(), p.before));
    EXPECT_EQ(p.Await("key", 0).rfind("(no", 0), 0u) << "no key reached the program";
  }
}

// In the capture window a lone Ctrl, Alt or right Shift binds at once, as on
// the PC, from the terminal's reports of the modifier keys themselves.
TEST(TerminalPty, LoneModifierKeysBindInTheCaptureWindow) {
  struct Case {
    const char *what;
    const char *input, *release;
    int scan;
  } cases[] = {
      {"left Ctrl held", "\x1b[57442;5u", "\x1b[57442;1:3u", 29},
      {"right Ctrl tapped: press and release at once", "\x1b[57448;5u\x1b[57448;1:3u", "", 29},
      {"left Alt held", "\x1b[57443;3u", "\x1b[57443;1:3u", 56},
      {"AltGr held", "\x1b[57449;3u", "\x1b[57449;1:3u", 56},
      {"right Shift held", "\x1b[57447;2u", "\x1b[57447;1:3u", 54},
      {"left Shift binds nothing; the key after it does", "\x1b[57441;2u\x1b[57441;1:3u\x1b[97;1u\x1b[97;1:3u", "", 30},
      {"Ctrl with a key binds Ctrl", "\x1b[57442;5u\x1b[120;5u", "\x1b[120;5:3u\x1b[57442;1:3u", 29},
  };
  constexpr int n = static_cast<int>(sizeof cases / sizeof cases[0]);
  PtyProgram p;
  p.Run("xterm-256color", kKittyAnswer, [] {
    for (int i = 0; i < n; i++) {
      bioskey(KB_READ); // the test's go-ahead: the last case is over
      Report("scan %d", GetScanCode());
    }
    return 0;
  });
  ASSERT_TRUE(p.keyboard);
  size_t from = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    p.Send("\x1b[103u\x1b[103;1:3u"); // g, pressed and released
    ASSERT_TRUE(p.WaitFor("Appuyez", from));
    from = p.out.rfind("Appuyez") + 1;
    p.Send(c.input);
    EXPECT_EQ(p.Await("scan"), std::to_string(c.scan));
    p.Send(c.release);
  }
  ASSERT_TRUE(p.End());
  EXPECT_EQ(Describe(p.status), "exit 0");
}

// Mouse reports only while the program reads the buttons (the capture):
// waiting for a key, the terminal keeps its own selection, and GNU screen
// holds no Esc back.
TEST(TerminalPty, MouseReportingOnlyWhileTheButtonsAreRead) {
  struct Case {
    const char *term;
    bool reports;
  } cases[] = {{"xterm-256color", true}, {"tmux-256color", true}, {"vt100", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.term);
    TermCaps caps;
    ASSERT_TRUE(TermCaps::ForType(c.term, &caps));
    PtyProgram p;
    p.Run(c.term, kPlainAnswer, [] {
      CurrentBackend()->Present(); // the first frame, which asks the terminal
      Report("reset %x", MouseReset());
      bioskey(KB_READ);
      Report("buttons %d", MouseButtons());
      bioskey(KB_READ);
      return 0;
    });
    EXPECT_EQ(p.mouse, c.reports);
    EXPECT_EQ(p.Await("reset"), c.reports ? "ffff" : "0");
    p.Idle(50);
    EXPECT_EQ(p.out.find("\x1b[?1000h"), std::string::npos) << "on before the buttons were read";
    p.Send("a");
    EXPECT_EQ(p.Await("buttons"), "0");
    p.Idle(50);
    if (c.reports) {
      EXPECT_LT(p.out.find(caps.smcup), p.out.find(kMouseOn)) << "on inside the alternate screen";
      EXPECT_GT(Last(p.out, kMouseOff), Last(p.out, kMouseOn)) << "off while a key is waited for";
    }
    p.Send("b");
    ASSERT_TRUE(p.End());
    if (c.reports) {
      EXPECT_GT(Last(p.out, kMouseOff), Last(p.out, kMouseOn));
      EXPECT_LT(Last(p.out, kMouseOff), Last(p.out, caps.rmcup)) << "off before leaving it";
    } else {
      EXPECT_EQ(p.out.find("\x1b[?1000"), std::string::npos);
    }
  }
}

TEST(TerminalPty, TheMouseCaptureTakesTheButtonsTheTerminalReports) {
  struct Case {
    const char *what;
    const char *input, *release;
    int button;
  } cases[] = {
      {"SGR left held", "\x1b[<0;10;5M", "\x1b[<0;10;5m", 0},
      {"SGR right clicked: press and release at once", "\x1b[<2;10;5M\x1b[<2;10;5m", "", 1},
      {"SGR middle held", "\x1b[<1;3;4M", "\x1b[<1;3;4m", 2},
      {"X10 left held", "\x1b[M !!", "\x1b[M#!!", 0},
      {"the wheel is no button; Esc cancels", "\x1b[<64;3;4M\x1b", "", -1},
  };
  constexpr int n = static_cast<int>(sizeof cases / sizeof cases[0]);
  PtyProgram p;
  p.Run("xterm-256color", kPlainAnswer, [] {
    MouseReset();
    for (int i = 0; i <= n; i++) {
      bioskey(KB_READ); // the test's go-ahead
      Report("button %d", GetMouseButton());
    }
    return 0;
  });
  size_t from = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    p.Send("g");
    ASSERT_TRUE(p.WaitFor("Click the new Button", from));
    from = p.out.rfind("Click the new Button") + 1;
    // A terminal reports the buttons once reporting is on, and not before.
    ASSERT_TRUE(p.WaitFor("\x1b[?1000h", from));
    from = p.out.rfind("\x1b[?1000h") + 1;
    p.Send(c.input);
    EXPECT_EQ(p.Await("button"), std::to_string(c.button));
    p.Send(c.release);
  }
  // A click made before the key that opens the capture belongs to that
  // moment, not to the capture: it waits for a new one.
  p.Send("\x1b[<0;10;5M\x1b[<0;10;5mg");
  ASSERT_TRUE(p.WaitFor("Click the new Button", from));
  p.Idle(200);
  p.Send("\x1b");
  EXPECT_EQ(p.Await("button"), "-1");
  ASSERT_TRUE(p.End());
}

js_event Button(int number, int value, bool init = false) {
  return js_event{0, static_cast<int16_t>(value), static_cast<uint8_t>(JS_EVENT_BUTTON | (init ? JS_EVENT_INIT : 0)),
                  static_cast<uint8_t>(number)};
}

// The check of a joystick device with a FIFO let through, as it stands in
// for one here.
bool (*const kJoystickCheck)(int) = joyAccepts;
bool AFifoOrAJoystick(int fd) {
  struct stat st;
  return (fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) || kJoystickCheck(fd);
}

// The processor time the program took over `seconds`, as a share of a core.
double CoreShare(
    PtyProgram &p, double seconds, const std::function<void()> &meanwhile = [] {}) {
  const long cpu0 = p.CpuTicks();
  const auto t0 = Clock::now();
  while (Clock::now() - t0 < std::chrono::duration<double>(seconds))
    meanwhile();
  const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
  return static_cast<double>(p.CpuTicks() - cpu0) / (secs * static_cast<double>(sysconf(_SC_CLK_TCK)));
}

// A pad plugged in while the capture window waits is found and its button
// taken; the wait leaves the processor idle, and so does a pad that floods
// it with events.  (A FIFO stands for the device.)
TEST(TerminalPty, AJoystickPluggedInWhileTheCaptureWaits) {
  char tmpl[] = "/tmp/gorxjoy.XXXXXX";
  std::filesystem::path dir = mkdtemp(tmpl), dev = dir / "js0";
  int pad = -1;
  joyAccepts = AFifoOrAJoystick;
  {
    PtyProgram p;
    p.Run("xterm-256color", kPlainAnswer,
          [] {
            Report("button %d", GetJoyButton());
            return 0;
          },
          {{"GORX_JOYSTICK", dev.string()}});
    ASSERT_TRUE(p.WaitFor("Click the new Button"));
    p.Idle(300);
    const double idle = CoreShare(p, 1, [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
    EXPECT_LT(idle, 0.05) << "while waiting";

    ASSERT_EQ(mkfifo(dev.c_str(), 0600), 0);
    pad = open(dev.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(pad, 0);
    js_event burst[] = {Button(0, 0, true), Button(1, 0, true), Button(2, 0, true)};
    ASSERT_EQ(write(pad, burst, sizeof burst), static_cast<ssize_t>(sizeof burst));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Axis records as fast as the FIFO takes them.
    js_event axes[64];
    for (js_event &e : axes)
      e = js_event{0, 1, JS_EVENT_AXIS, 0};
    long sent = 0;
    const double flood = CoreShare(p, 2, [&] {
      const ssize_t n = write(pad, axes, sizeof axes);
      if (n > 0)
        sent += n / static_cast<ssize_t>(sizeof axes[0]);
      else
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    std::printf("joystick flood: %ld events in 2 s, the program at %.1f%% of a core\n", sent, 100 * flood);
    EXPECT_LT(flood, 0.05) << "under a flood of " << sent << " events";
    js_event press = Button(2, 1);
    while (write(pad, &press, sizeof press) != static_cast<ssize_t>(sizeof press))
      std::this_thread::sleep_for(std::chrono::milliseconds(5)); // behind the flood
    EXPECT_EQ(p.Await("button", 8000), "2");
    ASSERT_TRUE(p.End());
  }
  joyAccepts = kJoystickCheck;
  close(pad);
  std::filesystem::remove_all(dir);
}

// Too small for the page: one line that tells both sizes, keys not acted
// on, and the page back when there is room again.
TEST(TerminalPty, ATerminalTooSmallForThePage) {
  TermCaps caps;
  ASSERT_TRUE(TermCaps::ForType("xterm-256color", &caps));
  PtyProgram p;
  p.Run("xterm-256color", kPlainAnswer, [] {
    gotoxy(30, 12);
    cprintf("the page");
    gotoxy(1, 25);
    return ReadOneKey();
  });
  ASSERT_TRUE(p.WaitFor("the page"));
  size_t mark = p.out.size();
  p.Resize(70, 20);
  ASSERT_TRUE(p.WaitFor("needs 80x23, has 70x20", mark));
  p.Send("a");
  p.Idle(100);
  EXPECT_EQ(p.out.find("the page", mark), std::string::npos);
  mark = p.out.size();
  p.Resize(100, 30);
  ASSERT_TRUE(p.WaitFor("the page", mark)) << "no repaint";
  p.Send("b");
  EXPECT_EQ(p.Await("key"), "3062") << "the key typed while too small is dropped";
  ASSERT_TRUE(p.End());
}

} // namespace
