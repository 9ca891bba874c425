// The terminal the backend leaves on every way out, on a pseudo-terminal of
// its own: an end, a signal, a stop and a hang-up.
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

// Every way the program can end gives the terminal back: the modes it found,
// the keyboard protocol popped and mouse reporting off before the alternate
// screen is left; a crash still ends by its signal.
TEST(TerminalPty, EveryWayOutGivesTheTerminalBack) {
  struct Case {
    const char *what;
    std::function<int()> body;
    int signal; // sent from outside; 0: a key
    const char *ends;
  } cases[] = {
      {"returns", [] { return bioskey(KB_READ) ? 0 : 1; }, 0, "exit 0"},
      {"exits",
       []() -> int {
         bioskey(KB_READ);
         DosExit(3);
       },
       0, "exit 3"},
      {"starts another program",
       [] {
         bioskey(KB_READ);
         const char *argv[] = {"true", nullptr};
         CurrentBackend()->Exec("/bin/true", argv);
         return 9;
       },
       0, "exit 0"},
      {"crashes",
       [] {
         bioskey(KB_READ);
         raise(SIGSEGV);
         return 9;
       },
       0, "signal 11"},
      {"aborts",
       []() -> int {
         bioskey(KB_READ);
         std::abort();
       },
       0, "signal 6"},
      {"SIGTERM",
       []() -> int {
         for (;;)
           bioskey(KB_READ);
       },
       SIGTERM, "exit 143"},
      {"SIGINT",
       []() -> int {
         for (;;)
           bioskey(KB_READ);
       },
       SIGINT, "exit 130"},
      {"SIGHUP",
       []() -> int {
         for (;;)
           bioskey(KB_READ);
       },
       SIGHUP, "exit 129"},
  };
  TermCaps caps;
  ASSERT_TRUE(TermCaps::ForType("xterm-256color", &caps));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PtyProgram p;
    p.Run("xterm-256color", kKittyAnswer, c.body);
    ASSERT_TRUE(p.keyboard && p.mouse);
    EXPECT_FALSE(SameModes(p.Modes(), p.before)) << "raw while it runs";
    p.Idle(50);
    ASSERT_TRUE(p.EndBy(c.signal));
    p.Idle(50);
    EXPECT_EQ(Describe(p.status), c.ends);
    EXPECT_TRUE(SameModes(p.Modes(), p.before)) << "the modes it found";
    long rmcup = Last(p.out, caps.rmcup);
    EXPECT_GT(Last(p.out, kPop), Last(p.out, kPush));
    EXPECT_GT(Last(p.out, kMouseOff), Last(p.out, kMouseOn));
    EXPECT_LT(Last(p.out, kPop), rmcup);
    EXPECT_LT(Last(p.out, kMouseOff), rmcup);
    EXPECT_GT(Last(p.out, caps.cnorm), Last(p.out, caps.civis)) << "the cursor shown again";
  }
}

// The terminal goes away: the program ends at once, saving nothing, and
// does not spin on the dead descriptor.
TEST(TerminalPty, AHangUpEndsTheProgram) {
  PtyProgram p;
  p.Run("xterm-256color", kPlainAnswer, []() -> int {
    for (;;)
      bioskey(KB_READ);
  });
  p.Idle(50);
  auto t0 = Clock::now();
  p.HangUp();
  ASSERT_TRUE(p.End(2000)) << "still running after the hang-up";
  EXPECT_LT(Clock::now() - t0, std::chrono::seconds(1));
  EXPECT_EQ(Describe(p.status), "exit 1");
}

// A window that no longer takes output (frozen) holds every write: SIGTERM
// still ends the program, at the latest when the restoring write gives up.
TEST(TerminalPty, SigtermEndsTheProgramOnAFrozenTerminal) {
  PtyProgram p;
  p.Run("xterm-256color", kPlainAnswer, []() -> int {
    for (int i = 0;; i++) {
      std::memset(textpage, 'a' + i % 26, sizeof textpage);
      CurrentBackend()->Present(); // a whole new frame each time
    }
  });
  p.frozen = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(300)); // its writes fill the terminal
  EXPECT_NE(p.State(), 'R') << "the program should be blocked in a write";
  auto t0 = Clock::now();
  kill(p.pid, SIGTERM);
  ASSERT_TRUE(p.End(5000)) << "SIGTERM did not end it";
  EXPECT_LT(Clock::now() - t0, std::chrono::seconds(4));
}

