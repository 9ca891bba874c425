// The terminal's capabilities: terminfo's strings without their padding,
// and what the terminal type says about the mouse.
#include "platform/terminal/caps.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/catalogue.h"
#include "platform/quoted.h"

// term.h alone: curses.h would turn getch() and friends into macros.  Last:
// it defines the capability names (lines, buttons...) as macros.
#include <term.h>

namespace {

// Copies the string but leaves out each "$<...>" delay, so "ab$<50>c" gives "abc". Putting p on
// the '>' lets the loop's own step pass it; a "$<" that is never closed is copied as it stands.
std::string StripPadding(const char *s) {
  std::string r;
  for (const char *p = s; *p; p++) {
    if (p[0] == '$' && p[1] == '<') {
      const char *end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    r += *p;
  }
  return r;
}

// tigetstr returns null for an absent capability and -1 for a name that is not a string
// capability. Both become empty, so callers need only test for empty.
std::string Str(const char *name) {
  char *s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char *>(-1))
    return {};
  return StripPadding(s);
}

} // namespace

std::string TerminalProblem(const char *term) {
  if (!isatty(0))
    return Tr("standard input is not a terminal");
  if (!isatty(1))
    return Tr("standard output is not a terminal");
  if (!term || !*term)
    return Tr("TERM is not set");
  // A description loaded before (ForType) is replaced, not dropped.
  TERMINAL *old = set_curterm(nullptr);
  int err = 0;
  // With err given, setupterm reports failure through its result; with a null pointer it would
  // print a message and exit the process.
  if (setupterm(term, 1, &err) != 0) {
    set_curterm(old);
    return TrFormat("terminal type %s is unknown to terminfo", Shown(term).text);
  }
  // The old description is freed only once the new one has loaded, so a failure above can still
  // put it back.
  if (old)
    del_curterm(old);
  if (Str("cup").empty())
    return TrFormat("terminal type %s cannot move the cursor", Shown(term).text);
  return {};
}

bool Utf8Locale(const char *lcAll, const char *lcCtype, const char *lang) {
  const char *name = "C";
  // The first non-empty variable decides alone, even without a codeset: LC_ALL=C with
  // LANG=en_US.UTF-8 gives false.
  for (const char *v : {lcAll, lcCtype, lang})
    if (v && *v) {
      name = v;
      break;
    }
  // language[_territory][.codeset][@modifier]; the codeset compared as
  // glibc normalises it: letters and digits only, case ignored.
  const char *dot = std::strchr(name, '.');
  if (!dot)
    return false;
  // "fr_FR.UTF-8@euro" is reduced to "utf8": the scan starts after the dot, stops at '@' and drops
  // the hyphen.
  std::string codeset;
  for (const char *p = dot + 1; *p && *p != '@'; p++)
    if (std::isalnum(static_cast<unsigned char>(*p)))
      codeset += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return codeset == "utf8";
}


TermCaps TermCaps::FromTerminfo() {
  TermCaps c;
  c.cup = Str("cup");
  c.kbs = Str("kbs");
  c.hpa = Str("hpa");
  c.cuf = Str("cuf");
  c.cr = Str("cr");
  c.cud1 = Str("cud1");
  c.rep = Str("rep");
  c.ech = Str("ech");
  c.clear = Str("clear");
  c.sgr0 = Str("sgr0");
  c.bold = Str("bold");
  c.rev = Str("rev");
  c.setaf = Str("setaf");
  c.setab = Str("setab");
  c.setf = Str("setf");
  c.setb = Str("setb");
  c.smacs = Str("smacs");
  c.rmacs = Str("rmacs");
  c.enacs = Str("enacs");
  c.acsc = Str("acsc");
  c.civis = Str("civis");
  c.cnorm = Str("cnorm");
  c.smcup = Str("smcup");
  c.rmcup = Str("rmcup");
  c.smkx = Str("smkx");
  c.rmkx = Str("rmkx");
  c.bel = Str("bel");
  c.kmous = Str("kmous");
  c.colors = tigetnum("colors");
  // tigetnum gives a negative number when the count is absent, which is kept here as 0.
  if (c.colors < 0)
    c.colors = 0;
  // tigetflag gives -1 for a name that is not a flag, so a plain truth test would take that for
  // yes.
  c.am = tigetflag("am") > 0;
  c.xenl = tigetflag("xenl") > 0;
  c.bce = tigetflag("bce") > 0;
  // RGB may be described as a flag or as a number, and a query of the wrong type does not give a
  // positive result, so both are tried.
  c.rgb = tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || tigetflag("Tc") > 0;
  return c;
}

bool TermCaps::ForType(const char *term, TermCaps *caps) {
  static int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int err = 0;
  // Detaches the loaded description so that it survives a failed load. On success the new one
  // stays current, and later capability lookups read from it.
  TERMINAL *old = set_curterm(nullptr);
  if (setupterm(term, devnull, &err) != 0) {
    set_curterm(old);
    return false;
  }
  if (old)
    del_curterm(old);
  *caps = FromTerminfo();
  return true;
}

