// The Linux console's key codes: what each gives through the keyboard table,
// and on a real console (where the machine has one) the keyboard given back
// however the program ends.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/kd.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/platform.h"
#include "platform/input/consolekeys.h"
#include "platform/terminal/terminal.h"

namespace {

constexpr uint8_t S = KB_LSHIFT, R = KB_RSHIFT, C = KB_CTRL, A = KB_ALT;

struct Got {
  uint16_t word;
  uint8_t flags;
  bool operator==(const Got &o) const { return word == o.word && flags == o.flags; }
};
std::ostream &operator<<(std::ostream &os, const Got &g) {
  char b[32];
  std::snprintf(b, sizeof b, "{0x%04X, %d}", g.word, g.flags);
  return os << b;
}

// Presses (code) and releases (-code) in order, and the keystrokes they give.
std::vector<Got> Feed(ConsoleKeys &k, std::initializer_list<int> events) {
  std::string bytes;
  for (int e : events)
    bytes += static_cast<char>(e > 0 ? e : (-e) | 0x80);
  k.Feed(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
  std::vector<Got> out;
  InputEvent ev;
  while (k.Next(&ev))
    if (ev.kind == InputEvent::Key)
      out.push_back({ev.key.word, ev.key.shift});
  return out;
}

std::vector<Got> Keys(std::initializer_list<int> events, Layout layout = LAYOUT_US, bool num = false) {
  ConsoleKeys k(layout, num, false);
  return Feed(k, events);
}

// After a key closed the capture: its repeats (the console repeats the
// press) and keys pressed while the Ctrl it left held is down give nothing
// until let go.
TEST(ConsoleKeys, KeysHeldFromTheCaptureAreHeldBack) {
  ConsoleKeys k;
  auto keys = [&](std::initializer_list<int> events) { return Feed(k, events); };
  keys({29}); // Ctrl: the capture binds it
  k.HoldBack();
  EXPECT_EQ(keys({46, -46}), std::vector<Got>{}) << "Ctrl+C while Ctrl is held";
  keys({-29});
  EXPECT_EQ(keys({29, 46, -46, -29}), (std::vector<Got>{{0x2E03, C}})) << "Ctrl again";
  keys({45}); // x: the capture binds it
  k.HoldBack();
  EXPECT_EQ(keys({45, 45}), std::vector<Got>{}) << "its repeats";
  EXPECT_EQ(keys({-45, 45, -45}), (std::vector<Got>{{0x2D78, 0}})) << "pressed again";
}

TEST(ConsoleKeys, KeyCodesGiveThePcWords) {
  struct Case {
    const char *what;
    std::vector<Got> got, want;
  } cases[] = {
      {"a, pressed and released", Keys({30, -30}), {{0x1E61, 0}}},
      {"autorepeat is pressing again", Keys({30, 30, -30}), {{0x1E61, 0}, {0x1E61, 0}}},
      {"left Shift", Keys({42, 30, -30, -42, 30}), {{0x1E41, S}, {0x1E61, 0}}},
      {"right Shift is told apart", Keys({54, 30}), {{0x1E41, R}}},
      {"Shift+F1, Ctrl+F10, Alt+F1", Keys({42, 59, -42, 29, 68, -29, 56, 59}), {{0x5400, S}, {0x6700, C}, {0x6800, A}}},
      {"Ctrl+Down, grey and keypad", Keys({97, 108, 80}), {{0x9100, C}, {0x9100, C}}},
      {"Alt with the grey Down", Keys({56, 108}), {{0xA000, A}}},
      {"keypad /", Keys({98}), {{0x352F, 0}}},
      {"Caps Lock", Keys({58, -58, 30, 42, 30}), {{0x1E41, 0}, {0x1E61, S}}},
      {"Num Lock off: keypad 8 is Up", Keys({72}), {{0x4800, 0}}},
      {"Num Lock on: keypad 8 types 8", Keys({72}, LAYOUT_US, true), {{0x4838, 0}}},
      {"Num Lock pressed", Keys({69, -69, 72}), {{0x4838, 0}}},
      {"the key labelled A on AZERTY", Keys({16}, LAYOUT_FR), {{0x1061, 0}}},
      {"AltGr+0 on AZERTY is @", Keys({100, 11}, LAYOUT_FR), {{0x0B40, A}}},
      {"right Alt on the US layout is Alt", Keys({100, 11}), {{0x8100, A}}},
      {"a modifier alone is no keystroke", Keys({29, -29, 42, -42}), {}},
      {"Ctrl+Alt+F2 goes to console 2", Keys({29, 56, 60}), {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.got, c.want) << c.what;

  ConsoleKeys k;
  const uint8_t bytes[] = {29, 56, 60, 0x00, 0x81, 0xB7, 0x80, 0x81, 0xB7, 30};
  k.Feed(bytes, sizeof bytes);
  EXPECT_EQ(k.TakeConsoleSwitch(), 2);
  EXPECT_EQ(k.TakeConsoleSwitch(), 0);
  EXPECT_EQ(k.Held(), C | A);
  InputEvent e;
  std::vector<uint16_t> words;
  while (k.Next(&e))
    if (e.kind == InputEvent::Key)
      words.push_back(e.key.word);
  EXPECT_EQ(words, std::vector<uint16_t>{0x1E00}) << "a long code (F13) gives nothing, the next key comes";
  k.ReleaseAll();
  EXPECT_EQ(k.Held(), 0);
}

TEST(ConsoleKeys, ModifierPressesAndReleasesAreReported) {
  ConsoleKeys k;
  const uint8_t bytes[] = {54, 29, 0x80 | 54, 0x80 | 29};
  k.Feed(bytes, sizeof bytes);
  std::vector<int> states;
  InputEvent e;
  while (k.Next(&e))
    if (e.kind == InputEvent::Modifiers)
      states.push_back(e.mods);
  EXPECT_EQ(states, (std::vector<int>{R, R | C, C, 0}));
}

// ---- on a real console -------------------------------------------------------

constexpr char kConsole[] = "/dev/tty1";

// The console's keyboard mode, on a descriptor of its own: the end of the
// program's session hangs up the ones opened before.
int Mode() {
  int fd = open(kConsole, O_RDWR | O_NOCTTY | O_CLOEXEC);
  int m = -1;
  if (fd >= 0 && ioctl(fd, KDGKBMODE, &m) != 0)
    m = -1;
  if (fd >= 0)
    close(fd);
  return m;
}

// Waits until the console's keyboard mode is `want`, 5 s at most.
bool AwaitMode(int want) {
  for (int i = 0; i < 500; i++) {
    if (Mode() == want)
      return true;
    usleep(10000);
  }
  return false;
}

// Bytes as the keyboard would give them, put into the console's input.
void Type(const char *bytes, size_t n) {
  int fd = open(kConsole, O_RDWR | O_NOCTTY | O_CLOEXEC);
  for (size_t i = 0; fd >= 0 && i < n; i++)
    ioctl(fd, TIOCSTI, &bytes[i]);
  if (fd >= 0)
    close(fd);
}

TEST(ConsoleKeys, TheConsoleKeyboardComesBackHoweverTheProgramEnds) {
  if (geteuid() != 0 || Mode() < 0)
    GTEST_SKIP() << "no Linux console to take here";
  // One run at a time on this console, whichever tree it comes from.
  int lock = open("/tmp/gorxsetup-tty1.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  const int found = Mode();
  ASSERT_NE(found, K_MEDIUMRAW) << "the console was left in key codes before the test";

  struct Case {
    const char *what;
    int signal; // sent once the program has read a key; 0: it returns
    bool crash;
  } cases[] = {{"returns", 0, false}, {"SIGTERM", SIGTERM, false}, {"crashes", 0, true}, {"SIGKILL", SIGKILL, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int rep[2];
    ASSERT_EQ(pipe(rep), 0);
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(rep[0]);
      // Nothing left behind may hold the test runner's output open.
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      setsid();
      int t = open(kConsole, O_RDWR);
      if (t < 0 || ioctl(t, TIOCSCTTY, 1) != 0)
        _exit(98);
      dup2(t, 0);
      dup2(t, 1);
      close(t);
      // This process stands for the login shell, the session's leader; the
      // program is its job, so that its end does not hang the console up.
      pid_t prog = fork();
      if (prog != 0) {
        char line[32];
        int n = std::snprintf(line, sizeof line, "pid %d\n", static_cast<int>(prog));
        if (write(rep[1], line, static_cast<size_t>(n)) < 0)
          _exit(96);
        int st = 0;
        while (waitpid(prog, &st, 0) < 0 && errno == EINTR) {
        }
        _exit(0);
      }
      setenv("TERM", "linux", 1);
      unsetenv("GORX_CONSOLE_KEYS");
      rlimit none{0, 0};
      setrlimit(RLIMIT_CORE, &none);
      if (!TerminalProblem("linux").empty())
        _exit(97);
      static Terminal term;
      term.Start(ReadSettings());
      SetBackend(&term);
      char line[32];
      int n = std::snprintf(line, sizeof line, "started\n");
      if (write(rep[1], line, static_cast<size_t>(n)) < 0)
        _exit(96);
      const int word = bioskey(KB_READ); // the console answers meanwhile
      n = std::snprintf(line, sizeof line, "key %04x %d\n", word, term.ConsoleKeyCodes());
      if (write(rep[1], line, static_cast<size_t>(n)) < 0)
        _exit(96);
      if (c.crash)
        raise(SIGSEGV);
      if (c.signal)
        for (;;)
          bioskey(KB_READ);
      term.Restore();
      _exit(0);
    }
    close(rep[1]);
    auto readLine = [&](const char *prefix) {
      std::string s;
      char ch;
      pollfd pf{rep[0], POLLIN, 0};
      while (poll(&pf, 1, 10000) > 0 && read(rep[0], &ch, 1) == 1 && ch != '\n')
        s += ch;
      return s.rfind(prefix, 0) == 0 ? s.substr(std::strlen(prefix)) : "(" + s + ")";
    };
    const pid_t prog = std::atoi(readLine("pid ").c_str());
    // However this case goes, neither process outlives it.
    struct Reaper {
      pid_t a, b;
      ~Reaper() {
        if (a > 0)
          kill(a, SIGKILL);
        if (b > 0) {
          kill(b, SIGKILL);
          waitpid(b, nullptr, 0);
        }
      }
    } reaper{prog, pid};
    EXPECT_GT(prog, 0);
    if (prog <= 0)
      continue;
    readLine("started");
    EXPECT_TRUE(AwaitMode(K_MEDIUMRAW));
    // The key labelled A, pressed and released, as the keyboard gives it.
    Type("\x1e\x9e", 2);
    EXPECT_EQ(readLine("key "), "1e61 1") << "A by its key code";
    if (c.signal)
      kill(prog, c.signal);
    int st = 0;
    for (int i = 0; i < 1000 && waitpid(pid, &st, WNOHANG) == 0; i++)
      usleep(10000);
    if (waitpid(pid, &st, WNOHANG) == 0)
      ADD_FAILURE() << "the program did not end";
    else
      reaper.b = -1; // reaped already
    close(rep[0]);
    EXPECT_TRUE(AwaitMode(found)) << "the keyboard is given back; mode now " << Mode();
    if (Mode() != found) { // never leave the console unusable
      int fd = open(kConsole, O_RDWR | O_NOCTTY | O_CLOEXEC);
      ioctl(fd, KDSKBMODE, found);
      close(fd);
    }
  }
  close(lock);
}

} // namespace