// Job control: stopped, the terminal is as the program found it; continued,
// the program takes it again with its modes and repaints.
TEST(TerminalPty, StopAndContinue) {
  TermCaps caps;
  ASSERT_TRUE(TermCaps::ForType("xterm-256color", &caps));
  PtyProgram p;
  p.Run("xterm-256color", kKittyAnswer, ReadOneKey);
  ASSERT_TRUE(p.WaitFor(caps.clear)); // the first frame
  size_t mark = p.out.size();
  kill(p.pid, SIGTSTP);
  for (int i = 0; i < 100 && p.State() != 'T'; i++)
    p.Poll(20);
  ASSERT_EQ(p.State(), 'T');
  p.Idle(50);
  std::string stopped = p.out.substr(mark);
  EXPECT_NE(stopped.find(kPop), std::string::npos);
  EXPECT_NE(stopped.find(kMouseOff), std::string::npos);
  EXPECT_NE(stopped.find(caps.rmcup), std::string::npos);
  EXPECT_TRUE(SameModes(p.Modes(), p.before));

  mark = p.out.size();
  kill(p.pid, SIGCONT);
  ASSERT_TRUE(p.WaitFor(caps.clear, mark)) << "no repaint";
  std::string back = p.out.substr(mark);
  size_t smcup = back.find(caps.smcup);
  EXPECT_NE(smcup, std::string::npos);
  EXPECT_GT(back.find(kPush), smcup);
  EXPECT_GT(back.find(kMouseOn), smcup);
  EXPECT_FALSE(SameModes(p.Modes(), p.before));
  p.Send("\x1b[120u");
  EXPECT_EQ(p.Await("key"), "2d78");
  ASSERT_TRUE(p.End());
  EXPECT_TRUE(SameModes(p.Modes(), p.before));
}

} // namespace

namespace {

// The terminal as the program found it, and every mode it switched on off.
void ExpectGivenBack(PtyProgram &p, const std::string &what) {
  EXPECT_TRUE(SameModes(p.Modes(), p.before)) << what << ": the modes it found";
  EXPECT_GT(Last(p.out, kPop), Last(p.out, kPush)) << what;
  EXPECT_GT(Last(p.out, kMouseOff), Last(p.out, kMouseOn)) << what;
}

int WaitForKeys() {
  for (;;)
    bioskey(KB_READ);
}

} // namespace

// Every signal whose default action ends a program gives the terminal back
// first, then ends it as that signal would; a write past the file size
// limit or into a closed pipe is an error, not an end.
TEST(TerminalPty, EveryFatalSignalGivesTheTerminalBack) {
  std::vector<int> fatal = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,   SIGVTALRM, SIGPROF,
                            SIGSYS,  SIGTRAP, SIGIO,   SIGPWR,  SIGSTKFLT, SIGRTMIN,  SIGRTMAX};
  for (int sig : fatal) {
    const std::string what = strsignal(sig);
    PtyProgram p;
    p.Run("xterm-256color", kKittyAnswer, WaitForKeys);
    ASSERT_TRUE(p.keyboard && p.mouse) << what;
    kill(p.pid, sig);
    ASSERT_TRUE(p.End()) << what;
    EXPECT_EQ(Describe(p.status), "signal " + std::to_string(sig)) << what;
    ExpectGivenBack(p, what);
  }
  for (int sig : {SIGPIPE, SIGXFSZ}) {
    const std::string what = strsignal(sig);
    PtyProgram p;
    p.Run("xterm-256color", kKittyAnswer, [] { return bioskey(KB_READ) ? 0 : 1; });
    kill(p.pid, sig);
    p.Idle(50);
    p.Send("x");
    ASSERT_TRUE(p.End()) << what;
    EXPECT_EQ(Describe(p.status), "exit 0") << what << " is no end";
    ExpectGivenBack(p, what);
  }
}

// A save under way when a signal ends the program leaves nothing beside the
// old file, which stays whole; past the file size limit the save fails and
// the program goes on.
TEST(TerminalPty, SignalsDuringASave) {
  char tmpl[] = "/tmp/gorxsave.XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  const std::string file = (dir / "default.cfg").string();
  auto entries = [&] { return std::distance(std::filesystem::directory_iterator(dir), {}); };
  auto old = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGALRM}) {
    const std::string what = strsignal(sig);
    std::ofstream(file, std::ios::binary) << "key_fire 7\r\n";
    PtyProgram p;
    p.Run("xterm-256color", kKittyAnswer, [&] {
      DosFile *f = DosOpenWrite(file.c_str());
      DosFprintf(f, "key_fire\t\t8\n");
      return WaitForKeys();
    });
    for (int i = 0; i < 100 && entries() < 2; i++)
      p.Idle(10);
    EXPECT_EQ(entries(), 2) << what << ": the new file is made while the save is under way";
    kill(p.pid, sig);
    ASSERT_TRUE(p.End()) << what;
    EXPECT_EQ(entries(), 1) << what << ": the new file is removed";
    EXPECT_EQ(old(), "key_fire 7\r\n") << what;
    ExpectGivenBack(p, what);
  }

  PtyProgram p;
  p.Run("xterm-256color", kKittyAnswer, [&] {
    rlimit none{0, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &none);
    DosFile *f = DosOpenWrite(file.c_str());
    DosFprintf(f, "key_fire\t\t8\n");
    const bool saved = DosClose(f);
    return saved ? 1 : bioskey(KB_READ) ? 0 : 2;
  });
  p.Idle(50);
  p.Send("x");
  ASSERT_TRUE(p.End());
  EXPECT_EQ(Describe(p.status), "exit 0") << "past the file size limit";
  EXPECT_EQ(entries(), 1);
  EXPECT_EQ(old(), "key_fire 7\r\n");
  ExpectGivenBack(p, "past the file size limit");
  std::filesystem::remove_all(dir);
}
