// A run of the terminal backend on a pseudo-terminal of its own, for the
// tests that look at what it sends, what it makes of the answers and the
// terminal it leaves.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/input/joystick.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "platform/terminal/terminal.h"
#include "ui/screen.h"

using Clock = std::chrono::steady_clock;
using Env = std::vector<std::pair<std::string, std::string>>;

constexpr char kQuery[] = "\x1b[?u\x1b[?1036$p\x1b[?4m\x1b[m\x1b[c";
// kitty's own terminal type is not asked about modifyOtherKeys, which it
// reports as an error.
constexpr char kKittyQuery[] = "\x1b[?u\x1b[?1036$p\x1b[c";
constexpr char kPush[] = "\x1b[>31u";
constexpr char kPop[] = "\x1b[<u";
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";
// What a terminal with the keyboard protocol answers, and what any other does.
constexpr char kKittyAnswer[] = "\x1b[?0u\x1b[?62;22c";
constexpr char kPlainAnswer[] = "\x1b[?62;22c";

inline int reportFd = -1; // the program's end of the report pipe

// One line from the program under test to the test.
inline void Report(const char *fmt, ...) {
  char line[256];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(line, sizeof line - 1, fmt, ap);
  va_end(ap);
  line[n++] = '\n';
  ssize_t w = write(reportFd, line, static_cast<size_t>(n));
  (void)w;
}

inline Terminal programTerminal; // started only in the program's process

