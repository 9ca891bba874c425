// The setup state and the game's configuration file (key, TABs, value).
#include "state/default.h"

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

int16_t mousepresent;

DMXINFO newc;
CONTS curk;
int16_t usemouse, usejoystick;
macros_t chatmacros;
int16_t mouseSensitivity, sfxVolume, musicVolume, showMessages, screenblocks, detailLevel, usegamma;
const char *defaultfile;

const default_t defaults[] = {
    {"mouse_sensitivity", &mouseSensitivity, 5},
    {"sfx_volume", &sfxVolume, 8},
    {"music_volume", &musicVolume, 8},
    {"show_messages", &showMessages, 1},
    {"key_right", &curk.right, kDefaultBindings.right},
    {"key_left", &curk.left, kDefaultBindings.left},
    {"key_up", &curk.up, kDefaultBindings.up},
    {"key_down", &curk.down, kDefaultBindings.down},
    {"key_strafeleft", &curk.key3, kDefaultBindings.key3},
    {"key_straferight", &curk.key4, kDefaultBindings.key4},
    {"key_fire", &curk.fire, kDefaultBindings.fire},
    {"key_use", &curk.use, kDefaultBindings.use},
    {"key_strafe", &curk.key1, kDefaultBindings.key1},
    {"key_speed", &curk.key2, kDefaultBindings.key2},
    {"use_mouse", &usemouse, 1},
    {"mouseb_fire", &curk.mouse[0], kDefaultBindings.mouse[0]},
    {"mouseb_strafe", &curk.mouse[1], kDefaultBindings.mouse[1]},
    {"mouseb_forward", &curk.mouse[2], kDefaultBindings.mouse[2]},
    {"use_joystick", &usejoystick, 0},
    {"joyb_fire", &curk.joy[0], kDefaultBindings.joy[0]},
    {"joyb_strafe", &curk.joy[1], kDefaultBindings.joy[1]},
    {"joyb_use", &curk.joy[3], kDefaultBindings.joy[3]},
    {"joyb_speed", &curk.joy[2], kDefaultBindings.joy[2]},
    {"screenblocks", &screenblocks, 9},
    {"detaillevel", &detailLevel, 0},
    {"showmessages", &showMessages, 1},
    {"snd_channels", &newc.numdig, 3},
    {"snd_musicdevice", &newc.m.card, M_NONE},
    {"snd_sfxdevice", &newc.d.card, M_NONE},
    {"snd_sbport", &newc.m.port, 544},
    {"snd_sbirq", &newc.d.irq, 5},
    {"snd_sbdma", &newc.d.dma, 1},
    {"snd_mport", &newc.m.midiport, 816},
    {"usegamma", &usegamma, 0},
    {"chatmacro0", chatmacros[0], 0},
    {"chatmacro1", chatmacros[1], 0},
    {"chatmacro2", chatmacros[2], 0},
    {"chatmacro3", chatmacros[3], 0},
    {"chatmacro4", chatmacros[4], 0},
    {"chatmacro5", chatmacros[5], 0},
    {"chatmacro6", chatmacros[6], 0},
    {"chatmacro7", chatmacros[7], 0},
    {"chatmacro8", chatmacros[8], 0},
    {"chatmacro9", chatmacros[9], 0},
    {"", nullptr, 0},
};

