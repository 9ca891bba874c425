// The terminal backend: the poll loop that reads keys, mouse reports and the
// joystick, what is asked of the terminal and switched on, and the page
// shown through the presenter.
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "platform/settings.h"
#include "platform/input/keydecode.h"
#include "platform/input/inputlatch.h"
#include "platform/input/joystick.h"
#include "platform/input/consolekeys.h"
#include "platform/terminal/caps.h"
#include "platform/terminal/encoding.h"
#include "platform/terminal/negotiate.h"
#include "platform/terminal/present.h"

class Terminal : public Backend {
public:
  // Takes the terminal: raw mode, alternate screen, keypad transmit, the
  // signal handlers.  TerminalProblem() must have found no problem.
  void Start(const settings_t &settings);

  void Present() override;
  void Pump(int timeout_ms) override;
  int ShiftState() override;
  int MouseReset() override;
  int MouseButtons() override;
  uint8_t GamePort() override;
  void Beep() override;
  void Restore() override;
  void Exec(const char *path, const char *const argv[]) override;
  [[noreturn]] void Exit(int status) override;
  void Print(const char *text, int len) override;
  void DropUnfinishedInput() override {
    decoder.DropUnfinished();
    decoder.HoldBack();
    consoleKeys.HoldBack();
  }
  // Keys, mouse reports, joystick events and a pad plugged in wake the poll
  // themselves; only the console's shift state (read, not reported) and a
  // pad that cannot be watched for need a poll loop to look again.
  int PollWaitMs() const override {
    return linuxConsole && !keyCodes ? kPollWaitMs : JoyNeedsLooks() ? 250 : kPollForever;
  }

  // What the terminal was found to offer and switched on (the keyboard's
  // modes once it has answered the first frame's questions; mouse reports
  // only while the program reads the buttons).
  bool MouseReporting() const { return mouse; }
  bool KeyboardProtocol() const { return !modes.keyboardPush.empty(); }
  bool ConsoleKeyCodes() const { return keyCodes; }
  const std::string &KeyModes() const { return modes.keyModesOn; }

private:
  // Hands the strings that take and give back the terminal to the tty.
  void BuildSequences(const std::string &sendNow = {});
  // What asks whether the terminal repeats a glyph that is not ASCII.
  std::string Probe() const;
  // An answer to what the first frame asked: true when it was one.  Once
  // the device attributes come, what the answers allow is switched on.
  bool Answer(const InputEvent &e);
  // On the Linux console, once it has answered: the keyboard as key codes.
  void UseConsoleKeyCodes();
  // Mouse reporting on or off, where the terminal has it.
  void ReportMouse(bool on);
  // A decoded event: true when the program should look again (a key, a
  // button or a modifier changed).
  bool Take(const InputEvent &e);
  void Service(); // resize and return from a stop, flagged by the signals
  void ReadSize();
  void Flush();
  void DrawTooSmall();

  TermCaps caps;
  ScreenWriter writer;
  KeyDecoder decoder{EscDelayFrom(nullptr), true};
  // The Linux console's keyboard as key codes (medium-raw), when it could
  // be had: every key where it is, every modifier pressed and released.
  bool keyCodes = false;
  ConsoleKeys consoleKeys;
  bool utf8 = true;
  settings_t env{};          // what the environment said at the start
  bool linuxConsole = false; // TIOCLINUX answers the shift state
  int cols = 80, rows = 25;
  bool tooSmall = false, tooSmallShown = false;
  bool mouse = false;   // the terminal reports the mouse
  bool mouseOn = false; // and reporting is switched on: only while buttons are read
  // The buttons as last reported and what was clicked or tapped (kitty
  // reports modifiers alone) since the program last looked.
  InputLatch latch;
  // What was asked with the first frame, what the terminal answered, and
  // the modes that switched on: none until it has answered.
  Opening opening;
  Replies replies;
  Modes modes;
  bool asked = false;      // the questions went out with the first frame
  bool repaint = false;    // an answer changed what the frames may use
  bool focusShown = false; // GORX_CURSOR=visible: the cursor shows on the focus
  OutBuf out;
};
