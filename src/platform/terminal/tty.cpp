// The terminal's modes and the signal handlers that give it back.
//
// Everything a handler touches is plain data set up before the handlers are
// installed, and it only calls write(), tcsetattr() and friends.
#include "platform/terminal/tty.h"

#include "platform/backend.h"
#include "platform/fdio.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kSeqMax = 512;
char restoreSeq[kSeqMax];
int restoreLen = 0;
char enterSeq[kSeqMax];
int enterLen = 0;
struct termios origTermios, rawTermios;
volatile sig_atomic_t active = 0;
volatile sig_atomic_t resized = 0, continued = 0;
int wakePipe[2] = {-1, -1};
int kbFound = -1;                 // the console keyboard's mode as found; -1: key codes not in use
volatile sig_atomic_t settle = 0;  // the terminal sends reports of its own: ask once more
volatile sig_atomic_t awaited = 0; // the answer to the device attributes is on its way
int guardFd = -1;                 // the guardian's pipe: its end closing tells it to restore

// Reads and drops what the terminal sent before it took the strings just
// written (answers to the start-up questions still on their way, kitty's
// reports of keys let go meanwhile, in the format now popped): its answer
// to the device attributes comes after all of it, to the one asked at the
// start if still awaited (asking again would leave the second answer to
// the shell), else to one asked now.  Read a byte at a time
// and not one past that answer: what follows it was typed for whoever reads
// the terminal next.  Gives up after a fifth of a second, as a terminal
// that stopped reading would hold it.
void Settle() {
  static constexpr char kAsk[] = "\x1b[c";
  if (!awaited && !WriteAll(kTtyOut, kAsk, sizeof kAsk - 1))
    return;
  awaited = 0;
  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  int state = 0; // 0 anything, 1 ESC, 2 ESC [, 3 ESC [ ?, then parameters up to 'c'
  for (;;) {
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long left = 200 - ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
    struct pollfd in = {kTtyIn, POLLIN, 0};
    if (left <= 0 || poll(&in, 1, static_cast<int>(left)) <= 0 || !(in.revents & POLLIN))
      return;
    char c;
    if (read(kTtyIn, &c, 1) != 1)
      return;
    if (state == 3 && c == 'c')
      return;
    if (c == 0x1B)
      state = 1;
    else if (state == 1)
      state = c == '[' ? 2 : 0;
    else if (state == 2)
      state = c == '?' ? 3 : 0;
    else if (state == 3 && !((c >= '0' && c <= '9') || c == ';'))
      state = 0;
  }
}

void GiveBack() {
  if (!active)
    return;
  active = 0;
  if (kbFound >= 0)
    ioctl(kTtyIn, KDSKBMODE, kbFound);
  WriteAll(kTtyOut, restoreSeq, static_cast<size_t>(restoreLen));
  if (settle || awaited)
    Settle();
  // Keys typed meanwhile are the next reader's: drained, not flushed.
  tcsetattr(kTtyIn, TCSADRAIN, &origTermios);
}

void TakeAgain() {
  // Keys typed before are kept, as the PC's keyboard buffer kept what was
  // typed while a program loaded.
  tcsetattr(kTtyIn, TCSADRAIN, &rawTermios);
  if (kbFound >= 0) {
    ioctl(kTtyIn, KDSKBMODE, K_MEDIUMRAW);
    tcflush(kTtyIn, TCIFLUSH); // what was typed before came in the other mode
  }
  WriteAll(kTtyOut, enterSeq, static_cast<size_t>(enterLen));
  active = 1;
}

// The guardian: waits on the pipe; if it ends without a word (this process
// gone however it went) and the keyboard is still in key codes, it gives the
// keyboard back its mode.  A byte on the pipe dismisses it.
[[noreturn]] void Guard(int fd, int mode, const char *path) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH, SIGCONT})
    signal(sig, SIG_IGN);
  for (int other = 3; other < 1024; other++)
    if (other != fd)
      close(other);
  char c;
  ssize_t r;
  while ((r = read(fd, &c, 1)) < 0 && errno == EINTR) {
  }
  // A console hung up (its session gone) answers only on a new descriptor,
  // and then only to the superuser.
  int tty = kTtyIn, now = -1;
  if (r == 0 && ioctl(tty, KDGKBMODE, &now) != 0 && path[0])
    tty = open(path, O_RDWR | O_NOCTTY);
  if (r == 0 && tty >= 0 && ioctl(tty, KDGKBMODE, &now) == 0 && now == K_MEDIUMRAW)
    ioctl(tty, KDSKBMODE, mode);
  _exit(0);
}