namespace {

constexpr int kKeyMax = 79;
constexpr int kValueMax = 49;

bool IsMacro(const char *name) { return std::strncmp(name, "chatmacro", 9) == 0; }

bool IsWhite(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A NUL this early means a binary (a game's program named by -config, say),
// whatever keys its strings hold.
constexpr long kBinaryWindow = 4096;

// What the reader has seen of the file so far.
struct Scan {
  bool seen = false;   // a key began
  bool binary = false; // a NUL among its first bytes
  long taken = 0;      // characters read
};

int Next(DosFile *f, Scan *scan) {
  const int c = DosGetc(f);
  if (c == 0 && scan->taken < kBinaryWindow)
    scan->binary = true;
  scan->taken++;
  return c;
}

// One record: key, white space (line ends too), the rest of that line.
// Over-long values are cut and their tails read and dropped.  A key is cut
// at its limit, and its value is then the rest of its own line: the next
// line stays a record of its own.  Keys are compared whole: a token with a
// control byte in it (a NUL among them) is no key, and comes back empty.
bool ReadRecord(DosFile *f, char *key, char *value, Scan *scan) {
  int c;
  do
    c = Next(f, scan);
  while (IsWhite(c));
  if (c < 0)
    return false;
  scan->seen = true;
  int n = 0;
  bool control = false;
  for (; c >= 0 && !IsWhite(c) && n < kKeyMax; c = Next(f, scan)) {
    control |= c < 0x20 || c == 0x7F;
    key[n++] = static_cast<char>(c);
  }
  key[control ? 0 : n] = 0;
  const bool cut = c >= 0 && !IsWhite(c);
  while (!cut && IsWhite(c))
    c = Next(f, scan);
  if (c < 0)
    return false; // a key with no value at the end of the file
  n = 0;
  for (; c >= 0 && c != '\n'; c = Next(f, scan))
    if (n < kValueMax)
      value[n++] = static_cast<char>(c);
  value[n] = 0;
  return true;
}

bool ParseNumber(const char *text, int16_t *out) {
  const bool hex = text[0] == '0' && text[1] == 'x';
  const char *start = hex ? text + 2 : text;
  char *end;
  long v = hex ? static_cast<long>(std::strtoul(start, &end, 16)) : std::strtol(start, &end, 0);
  if (end == start)
    return false;
  *out = static_cast<int16_t>(v); // a 16-bit int keeps the low bits
  return true;
}

void ParseMacro(const char *value, char *macro) {
  const char *text = *value ? value + 1 : value; // past the opening quote
  int n = 0;
  while (text[n] && text[n] != '"' && n < kMacroSize - 1) {
    macro[n] = text[n];
    n++;
  }
  macro[n] = 0;
}

// Why the file read at start-up must not be replaced: nullptr when a save
// may replace it.  A file that could not be read may hold the user's
// settings, and one in which no key was found is not ours (another
// program's file named by -config, say).
const char *keepReason;
const char kUnreadable[] = N_("it could not be read: make it readable, or name another file with -config");

} // namespace

int M_LoadDefaults(const commandline_t &line) {
  for (const default_t *d = defaults; *d->name; d++) {
    if (IsMacro(d->name))
      std::strcpy(static_cast<char *>(d->location), "no macro");
    else
      *static_cast<int16_t *>(d->location) = d->defaultvalue;
  }

  defaultfile = "default.cfg";
  if (line.cdrom) {
    DosMkdir("c:\\gorxdata");
    defaultfile = "c:\\gorxdata\\default.cfg";
  }
  if (line.config)
    defaultfile = line.config;

  keepReason = nullptr;
  bool unreadable;
  DosFile *f = DosOpenRead(defaultfile, &unreadable);
  if (!f) {
    if (unreadable)
      keepReason = kUnreadable;
    return 0;
  }
  char key[kKeyMax + 1], value[kValueMax + 1];
  Scan scan;
  bool known = false;
  while (ReadRecord(f, key, value, &scan)) {
    for (const default_t *d = defaults; *d->name; d++) {
      if (std::strcmp(key, d->name) != 0)
        continue;
      known = true;
      if (IsMacro(d->name))
        ParseMacro(value, static_cast<char *>(d->location));
      else
        ParseNumber(value, static_cast<int16_t *>(d->location));
      break;
    }
  }
  if (!DosClose(f))
    keepReason = kUnreadable;
  else if (scan.binary)
    keepReason = N_("it holds NUL bytes, so it is no configuration file: name another with -config");
  else if (scan.seen && !known)
    keepReason = N_("no setting was found in it, so it is no configuration file: name another with -config");

  newc.d.port = newc.m.port;
  newc.control = usemouse ? C_MOUSE : usejoystick ? C_JOYSTICK : C_KEY;
  return 1;
}

void M_SaveDefaults() {
  if (newc.m.port == -1)
    newc.m.port = newc.d.port != -1 ? newc.d.port : 544;
  if (newc.control == C_MOUSE)
    usemouse = 1;
  if (newc.control == C_JOYSTICK)
    usejoystick = 1;

  if (keepReason) {
    DosNotSaved(defaultfile, keepReason);
    return;
  }
  DosFile *f = DosOpenWrite(defaultfile);
  if (!f)
    return;
  for (const default_t *d = defaults; *d->name; d++) {
    if (IsMacro(d->name))
      DosFprintf(f, "%s\t\t\"%s\"\n", d->name, chatmacros[d->name[9] - '0']);
    else
      DosFprintf(f, "%s\t\t%i\n", d->name, *static_cast<int16_t *>(d->location));
  }
  DosClose(f); // a save that fails leaves the old file whole, and a note
}

void ResetDefaults() {
  newc = {};
  curk = {};
  usemouse = usejoystick = 0;
  std::memset(chatmacros, 0, sizeof chatmacros);
  mouseSensitivity = sfxVolume = musicVolume = showMessages = screenblocks = detailLevel = usegamma = 0;
  defaultfile = nullptr;
  mousepresent = 0;
  keepReason = nullptr;
}
