// A backend without a terminal, for tests: scripted input, the page as text,
// and exec and exit captured without ending the process.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/input/keydecode.h"

// Thrown when the program ends (an exec that "succeeds", or an exit).
struct HeadlessEnd {
  bool exec;  // true: replaced by a program; false: DosExit
  int status; // the exit status (DosExit)
};
// Thrown when the program waits for input the script does not hold.
struct HeadlessDry {};

class Headless : public Backend {
public:
  struct Step {
    enum Kind { Key, Shift, Mouse, Joy, Bytes } kind;
    uint16_t word;     // Key: the key word; others: the new state
    uint8_t shift;     // Key: the flags held with it
    std::string bytes; // Bytes: what a terminal sends in one write
  };

  // Script: each step is taken when the program next waits for input (a
  // blocking read, or a poll loop's waiting poll).
  Headless &Key(uint16_t word, uint8_t shift = 0);
  Headless &Keys(std::initializer_list<uint16_t> words);
  Headless &Type(const char *text); // characters of the US layout
  Headless &SetShift(uint8_t flags);
  Headless &SetMouse(uint8_t buttons);
  Headless &SetJoy(uint8_t port);
  // Bytes a terminal sends in one write, read through the terminal's
  // decoder: an Esc among them waits for its delay, which runs out at the
  // next wait.
  Headless &Bytes(const std::string &bytes);
  bool ScriptDone() const { return script.empty(); }

  // The page as shown: row text in UTF-8, attributes as two hex digits a cell.
  static std::string Row(int row, int col = 0, int width = 80);
  static std::string Attrs(int row, int col = 0, int width = 80);
  static uint8_t AttrAt(int col, int row);

  bool mousePresent = false;
  bool execFails = false; // DosExec returns as if the program failed to start
  int beeps = 0;
  int shift = 0, mouse = 0;
  uint8_t joy = 0xF0;
  std::string execPath;
  std::vector<std::string> execArgv;
  // The DOS emulator's configuration files (-conf) as they were at the exec.
  std::vector<std::string> execConfs;
  std::string output; // standard output
  std::string errors; // standard error
  bool restored = false;

  void Present() override {}
  void Pump(int timeout_ms) override;
  int ShiftState() override;
  int MouseReset() override { return mousePresent ? 0xFFFF : 0; }
  int MouseButtons() override;
  uint8_t GamePort() override;
  void Beep() override { beeps++; }
  void Restore() override { restored = true; }
  void Exec(const char *path, const char *const argv[]) override;
  // As Exec: what was started is kept, and the run ends there.
  int Spawn(const char *path, const char *const argv[]) override;
  [[noreturn]] void Exit(int status) override;
  void DropUnfinishedInput() override { decoder.DropUnfinished(); }
  void Print(const char *text, int len) override { output.append(text, static_cast<size_t>(len)); }
  void PrintError(const char *text, int len) override { errors.append(text, static_cast<size_t>(len)); }

private:
  // Applies the state step at the front, if any; true when there was one.
  bool Advance();
  // Puts what the decoder has made of the bytes in the key buffer.
  void TakeDecoded();
  std::deque<Step> script;
  KeyDecoder decoder;
  int64_t clock = 0; // ms, for the decoder
  int idlePolls = 0;
};