bool StartGuardian(int mode) {
  char path[64] = "";
  if (ttyname_r(kTtyIn, path, sizeof path) != 0)
    path[0] = 0;
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0)
    return false;
  pid_t child = fork();
  if (child == 0) {
    // The guardian is the child's child, so that nobody has to wait for it;
    // it stays in this session, where the console lets it set the mode.
    close(p[1]);
    if (fork() == 0)
      Guard(p[0], mode, path);
    _exit(0);
  }
  close(p[0]);
  if (child < 0) {
    close(p[1]);
    return false;
  }
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  guardFd = p[1];
  return true;
}

void Wake() {
  if (wakePipe[1] >= 0) {
    char c = 1;
    ssize_t r = write(wakePipe[1], &c, 1);
    (void)r; // a full pipe is already awake
  }
}

void OnQuit(int sig) {
  DosAbandonSaves();
  // A terminal that no longer reads (its window frozen) would hold the
  // restoring write forever: the alarm's default action ends it then.
  alarm(2);
  GiveBack();
  _exit(128 + sig);
}

void OnCrash(int sig) {
  DosAbandonSaves();
  GiveBack();
  // SA_RESETHAND made the action the default one again: the signal, once
  // the handler returns, ends the process as it would have (core included).
  raise(sig);
}

// Gives the terminal back, then stops: this process alone (a SIGTSTP from
// outside), or its whole process group (Ctrl-Z, read in raw mode), which
// holds a sh -c or make that started it.  The group is stopped only once
// the terminal is given back: the shell above it takes the terminal back
// as soon as its own child stops, and whatever this process still wrote or
// read would then go to the shell or stop it for good.  SIGTSTP is held off
// throughout, so that it lands here, once everything is given back.
void Stop(bool group) {
  int saved = errno;
  sigset_t set, old;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_BLOCK, &set, &old);
  bool was = active;
  GiveBack();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction mine;
  sigaction(SIGTSTP, &dfl, &mine);
  if (group)
    kill(0, SIGTSTP);
  else
    raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr); // stops here until SIGCONT
  sigprocmask(SIG_BLOCK, &set, nullptr);
  sigaction(SIGTSTP, &mine, nullptr);
  if (was)
    TakeAgain();
  continued = 1;
  Wake();
  sigprocmask(SIG_SETMASK, &old, nullptr);
  errno = saved;
}

void OnStop(int) { Stop(false); }

void OnCont(int) {
  int saved = errno;
  // After a SIGSTOP (which no handler sees) a shell may have put its own
  // modes back, and the screen may have been drawn over.
  if (active)
    tcsetattr(kTtyIn, TCSANOW, &rawTermios);
  continued = 1;
  Wake();
  errno = saved;
}

void OnWinch(int) {
  int saved = errno;
  resized = 1;
  Wake();
  errno = saved;
}

// A write past the file size limit, or into a pipe nobody reads, fails
// with an error the caller handles, where the default action would end the
// program with the terminal raw.
void OnWriteFault(int) {}

struct sigaction Action(void (*fn)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = fn;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  return sa;
}
void Handle(int sig, void (*fn)(int), int flags) {
  struct sigaction sa = Action(fn, flags);
  sigaction(sig, &sa, nullptr);
}

// As Handle, unless the signal was ignored when we were started (nohup,
// a job control shell): it stays ignored, for us and the game after us.
// Most are not, so the handler goes in at once and the ignoring is put back
// where it was found.  Called with every signal held off, so that none
// arrives between the two; an ignored one that came meanwhile is dropped
// when it is ignored again.
void HandleUnlessIgnored(int sig, void (*fn)(int), int flags) {
  struct sigaction sa = Action(fn, flags), found{};
  if (sigaction(sig, &sa, &found) == 0 && found.sa_handler == SIG_IGN)
    sigaction(sig, &found, nullptr);
}

// The other signals whose default action ends the program: each gives the
// terminal back, then takes its default course (a core, or the end by that
// signal, which the parent sees as it would have).
// clang-format off
constexpr int kFatalSignals[] = {SIGQUIT,   SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,    SIGSYS,
                                 SIGTRAP,   SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                 SIGIO,     SIGPWR,  SIGSTKFLT};
