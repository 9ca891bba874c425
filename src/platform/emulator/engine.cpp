// The emulators' records, and the engine a --version names.
#include "platform/emulator/engine.h"

#include <cstring>
#include <sys/stat.h>

namespace {

// Each from the engine's own sources: its options, its configuration's
// keys and their values.
const engine_t kEngines[DIALECT_COUNT] = {
    {
        DIALECT_074,
        "dosbox 0.74",
        "0.74",
        "DOSBox version ",
        {},
        "-conf",
        "-noautoexec",
        "-c",
        true,
        {0x220, 0x240, 0x260, 0x280, 0x2A0, 0x2C0, 0x2E0, 0x300},
        {0x240, 0x220, 0x260, 0x280, 0x2A0, 0x2C0, 0x2E0, 0x300},
        {0x330},
        "true",
        "false",
        "none",
        "directserial",
        "usescancodes",
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        238,
        true,
        ".dosbox",
        {"dosbox-%s.conf"},
    },
    {
        // It reads its primary configuration and a dosbox.conf of the
        // current directory by itself, and will not quit in the first
        // second and a half unless told to.
        DIALECT_STAGING,
        "dosbox-staging",
        "staging",
        "dosbox-staging, version ",
        {"--noprimaryconf", "--nolocalconf", "--exit"},
        "--conf",
        "--noautoexec",
        "-c",
        false,
        {0x220, 0x240, 0x260, 0x280, 0x2A0, 0x2C0, 0x2E0, 0x300},
        {0x210, 0x220, 0x230, 0x240, 0x250, 0x260},
        {0x330},
        "impulse",
        "none",
        "disabled",
        "direct",
        nullptr,
        "fluidsynth",
        "fluidsynth",
        "soundfont",
        "phonebookfile",
        238,
        false,
        "dosbox",
        {"dosbox-staging.conf"},
        nullptr,
        true,
    },
    {
        // The BIOS logo and the welcome banner left out: the game starts
        // at once, on a clear screen.
        DIALECT_X,
        "DOSBox-X",
        "x",
        "DOSBox-X version ",
        {"-fastlaunch"},
        "-conf",
        "-noautoexec",
        "-c",
        true,
        {0x220, 0x240, 0x260, 0x280, 0x2A0, 0x2C0, 0x2E0},
        {0x240, 0x220, 0x260, 0x280, 0x2A0, 0x2C0, 0x2E0, 0x300, 0x210, 0x230, 0x250},
        {0x300, 0x310, 0x320, 0x330, 0x332, 0x334, 0x336, 0x340, 0x360},
        "true",
        "false",
        "none",
        "directserial",
        "usescancodes",
        // Its "fluidsynth" plays through an audio driver of its own; "synth"
        // is the one inside, its SoundFont the MIDI configuration.
        "synth",
        "midi",
        "midiconfig",
        "phonebookfile",
        238,
        false,
        "dosbox-x",
        {"dosbox-x.conf", "dosbox-x-%s.conf"},
        " nonlocal:1",
        true,
    },
};

} // namespace

const engine_t &Engine(dialect_t dialect) { return kEngines[dialect < DIALECT_COUNT ? dialect : DIALECT_074]; }

engineid_t IdentifyEngine(const std::string &text) {
  for (const engine_t &e : kEngines) {
    const size_t at = text.find(e.versionMark);
    if (at == std::string::npos)
      continue;
    const size_t from = at + std::strlen(e.versionMark);
    const size_t end = text.find_first_of(" ,\t\r\n", from);
    std::string version = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    // A version is what a file name can hold.
    for (char c : version)
      if (!std::strchr("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-_+~", c))
        version.clear();
    return {e.dialect, version, true};
  }
  return {DIALECT_074, "", false};
}

bool DialectNamed(const char *word, dialect_t &dialect) {
  for (const engine_t &e : kEngines)
    if (word && std::strcmp(word, e.setting) == 0) {
      dialect = e.dialect;
      return true;
    }
  return false;
}

std::string UserConf(const engine_t &engine, const std::string &version, const char *home, const char *configHome) {
  std::string dir;
  if (!engine.userConfHome && configHome && configHome[0] == '/')
    dir = configHome;
  else if (home && home[0] == '/')
    dir = std::string(home) + (engine.userConfHome ? "" : "/.config");
  else
    return "";
  dir += std::string("/") + engine.userConfDir + "/";
  for (const char *pattern : engine.userConfNames) {
    const char *mark = std::strstr(pattern, "%s");
    if (mark && version.empty())
      continue;
    const std::string name =
        mark ? std::string(pattern, static_cast<size_t>(mark - pattern)) + version + (mark + 2) : pattern;
    struct stat st;
    if (stat((dir + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      return dir + name;
  }
  return "";
}
