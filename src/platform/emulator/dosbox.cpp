// The DOS emulator's configuration and DOS session for a machine, and what
// kind of program a file is.
#include "platform/emulator/dosbox.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/catalogue.h"
#include "platform/emulator/synth.h"

progkind_t ProgramKind(const char *path) {
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
    return PROG_NONE;
  unsigned char head[4] = {};
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return PROG_NATIVE; // unreadable: only the system can tell
  const ssize_t n = read(fd, head, sizeof head);
  close(fd);
  static const unsigned char elf[4] = {0x7F, 'E', 'L', 'F'};
  if (n == 4 && std::memcmp(head, elf, 4) == 0)
    return PROG_NATIVE;
  if (n >= 2 && head[0] == '#' && head[1] == '!')
    return PROG_NATIVE;
  return PROG_DOS;
}

namespace {

bool Has(const std::vector<int> &ports, int port) {
  for (int p : ports)
    if (p == port)
      return true;
  return false;
}

std::string Format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Whole, however long: a path cut short would mount another directory.
std::string Format(const char *fmt, ...) {
  va_list ap, again;
  va_start(ap, fmt);
  va_copy(again, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
  std::vsnprintf(text.data(), text.size() + 1, fmt, again);
  va_end(again);
  return text;
}

struct conf_t {
  std::string &text;
  void Section(const char *name) { text += Format("[%s]\n", name); }
  void Key(const char *name, const std::string &value) { text += Format("%s=%s\n", name, value.c_str()); }
  void Key(const char *name, bool on) { Key(name, std::string(on ? "true" : "false")); }
  // A setting that is not set (-1) is left as the emulator has it.
  void Number(const char *name, int value, const char *fmt = "%d") {
    if (value >= 0)
      Key(name, Format(fmt, value));
  }
};

// ---- the links the player names -------------------------------------------

// "WORD[:PORT]": `local` (this machine's own end) or a host name, and a TCP
// or UDP port.  What goes into a configuration line or a DOS command is
// kept to the characters of a host name and a number.
struct endpoint_t {
  bool local;
  std::string host;
  int port; // 0: the emulator's own
};

bool ParsePort(const char *text, int &port) {
  if (!*text || std::strlen(text) > 5)
    return false;
  for (const char *c = text; *c; c++)
    if (!std::isdigit(static_cast<unsigned char>(*c)))
      return false;
  port = std::atoi(text);
  return port >= 1 && port <= 65535;
}

bool ParseEndpoint(const char *text, const char *local, endpoint_t &e) {
  const char *colon = std::strchr(text, ':');
  e.host.assign(text, colon ? static_cast<size_t>(colon - text) : std::strlen(text));
  e.port = 0;
  if (colon && !ParsePort(colon + 1, e.port))
    return false;
  e.local = e.host == local;
  if (e.host.empty() || e.host.size() > 253)
    return false;
  for (char c : e.host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
      return false;
  return true;
}

// A serial device for a real cable: "/dev/..." in the characters of a
// device's name; the emulator takes it without "/dev/".
bool ParseDevice(const char *text, std::string &realport) {
  if (std::strncmp(text, "/dev/", 5) != 0 || !text[5])
    return false;
  for (const char *c = text + 5; *c; c++)
    if (!std::isalnum(static_cast<unsigned char>(*c)) && !std::strchr("._-/", *c))
      return false;
  realport = text + 5;
  return true;
}

bool SerialLine(const engine_t &engine, const dosmachine_t &pc, int n, const doslinks_t &links, std::string &line,
                std::string &error) {
  if (pc.com[n] == COM_MODEM) {
    int port = 0;
    if (links.modemport && !ParsePort(links.modemport, port)) {
      error = Tr("GORX_MODEM_PORT must be a port number, 1 to 65535");
      return false;
    }
    line = port ? Format("modem listenport:%d", port) : "modem";
    return true;
  }
  if (pc.com[n] != COM_CABLE || !links.serial)
    return true; // the emulator's own
  std::string realport;
  endpoint_t e;
  if (links.serial[0] == '/') {
    if (!ParseDevice(links.serial, realport)) {
      error = Tr("GORX_SERIAL names no serial device under /dev");
      return false;
    }
    line = std::string(engine.directSerial) + " realport:" + realport;
  } else if (ParseEndpoint(links.serial, "listen", e)) {
    line = e.local ? "nullmodem" : "nullmodem server:" + e.host;
    if (e.port)
      line += Format(" port:%d", e.port);
    if (e.local && engine.nullmodemListen)
      line += engine.nullmodemListen;
  } else {
    error = Tr("GORX_SERIAL must be listen[:PORT], HOST[:PORT] or a device such as /dev/ttyS0");
    return false;
  }
  return true;
}

// ---- the configuration ----------------------------------------------------

// A card's port, where the engine can put it.
void Base(conf_t &conf, const engine_t &engine, const char *key, const std::vector<int> &ports, int port,
          const char *card, std::vector<std::string> &notes) {
  if (Has(ports, port))
    conf.Number(key, port, "%x");
  else if (port >= 0)
    notes.push_back(TrFormat("%s has no %s at port %X: it stays at its own", engine.name, card, port));
}

// Channels 5 to 7 move words: on a Sound Blaster 16 they are its 16-bit
// channel, beside the 8-bit one, which stays the emulator's; a Sound
// Blaster Pro has none.  As its 8-bit channel a card would play noise.
void SbDma(conf_t &conf, const engine_t &engine, sbmodel_t model, int dma, std::vector<std::string> &notes) {
  if (dma < 4)
    conf.Number("dma", dma);
  else if (model == SB_16)
    conf.Number("hdma", dma);
  else
    notes.push_back(
        TrFormat("the Sound Blaster Pro of %s has no DMA channel %d: it stays on its own", engine.name, dma));
}

// The MPU-401 and where its MIDI goes: the synthesizer inside the engine,
// with a SoundFont, or the ALSA sequencer, where only a synthesizer that
// runs makes it heard.
void Midi(conf_t &conf, const engine_t &engine, const dosmachine_t &pc, const doslinks_t &links,
          std::vector<std::string> &notes) {
  conf.Section("midi");
  conf.Key("mpu401", std::string(pc.mpuport ? "intelligent" : "none"));
  if (!pc.mpuport)
    return;
  if (!Has(engine.mpuPorts, pc.mpuport))
    notes.push_back(TrFormat("the MPU-401 of %s is at port 330, not %X", engine.name, pc.mpuport));
  else if (engine.mpuPorts.size() > 1)
    conf.Number("mpubase", pc.mpuport, "%x");
  if (engine.soundfontKey) {
    if (!links.soundfont || !*links.soundfont) {
      notes.push_back(Tr(kNoSoundFont));
      return;
    }
    conf.Key("mididevice", std::string(engine.synthDevice));
    if (std::strcmp(engine.soundfontSection, "midi") != 0)
      conf.Section(engine.soundfontSection);
    conf.Key(engine.soundfontKey, std::string(links.soundfont));
  } else if (links.synth && *links.synth) {
    conf.Key("mididevice", std::string("alsa"));
    conf.Key("midiconfig", std::string(links.synth));
  } else {
    notes.push_back(Tr(kNoSynth));
  }
}

bool MakeConf(const engine_t &engine, const dosmachine_t &pc, const doslinks_t &links, dossession_t &s) {
  conf_t conf{s.conf};
  // The keys the setup binds are places on the PC's keyboard: the game
  // must read the key's place, whatever the host's layout or the player's
  // configuration says.
  if (engine.scancodes) {
    conf.Section("sdl");
    conf.Key(engine.scancodes, true);
  }
  static const char *const sbtypes[] = {"none", "sbpro2", "sb16"};
  conf.Section("sblaster");
  conf.Key("sbtype", std::string(sbtypes[pc.sb.model]));
  if (pc.sb.model != SB_NONE) {
    Base(conf, engine, "sbbase", engine.sbPorts, pc.sb.port, "Sound Blaster", s.notes);
    conf.Number("irq", pc.sb.irq == 2 && engine.sbIrq2As9 ? 9 : pc.sb.irq);
    SbDma(conf, engine, pc.sb.model, pc.sb.dma, s.notes);
  }
  conf.Key("oplmode", std::string(pc.sb.model != SB_NONE ? "auto" : pc.opl ? "opl2" : "none"));
  conf.Section("gus");
  conf.Key("gus", pc.gus.on);
  if (pc.gus.on) {
    Base(conf, engine, "gusbase", engine.gusPorts, pc.gus.port, "UltraSound", s.notes);
    conf.Number("gusirq", pc.gus.irq);
    conf.Number("gusdma", pc.gus.dma);
  }
  Midi(conf, engine, pc, links, s.notes);
  conf.Section("speaker");
  conf.Key("pcspeaker", std::string(pc.speaker ? engine.speakerOn : engine.speakerOff));
  conf.Section("joystick");
  conf.Key("joysticktype", std::string(pc.joystick ? "auto" : engine.joystickOff));
  for (int n = 0; n < 4; n++) {
    std::string line;
    if (!SerialLine(engine, pc, n, links, line, s.error))
      return false;
    if (line.empty())
      continue;
    conf.Section("serial");
    conf.Key(Format("serial%d", n + 1).c_str(), line);
  }
  // The engine's own phone book maps the number the driver dials to its
  // address.
  if (engine.phonebook && links.phonebook && *links.phonebook) {
    conf.Section("serial");
    conf.Key(engine.phonebook, std::string(links.phonebook));
  }
  if (pc.ipx) {
    conf.Section("ipx");
    conf.Key("ipx", true);
  }
  return true;
}

// ---- the DOS session ------------------------------------------------------

// A line of the session's batch file takes '%' for its own: doubled, it is
// the character itself.
void BatchText(std::string &line, char c) { line += c == '%' ? std::string("%%") : std::string(1, c); }

// The directory's name goes in quotes on a batch line of its own; what the
// mount says goes to NUL, so that the game starts on a clear screen.
bool Mount(const engine_t &engine, char drive, const char *dir, const char *how, dossession_t &s) {
  std::string name;
  for (const char *c = dir; *c; c++) {
    if (*c == '"' || static_cast<unsigned char>(*c) < ' ') {
      s.error =
          TrFormat("the emulator cannot mount a directory whose name holds '\"' or a control character as %c:", drive);
      return false;
    }
    BatchText(name, *c);
  }
  if (std::strlen(dir) > engine.mountMax) {
    s.error = TrFormat(
        "the emulator cannot mount a directory whose name is over %zu characters long as %c:", engine.mountMax, drive);
    return false;
  }
  s.commands.push_back(Format("mount %c \"%s\"%s >NUL", drive, name.c_str(), how));
  return true;
}

bool Network(const dosmachine_t &pc, const doslinks_t &links, dossession_t &s) {
  if (!pc.ipx || !links.ipx)
    return true;
  endpoint_t e;
  if (!ParseEndpoint(links.ipx, "serve", e)) {
    s.error = Tr("GORX_IPX must be serve[:PORT] or HOST[:PORT]");
    return false;
  }
  std::string command = e.local ? "ipxnet startserver" : "ipxnet connect " + e.host;
  if (e.port)
    command += Format(" %d", e.port);
  s.commands.push_back(command + " >NUL");
  return true;
}

// The command tail as DOS hands it on: each argument after a blank.  The
// session's batch file would take '%' for its own, so it is doubled there;
// the shell's redirections cannot be passed at all.
bool Tail(const char *program, const char *const argv[], dossession_t &s) {
  std::string tail, line = program;
  for (int i = 1; argv[i]; i++) {
    tail += ' ';
    line += ' ';
    for (const char *c = argv[i]; *c; c++) {
      if (std::strchr("<>|", *c) || static_cast<unsigned char>(*c) < ' ') {
        s.error = TrFormat("DOS cannot pass an argument holding <, >, | or a control character to %s", program);
        return false;
      }
      tail += *c;
      BatchText(line, *c);
    }
  }
  if (tail.size() > kDosTailMax) {
    s.error = TrFormat("the command line of %s is %zu characters long, and DOS passes at most %zu", program,
                       tail.size(), kDosTailMax);
    return false;
  }
  s.commands.push_back(line);
  return true;
}

} // namespace

bool DosboxSession(const engine_t &engine, const dosmachine_t &pc, const doslinks_t &links, const dosdrives_t &drives,
                   const char *program, const char *const argv[], dossession_t &s) {
  s = dossession_t{};
  if (!MakeConf(engine, pc, links, s))
    return false;
  // Nothing of the session is echoed; its last line before the game clears
  // the emulator's banner away.
  s.commands.push_back("@echo off");
  if (pc.cdrom) {
    if (!Mount(engine, 'c', drives.driveC, "", s) || !Mount(engine, 'd', drives.game, " -t cdrom", s))
      return false;
  } else if (!Mount(engine, 'c', drives.game, "", s)) {
    return false;
  }
  s.commands.push_back(pc.cdrom ? "d:" : "c:");
  // The mark that the game's drive is there with the program on it, left
  // in a directory of ours, on a drive that holds nothing else.  A drive
  // the engine mounted itself by that letter (dosbox-staging's automount)
  // would keep ours out.  It stays mounted: dosbox 0.74 hangs at its end
  // when a drive it wrote to was unmounted before secure mode.
  const bool marked = drives.marker && *drives.marker;
  if (marked) {
    s.commands.push_back(Format("mount -u %c >NUL", kMarkDrive));
    if (!Mount(engine, kMarkDrive, drives.marker, "", s))
      return false;
  }
  // The DOS side may mount nothing more, nor write the configuration out:
  // it reaches no more of the host than its drives.
  s.commands.push_back("config -securemode >NUL");
  if (marked)
    s.commands.push_back(Format("if exist %s md %c:\\%s", program, kMarkDrive, kMarkFile));
  if (!Network(pc, links, s))
    return false;
  s.commands.push_back("cls");
  if (!Tail(program, argv, s))
    return false;
  s.commands.push_back("exit");
  return true;
}