// clang-format on

void Copy(char *buf, int *len, const std::string &s) {
  size_t n = s.size() < size_t(kSeqMax) ? s.size() : size_t(kSeqMax);
  std::memcpy(buf, s.data(), n);
  *len = static_cast<int>(n);
}

} // namespace

int TtyEraseChar() { return origTermios.c_cc[VERASE] == _POSIX_VDISABLE ? -1 : origTermios.c_cc[VERASE]; }

void TtyPrepare() {
  tcgetattr(kTtyIn, &origTermios);
  rawTermios = origTermios;
  rawTermios.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  rawTermios.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  rawTermios.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  rawTermios.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  rawTermios.c_cflag |= CS8;
  rawTermios.c_cc[VMIN] = 1;
  rawTermios.c_cc[VTIME] = 0;

  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
    wakePipe[0] = wakePipe[1] = -1;

  // The handlers give the terminal back; installed before it is taken so
  // that no moment leaves it raw without one.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  Handle(SIGINT, OnQuit, 0);
  Handle(SIGTERM, OnQuit, 0);
  Handle(SIGHUP, OnQuit, 0);
  for (int sig : kFatalSignals)
    HandleUnlessIgnored(sig, OnCrash, SA_RESETHAND);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
    HandleUnlessIgnored(sig, OnCrash, SA_RESETHAND);
  // A handler that does nothing, not SIG_IGN, so that the game started in
  // our place finds the default action again.
  HandleUnlessIgnored(SIGXFSZ, OnWriteFault, 0);
  HandleUnlessIgnored(SIGPIPE, OnWriteFault, 0);
  Handle(SIGTSTP, OnStop, SA_RESTART);
  Handle(SIGCONT, OnCont, SA_RESTART);
  Handle(SIGWINCH, OnWinch, SA_RESTART);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void TtySetSequences(const std::string &enter, const std::string &restore, const std::string &sendNow) {
  // The handlers must never see one string of a pair changed without the
  // other, nor give back what was not yet sent.
  // Every signal is held off but those a fault raises, which cannot wait.
  sigset_t block, old;
  sigfillset(&block);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
    sigdelset(&block, sig);
  sigprocmask(SIG_BLOCK, &block, &old);
  Copy(enterSeq, &enterLen, enter);
  Copy(restoreSeq, &restoreLen, restore);
  if (active && !sendNow.empty())
    WriteAll(kTtyOut, sendNow.data(), sendNow.size());
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void TtyTake() { TakeAgain(); }

void TtySettleOnGiveBack(bool on) { settle = on; }

void TtyAnswerAwaited(bool on) { awaited = on; }

bool TtyUseKeyCodes() {
  int mode = -1;
  if (kbFound >= 0)
    return true;
  if (ioctl(kTtyIn, KDGKBMODE, &mode) != 0 || mode == K_MEDIUMRAW || mode == K_RAW)
    return false;
  // Asked for once, to know the console lets this process set it.
  if (ioctl(kTtyIn, KDSKBMODE, mode) != 0 || !StartGuardian(mode))
    return false;
  sigset_t block, old;
  sigemptyset(&block);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH})
    sigaddset(&block, sig);
  sigprocmask(SIG_BLOCK, &block, &old);
  kbFound = mode;
  if (active && ioctl(kTtyIn, KDSKBMODE, K_MEDIUMRAW) == 0)
    tcflush(kTtyIn, TCIFLUSH);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return true;
}

void TtyDismissGuardian() {
  if (guardFd < 0)
    return;
  char c = 'q';
  ssize_t r = write(guardFd, &c, 1);
  (void)r;
  close(guardFd);
  guardFd = -1;
}

void TtyGiveBack() { GiveBack(); }

void TtyStopJob() { Stop(true); }

bool TtyTaken() { return active; }

bool TtyResized() {
  if (!resized)
    return false;
  resized = 0;
  return true;
}

bool TtyContinued() {
  if (!continued)
    return false;
  continued = 0;
  return true;
}

int TtyWakeFd() { return wakePipe[0]; }

void TtyDrainWake() {
  char buf[64];
  while (wakePipe[0] >= 0 && read(wakePipe[0], buf, sizeof buf) > 0) {
  }
}

void TtyHangup() {
  alarm(2);
  GiveBack();
  _exit(1);
}