// The result is copied out of the buffer tiparm owns, which its next call may overwrite. With a
// cup of "\E[%i%p1%d;%p2%dH", a = 4 and b = 9 give "\E[5;10H", as %i counts from one.
std::string TermParm(const std::string &cap, int a, int b) {
  if (cap.empty())
    return {};
  const char *s = tiparm(cap.c_str(), a, b);
  return s ? StripPadding(s) : std::string{};
}

void TermDefaultSize(int *cols, int *rows) {
  *cols = tigetnum("cols") > 0 ? tigetnum("cols") : 80;
  *rows = tigetnum("lines") > 0 ? tigetnum("lines") : 25;
}

bool ReportsMouse(const char *term, const std::string &kmous, bool gpm) {
  auto family = [term](const char *name) {
    size_t n = std::strlen(name);
    // A family name must end where the type ends or at a separator: "xterm-256color" belongs to
    // "xterm", but "stterm" not to "st".
    return std::strncmp(term, name, n) == 0 && (term[n] == 0 || term[n] == '-' || term[n] == '.' || term[n] == '+');
  };
  // Tested before the general kmous rule, which would otherwise accept the console without gpm.
  if (family("linux") || family("con80x25"))
    return gpm && !kmous.empty();
  if (!kmous.empty())
    return true;
  // Entries of terminals that speak the xterm mouse modes but whose
  // description (or the one installed here) lacks kmous.
  // clang-format off
  static constexpr const char *kXtermLike[] = {
      "xterm",   "rxvt",    "urxvt",   "screen",     "tmux",   "alacritty", "foot",   "kitty",
      "st",      "wezterm", "konsole", "gnome",      "vte",    "putty",     "mintty", "iterm",
      "iTerm2",  "contour", "ghostty", "terminator", "mlterm", "Eterm",     "aterm"};
  // clang-format on
  for (const char *name : kXtermLike)
    if (family(name))
      return true;
  return false;
}

namespace {

// What `tmux display -p FORMAT` prints, without its newline; empty where
// tmux is missing or slow.
std::string TmuxDisplay(const char *format) {
  int p[2];
  // Close-on-exec keeps the pipe's own descriptors out of tmux; the dup2 copies on 0 to 2 do not
  // inherit the flag and stay open.
  if (pipe2(p, O_CLOEXEC) != 0)
    return {};
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(p[1], 1);
    dup2(null, 2);
    execlp("tmux", "tmux", "display", "-p", format, static_cast<char *>(nullptr));
    // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  // While the parent held this write end open, read would never report end of file.
  close(p[1]);
  std::string text;
  // A failed fork gives -1, and kill(-1) would signal every process this one may signal.
  if (child > 0) {
    char buf[512];
    for (;;) {
      struct pollfd in = {p[0], POLLIN, 0};
      // The 200 ms limit applies to each wait; text read before a timeout is kept.
      if (poll(&in, 1, 200) <= 0)
        break;
      const ssize_t n = read(p[0], buf, sizeof buf);
      if (n <= 0)
        break;
      text.append(buf, static_cast<size_t>(n));
    }
    // The child is not yet reaped, so its pid cannot have been reused even if it has already
    // exited. The wait below then leaves no zombie.
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  close(p[0]);
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  return text;
}

// The colour count in the description of terminal type `term`, the loaded
// one left current; 0 where terminfo does not know it.
int DescribedColours(const std::string &term) {
  static int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  TERMINAL *current = set_curterm(nullptr);
  int err = 0, colours = 0;
  if (!term.empty() && setupterm(term.c_str(), devnull, &err) == 0) {
    colours = tigetnum("colors") > 0 ? tigetnum("colors") : 0;
    // set_curterm returns the description it replaces, so this restores the caller's and frees the
    // one just loaded.
    del_curterm(set_curterm(current));
  } else {
    set_curterm(current);
  }
  return colours;
}

} // namespace

int OuterColours(const std::string &features, int describedColours) {
  auto has = [&features](const char *name) {
    // Commas at both ends make whole names match anywhere in the list: "256,RGB" becomes
    // ",256,RGB,".
    const std::string list = "," + features + ",";
    return list.find("," + std::string(name) + ",") != std::string::npos;
  };
  if (has("RGB"))
    return 1 << 24;
  // The feature only raises the count: 8 becomes 256, while a larger described count is kept.
  if (has("256") && describedColours < 256)
    return 256;
  return describedColours;
}

int TmuxClientColours() {
  const std::string told = TmuxDisplay("#{client_termname}\t#{client_termfeatures}");
  const size_t sep = told.find('\t');
  // Without a client name before the tab there is no type to look up, so the answer is 0.
  // "xterm-256color", a tab and "256,RGB" would give 16777216.
  if (sep == std::string::npos || sep == 0)
    return 0;
  return OuterColours(told.substr(sep + 1), DescribedColours(told.substr(0, sep)));
}
