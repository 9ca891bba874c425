// The fixture of the launch tests in the emulator, and the lines of the
// configuration it was handed.
#pragma once

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "kit/harness.h"

// The game and its drivers as DOS programs, started through a stand-in for
// the emulator that the headless backend does not run.
class Emulated : public Scenario {
protected:
  void SetUp() override {
    Scenario::SetUp();
    mkdir((dir / "run").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
    MakeProgram("emu");
    setenv("GORX_DOSBOX", (dir / "emu").c_str(), 1);
    setenv("GORX_DOSBOX_DIALECT", "0.74", 1); // the stand-in says nothing of itself
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("GORX_SEQ_CLIENTS", (dir / "clients").c_str(), 1); // none unless a test writes it
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "GORX_IPX", "GORX_SERIAL", "GORX_MODEM_PORT"})
      unsetenv(name);
    WriteFile("gorx2.exe", "MZ\x90");
  }
  void TearDown() override {
    for (const char *name : {"XDG_RUNTIME_DIR", "GORX_DOSBOX", "GORX_DOSBOX_DIALECT", "SDL_VIDEODRIVER", "GORX_SERIAL",
                             "GORX_SEQ_CLIENTS"})
      unsetenv(name);
    Scenario::TearDown();
  }
  // Accepts "Sauver les parametres et lancer GORX II".
  End Play(std::vector<std::string> args = {}) {
    hl.Keys({key::Down, key::Down, key::Down, key::Down, key::Enter});
    return Run(std::move(args));
  }
  // The configuration the emulator was handed last: the setup's.
  std::string Conf() const { return hl.execConfs.empty() ? "" : hl.execConfs.back(); }
};

// The lines of `text`, each without its end.
inline std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    lines.push_back(l);
  return lines;
}