inline std::string Describe(int status) {
  if (WIFEXITED(status))
    return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

inline bool SameModes(const termios &a, const termios &b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag;
}

// Where the last copy of `what` starts in `s`; -1 when there is none.
inline long Last(const std::string &s, const std::string &what) {
  size_t p = s.rfind(what);
  return p == std::string::npos ? -1 : static_cast<long>(p);
}

// A run of the backend as a user's shell would start it: a runner leads the
// session of a fresh 80x25 pseudo-terminal and the program is its foreground
// job, so that job control stops it and a hang-up reaches it as it would a
// real one.
class PtyProgram {
public:
  std::string out;  // everything the program wrote to its terminal
  pid_t pid = -1;   // the program
  termios before{}; // the terminal's modes as the program found them
  int status = -1;  // the program's wait status, once it ended
  int startMs = -1; // how long Terminal::Start took
  bool keyboard = false, mouse = false;
  bool frozen = false;   // the terminal stops reading what the program writes
  std::string typeAhead; // typed before the program starts
  cc_t erase = 0x7F;     // the terminal's erase character (0: none)
  // After the program: the shell waits a little, then reports ("left N")
  // the bytes its terminal holds for it to read.
  bool shellLooks = false;

  PtyProgram() = default;
  PtyProgram(const PtyProgram &) = delete;
  PtyProgram &operator=(const PtyProgram &) = delete;

  ~PtyProgram() {
    if (runner > 0) {
      if (status < 0 && pid > 0)
        kill(pid, SIGKILL);
      kill(runner, SIGKILL);
      waitpid(runner, nullptr, 0);
    }
    for (int fd : {master, slave, reports})
      if (fd >= 0)
        close(fd);
  }

  // Starts the program with TERM=term; `answer` is sent as soon as the
  // first frame has asked about the keyboard (nullptr: a silent terminal).
  // body's result is the exit status.
  void Run(const char *term, const char *answer, std::function<int()> body, Env env = {}) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    before.c_cc[VERASE] = erase;
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &before), 0);
    Send(typeAhead); // waits in the terminal's input, as keys typed at the shell would
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    std::fflush(nullptr);
    runner = fork();
    ASSERT_GE(runner, 0);
    if (runner == 0) {
      close(master);
      close(p[0]);
      login_tty(slave);
      signal(SIGHUP, SIG_IGN); // the shell outlives a hang-up; its job sees it
      setenv("TERM", term, 1);
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("LC_ALL");
      unsetenv("LC_CTYPE");
      setenv("GORX_JOYSTICK", "/nonexistent/js0", 1);
      unsetenv("TMUX"); // as a terminal of its own, whatever runs the tests
      unsetenv("STY");
      unsetenv("COLORTERM");
      unsetenv("GORX_COLORS");
      for (auto &[k, v] : env)
        setenv(k.c_str(), v.c_str(), 1);
      pid_t prog = fork();
      if (prog == 0) {
        setpgid(0, 0);
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(0, getpgrp());
        signal(SIGTTOU, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none); // the crashes below are on purpose
        reportFd = p[1];
        Report("pid %d", getpid());
        Program(body);
      }
      setpgid(prog, prog);
      int st = 0;
      while (waitpid(prog, &st, 0) < 0 && errno == EINTR) {
      }
      if (shellLooks) {
        usleep(150 * 1000); // what the terminal sent late has arrived
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(0, getpgrp()); // the terminal is the shell's again
        termios t;
        tcgetattr(0, &t);
        t.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        tcsetattr(0, TCSANOW, &t);
        char buf[256];
        const ssize_t n = read(0, buf, sizeof buf);
        dprintf(p[1], "left %zd\n", n < 0 ? 0 : n);
      }
      dprintf(p[1], "status %d\n", st);
      _exit(0);
    }
    close(p[1]);
    reports = p[0];
    pid = std::atoi(Await("pid").c_str());
    std::string started = Await("started");
    int m = 0;
    ASSERT_EQ(std::sscanf(started.c_str(), "%d %d", &startMs, &m), 2) << started;
    mouse = m;
    ASSERT_TRUE(WaitFor(std::strcmp(term, "xterm-kitty") == 0 ? kKittyQuery : kQuery))
        << "the keyboard query never came";
    if (answer)
      Send(answer);
    // The protocol is pushed once the answer is read; any other answer
    // switches nothing on, which the program has had time for by then.
    bool kitty = answer && std::strcmp(answer, kKittyAnswer) == 0;
    keyboard = answer && WaitFor(kPush, 0, kitty ? 5000 : 200);
  }

  // Reads what the program writes until `text` shows after position
  // `from` of the output; false when it did not within ms.
  bool WaitFor(const std::string &text, size_t from = 0, int ms = 5000) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (out.find(text, from) == std::string::npos) {
      if (Clock::now() > end)
        return false;
      Poll(20);
    }
    return true;
  }

  void Send(const std::string &bytes) {
    if (bytes.empty())
      return;
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // The rest of the program's next report line that starts with `key`.
  std::string Await(const std::string &key, int ms = 5000) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      size_t nl;
      while ((nl = reportBuf.find('\n')) != std::string::npos) {
        std::string line = reportBuf.substr(0, nl);
        reportBuf.erase(0, nl + 1);
        if (line.rfind("status ", 0) == 0)
          status = std::atoi(line.c_str() + 7);
        if (line.rfind(key + " ", 0) == 0 || line == key)
          return line.size() > key.size() ? line.substr(key.size() + 1) : "";
      }
      if (Clock::now() > end)
        return "(no " + key + ")";
      Poll(20);
    }
  }

  // Ends the program by `signal`, or, when it is 0, by a key its body
  // waits for; false when it did not end.
  bool EndBy(int signal) {
    if (signal)
      kill(pid, signal);
    else
      Send("x");
    return End();
  }

  // Waits for the program to end; false when it did not within ms.
  bool End(int ms = 5000) {
    if (status < 0)
      Await("status", ms);
    // The program is gone, but what it wrote last may still wait in the
    // terminal: read all of it before anyone looks at the output.
    if (master >= 0 && !frozen) {
      char buf[4096];
      pollfd fd{master, POLLIN, 0};
      while (poll(&fd, 1, 50) > 0 && (fd.revents & POLLIN)) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0)
          break;
        out.append(buf, static_cast<size_t>(n));
      }
    }
    return status >= 0;
  }

  void Resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master, TIOCSWINSZ, &ws);
  }

  // The terminal goes away, as when its window is closed.
  void HangUp() {
    close(slave);
    close(master);
    slave = master = -1;
  }

  termios Modes() {
    termios t{};
    tcgetattr(slave, &t);
    return t;
  }

  // The program's state letter from /proc (R, S, T...).
  char State() {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), {});
    size_t p = s.rfind(')');
    return p != std::string::npos && p + 2 < s.size() ? s[p + 2] : '?';
  }

  // CPU time the program has used, in clock ticks.
  long CpuTicks() {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), {});
    size_t p = s.rfind(')');
    long utime = 0, stime = 0;
    // After the name: state, then fields 4 to 13, then utime and stime.
    std::sscanf(s.c_str() + p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime);
    return utime + stime;
  }

  // Goes on reading for ms.
  void Idle(int ms) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end)
      Poll(10);
  }

  void Poll(int ms) {
    pollfd fds[2] = {{frozen ? -1 : master, POLLIN, 0}, {reports, POLLIN, 0}};
    if (poll(fds, 2, ms) <= 0)
      return;
    char buf[4096];
    if (master >= 0 && !frozen && (fds[0].revents & POLLIN)) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0)
        out.append(buf, static_cast<size_t>(n));
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      ssize_t n = read(reports, buf, sizeof buf);
      if (n > 0)
        reportBuf.append(buf, static_cast<size_t>(n));
    }
  }

private:
  [[noreturn]] static void Program(const std::function<int()> &body) {
    const settings_t settings = ReadSettings();
    std::string problem = TerminalProblem(settings.term);
    if (!problem.empty()) {
      Report("started -1 0 0 %s", problem.c_str());
      _exit(99);
    }
    JoySetDevice(settings.joystick); // as named by GORX_JOYSTICK
    layer = 0;
    std::memset(textpage, 0, sizeof textpage);
    KeyFlush();
    auto t0 = Clock::now();
    programTerminal.Start(settings);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    Report("started %d %d", static_cast<int>(ms), programTerminal.MouseReporting());
    SetBackend(&programTerminal);
    int r = body();
    programTerminal.Restore();
    _exit(r);
  }

  int master = -1, slave = -1, reports = -1;
  pid_t runner = -1;
  std::string reportBuf;
};

// The program reads one key and reports its word.
inline int ReadOneKey() {
  Report("key %04x", bioskey(KB_READ));
  return 0;
}
