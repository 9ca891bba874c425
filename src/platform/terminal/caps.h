// The terminal's capabilities as terminfo describes them.
#pragma once

#include <string>

// Why this process cannot run full-screen (standard input or output not a
// terminal, TERM unset or unknown to terminfo); empty when it can.  Loads
// the description of terminal type `term` as a side effect.
std::string TerminalProblem(const char *term);

// Whether the locale the environment names takes UTF-8: the first of
// LC_ALL, LC_CTYPE and LANG that is set and not empty, by its codeset
// ("fr_FR.UTF-8", "C.utf8"); none set is the C locale.  Read from the
// variables, as loading the locale itself costs the start-up a tenth of a
// millisecond and tells no more.
bool Utf8Locale(const char *lcAll, const char *lcCtype, const char *lang);

// The capabilities the presenter uses, padding removed; empty when absent.
struct TermCaps {
  std::string cup, hpa, cuf, cr, cud1, rep, ech, clear, sgr0, bold, rev, setaf, setab, setf, setb, smacs, rmacs, enacs,
      acsc, civis, cnorm, smcup, rmcup, smkx, rmkx, bel, kmous, kbs;
  int colors = 0;
  bool am = false, xenl = false, bce = false;
  bool rgb = false; // takes direct colour (the RGB or Tc extension)

  // From the terminal description loaded by TerminalProblem / setupterm.
  static TermCaps FromTerminfo();
  // Loads the description of terminal type `term` and takes its
  // capabilities; false when terminfo does not know it.
  static bool ForType(const char *term, TermCaps *caps);
};

// A capability with numeric parameters filled in, padding removed.
std::string TermParm(const std::string &cap, int a, int b = 0);

// The size terminfo gives the terminal, for when the tty cannot tell it.
void TermDefaultSize(int *cols, int *rows);

// Whether a terminal of type `term` reports mouse buttons: its description
// has a mouse key (kmous), or it belongs to a family known to speak the xterm
// mouse modes.  The Linux console reports only through gpm (`gpm` running).
bool ReportsMouse(const char *term, const std::string &kmous, bool gpm);

// The colours of the terminal around tmux, from what tmux tells of its
// client (client_termfeatures: "256", "RGB") and the count in the
// client's description (client_termname's).
int OuterColours(const std::string &features, int describedColours);

// Inside tmux: the colour count of the terminal tmux's client runs in, as
// tmux tells it (`tmux display -p` of the client's TERM and the features
// it found) and that TERM's description counts them; 0 where tmux does not
// answer within a fifth of a second.
int TmuxClientColours();
