// DOS programs in the emulator: what a file is, the machine the setup
// describes and the emulator's keys for it, the session's commands, and
// the launches that cannot start.
#include "kit/emulated_fixture.h"

#include <fcntl.h>
#include <regex>
#include <set>
#include <sys/stat.h>

#include "platform/emulator/dosbox.h"
#include "platform/emulator/synth.h"
#include "state/pc.h"

namespace {

namespace fs = std::filesystem;

// ---- what a file is --------------------------------------------------------

TEST(ProgramKind, ByTheFirstBytes) {
  // mkdtemp writes the directory's real name over the six X's, so this must be a writable array
  // and not a pointer to a literal.
  char tmpl[] = "/tmp/gorxkind.XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  const struct {
    const char *name;
    const char *bytes; // nullptr: a directory
    // The length is given apart from the bytes because some of them are zero: strlen would stop
    // the "mz" row after 3 bytes, where 6 are to be written.
    size_t size;
    progkind_t kind;
  } cases[] = {
      {"elf",
       "\x7f"
       "ELF\x02\x01\x01",
       7, PROG_NATIVE},
      {"script", "#!/bin/sh\n", 10, PROG_NATIVE},
      {"mz", "MZ\x90\x00\x03\x00", 6, PROG_DOS},
      {"zm", "ZM\x90\x00\x03\x00", 6, PROG_DOS},
      {"com image", "\xb4\x4c\xcd\x21", 4, PROG_DOS},
      {"one byte", "\xc3", 1, PROG_DOS},
      {"empty", "", 0, PROG_NONE},
      {"directory", nullptr, 0, PROG_NONE},
  };
  // A directory and an empty file are different rows with the same answer. The null pointer makes
  // the directory, while "" with size 0 is not null and makes a file of no bytes.
  for (const auto &c : cases) {
    const fs::path p = dir / c.name;
    if (c.bytes)
      std::ofstream(p, std::ios::binary).write(c.bytes, static_cast<std::streamsize>(c.size));
    else
      fs::create_directory(p);
    EXPECT_EQ(ProgramKind(p.c_str()), c.kind) << c.name;
  }
  // A path that does not exist answers like an empty file or a directory, with PROG_NONE and no
  // error of its own.
  EXPECT_EQ(ProgramKind((dir / "missing").c_str()), PROG_NONE);
  fs::remove_all(dir);
}

// ---- the machine and the emulator's keys -------------------------------------

const dosdrives_t kDrives{"/games/gorx", "/home/p/drive_c"};
// An argument list in the shape of main's: the program's name, then the null that ends it. With
// nothing between them the program's command line has no tail.
const char *const kNoArgs[] = {"gorx2.exe", nullptr};

// Builds a session for dosbox 0.74 with the fixed drives and program. The result of DosboxSession
// is dropped here, so tests that expect a refusal call it themselves and look at its return value
// and at s.error.
dossession_t Session(const dosmachine_t &pc, const doslinks_t &links = {}, const char *const *argv = kNoArgs) {
  dossession_t s;
  DosboxSession(Engine(DIALECT_074), pc, links, kDrives, "GORX2.EXE", argv, s);
  return s;
}

// Each of `want` is a line of the configuration; none of `absent` begins one.
void ExpectKeys(const std::string &conf, const std::vector<std::string> &want, const std::vector<std::string> &absent,
                const std::string &what) {
  // The two lists are matched differently. A wanted entry must equal a whole line, so "irq=7" is
  // not met by "gusirq=7".
  const std::vector<std::string> lines = Lines(conf);
  for (const std::string &w : want)
    EXPECT_NE(std::find(lines.begin(), lines.end(), w), lines.end()) << what << ": no " << w << " in\n" << conf;
  // An unwanted entry is looked for at position 0 of a line only. So "dma=" forbids "dma=1" but
  // lets "hdma=5" pass, and "serial" forbids "serial1=..." but not the heading "[serial]", which
  // needs an entry of its own.
  for (const std::string &a : absent)
    for (const std::string &l : lines)
      EXPECT_NE(l.rfind(a, 0), 0u) << what << ": " << l;
}

// One setup and what must come of it: m is the music record and d the effects record, both in the
// order device, port, MIDI port, IRQ, DMA. Lists left off the end of a row are empty, and an empty
// notes list is itself a demand that nothing be said.
struct SoundCase {
  const char *name;
  DMXCARD m, d;
  std::vector<std::string> want, absent, notes;
};

// Each row goes the whole way from the two records through DescribePC to the lines of the
// configuration, so it covers the choice of card and the dialect's spelling of it together.
TEST(DescribePC, EverySoundDeviceBecomesItsCard) {
  // The value of a field that is not set. The last row shows the effect: with IRQ and DMA at -1,
  // no "irq=" or "dma=" line is written.
  const int16_t x = -1;
  // Watch which record a value comes from. With UltraSound music beside a Sound Blaster, the port
  // 240 is the music record's, while IRQ 7 and DMA 1 are the effects record's; the UltraSound
  // takes IRQ 11 and DMA 5 from the music record, and no gusbase is written.
  const SoundCase cases[] = {
      {"none",
       {M_NONE, 0x220, 0x330, x, x},
       {M_NONE, 0x220, x, 5, 1},
       {"sbtype=none", "oplmode=none", "gus=false", "mpu401=none", "pcspeaker=false"},
       {"sbbase", "gusbase", "mididevice", "midiconfig"}},
      {"Sound Blaster, the file's port, IRQ and DMA",
       {M_SB, 0x240, 0x330, x, x},
       {M_SB, 0x240, x, 7, 3},
       {"sbtype=sb16", "sbbase=240", "irq=7", "dma=3", "oplmode=auto", "gus=false", "mpu401=none"}},
      {"Sound Blaster for effects only, the port of the effects' record",
       {M_NONE, x, x, x, x},
       {M_SB, 0x260, x, 5, 1},
       {"sbtype=sb16", "sbbase=260", "irq=5", "dma=1"}},
      {"Pro Audio Spectrum: its Sound Blaster side",
       {M_PAS, 0x220, x, x, x},
       {M_PAS, 0x220, x, 5, 1},
       {"sbtype=sbpro2", "sbbase=220"}},
      {"Sound Blaster, DMA 5: its 16-bit channel, the 8-bit one the emulator's",
       {M_SB, 0x220, x, x, x},
       {M_SB, 0x220, x, 5, 5},
       {"sbtype=sb16", "hdma=5"},
       {"dma="}},
      {"Pro Audio Spectrum, DMA 6: no 16-bit channel",
       {M_PAS, 0x220, x, x, x},
       {M_PAS, 0x220, x, 5, 6},
       {"sbtype=sbpro2"},
       {"dma=", "hdma="},
       {"the Sound Blaster Pro of dosbox 0.74 has no DMA channel 6: it stays on its own"}},
      {"AWE32: a Sound Blaster and its MIDI port",
       {M_SBAWE32, 0x220, 0x330, x, x},
       {M_SB, 0x220, x, 5, 1},
       {"sbtype=sb16", "mpu401=intelligent", "mididevice=alsa", "midiconfig=128:0"}},
      {"UltraSound",
       {M_GUS, 0x240, x, x, x},
       {M_GUS, 0x240, x, 11, 1},
       {"sbtype=none", "gus=true", "gusbase=240", "gusirq=11", "gusdma=1"}},
      {"UltraSound music beside a Sound Blaster: its own record",
       {M_GUS, 0x240, x, 11, 5},
       {M_SB, 0x220, x, 7, 1},
       {"sbtype=sb16", "sbbase=240", "irq=7", "dma=1", "gus=true", "gusirq=11", "gusdma=5"},
       {"gusbase"}},
      {"General MIDI",
       {M_GMIDI, 0x220, 0x330, x, x},
       {M_NONE, x, x, x, x},
       {"mpu401=intelligent", "sbtype=none", "mididevice=alsa", "midiconfig=128:0"}},
      {"Sound Canvas",
       {M_CANVAS, 0x220, 0x330, x, x},
       {M_NONE, x, x, x, x},
       {"mpu401=intelligent", "midiconfig=128:0"}},
      {"WaveBlaster, no MIDI port chosen: at 330",
       {M_WAVE, 0x220, x, x, x},
       {M_NONE, x, x, x, x},
       {"mpu401=intelligent", "midiconfig=128:0"},
       {},
       {}},
      {"Adlib: the FM chip alone",
       {M_ADLIB, 0x220, x, x, x},
       {M_NONE, x, x, x, x},
       {"sbtype=none", "oplmode=opl2", "mpu401=none"}},
      {"PC speaker", {M_NONE, 0x220, x, x, x}, {M_PC, x, x, x, x}, {"pcspeaker=true", "sbtype=none"}},
      {"a port the emulator has not",
       {M_SB, 0x210, x, x, x},
       {M_SB, 0x210, x, 5, 1},
       {"sbtype=sb16", "irq=5"},
       {"sbbase"},
       {"dosbox 0.74 has no Sound Blaster at port 210: it stays at its own"}},
      {"a MIDI port the emulator has not",
       {M_GMIDI, 0x220, 0x300, x, x},
       {M_NONE, x, x, x, x},
       {"mpu401=intelligent"},
       {},
       {"the MPU-401 of dosbox 0.74 is at port 330, not 300"}},
      {"an IRQ or DMA not set is the emulator's",
       {M_SB, 0x220, x, x, x},
       {M_SB, 0x220, x, x, x},
       {"sbbase=220"},
       {"irq=", "dma="}},
  };
  for (const SoundCase &c : cases) {
    newc.m = c.m;
    newc.d = c.d;
    // The controller is set as well because newc is shared by the tests of this program and would
    // otherwise hold whatever ran before.
    newc.control = C_KEY;
    // A synthesizer's port, 128:0, is offered in all rows, with or without a MIDI device. That
    // lets the "none" row prove that mididevice and midiconfig are written only when the machine
    // has an MPU-401.
    const dossession_t s = Session(DescribePC(newc, false, PC_ALONE), {nullptr, nullptr, nullptr, "128:0"});
    ExpectKeys(s.conf, c.want, c.absent, c.name);
    // The notes are compared as a whole list, so an extra remark fails a row just as a lost one
    // does.
    EXPECT_EQ(s.notes, c.notes) << c.name;
  }
}

// The sequencer's list of clients as the kernel gives it, older and newer.
const char *const kClients = "Client info\n"
                             "  cur  clients : 4\n"
                             "\n"
                             "Client   0 : \"System\" [Kernel]\n"
                             "  Port   0 : \"Timer\" (Rwe-)\n"
                             "  Port   1 : \"Announce\" (R-e-)\n"
                             "Client  14 : \"Midi Through\" [Kernel]\n"
                             "  Port   0 : \"Midi Through Port-0\" (RWe-)\n";

// A port that takes notes is not enough. The kernel's "Midi Through" is writable and still gives
// "", and aseqdump's 128:0 is passed over for TiMidity's 129:0, so the client has to be a
// synthesizer too.
TEST(SynthPort, TheFirstPortASynthesizerTakesNotesOn) {
  // The rows also hold lines that could mislead a parser: a "Connected From: 128:0" between two
  // ports, and a port name holding a quote and a bracket before its real flags. In that last row
  // port 0 is only readable (R-e-), so the answer is port 2 of client 130.
  const struct {
    const char *name;
    std::string clients, port;
  } cases[] = {
      {"fluidsynth",
       std::string(kClients) + "Client 128 : \"FLUID Synth (4242)\" [User]\n"
                               "  Port   0 : \"Synth input port (4242:0)\" (-We-)\n",
       "128:0"},
      {"TiMidity++ after another program",
       std::string(kClients) + "Client 128 : \"aseqdump\" [User]\n"
                               "  Port   0 : \"aseqdump\" (-We-)\n"
                               "Client 129 : \"TiMidity\" [User]\n"
                               "  Port   0 : \"TiMidity port 0\" (-We-)\n"
                               "    Connected From: 128:0\n"
                               "  Port   1 : \"TiMidity port 1\" (-We-)\n",
       "129:0"},
      {"a newer kernel's lines, a port that only sends first",
       std::string(kClients) + "Client 130 : \"FLUID Synth (77)\" [User UMP MIDI1]\n"
                               "  Port   0 : \"monitor \" (\" (R-e-) [Out]\n"
                               "  Port   2 : \"Synth input port (77:0)\" (-We-) [In]\n",
       "130:2"},
      {"no synthesizer, only the kernel's through port", kClients, ""},
      {"no sequencer", "", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(SynthPort(c.clients), c.port) << c.name;
}

TEST(DosboxSession, MidiWithNoSynthesizerSaysHowToGetOne) {
  dosmachine_t pc{};
  // A port other than zero is what puts the MPU-401 in the machine; the rest stays zero, so the
  // note can only come from the MIDI side.
  pc.mpuport = 0x330;
  const dossession_t s = Session(pc);
  ExpectKeys(s.conf, {"mpu401=intelligent"}, {"mididevice", "midiconfig"}, "no synthesizer");
  // Missing a synthesizer is no refusal: the MPU-401 is still configured, the two lines naming a
  // device are left out, and this one note is the only trace.
  EXPECT_EQ(s.notes, std::vector<std::string>{kNoSynth});
  EXPECT_TRUE(Session(dosmachine_t{}).notes.empty()) << "no MIDI device, nothing to say";
}

TEST(DescribePC, TheJoystickWhenTheControllerIsOne) {
  // Clears the sound cards that an earlier test may have left in the shared record; only the
  // controller varies below.
  newc = DMXINFO{};
  for (int16_t control : {C_KEY, C_MOUSE, C_JOYSTICK}) {
    newc.control = control;
    const std::string want = control == C_JOYSTICK ? "joysticktype=auto" : "joysticktype=none";
    ExpectKeys(Session(DescribePC(newc, false, PC_ALONE)).conf, {want}, {}, want);
  }
}

// One kind of game with the link settings of the environment, and the serial or IPX lines they
// must give.
struct LinkCase {
  const char *name;
  pcuse_t use;
  // The COM port the game uses, which picks the key: 2 gives a serial2 line. It is 0 where the
  // game uses none.
  int comport;
  // In order: where IPX goes, where the serial cable goes, and the port the modem answers on. Null
  // stands for a setting not made.
  doslinks_t links;
  std::vector<std::string> want, absent;
  std::string command; // the one before the program's, "" for none
  std::string error;
};

// The use of the PC decides which setting counts. The first row gives all three links to a game
// played alone and expects neither a serial nor an ipx line.
TEST(DescribePC, TheLinksOfEachMultiplayerGame) {
  const LinkCase cases[] = {
      {"the game alone", PC_ALONE, 0, {"serve", "listen", "2323"}, {}, {"serial", "ipx", "[serial]", "[ipx]"}, ""},
      {"serial cable, not said where", PC_CABLE, 2, {}, {}, {"serial", "[serial]"}, ""},
      {"serial, listening", PC_CABLE, 2, {nullptr, "listen", nullptr}, {"serial2=nullmodem"}, {"serial1"}, ""},
      {"serial, listening on a port",
       PC_CABLE,
       1,
       {nullptr, "listen:5000", nullptr},
       {"serial1=nullmodem port:5000"},
       {},
       ""},
      {"serial, to a host", PC_CABLE, 3, {nullptr, "10.0.0.2", nullptr}, {"serial3=nullmodem server:10.0.0.2"}, {}, ""},
      {"serial, to a host's port",
       PC_CABLE,
       4,
       {nullptr, "gorx-2.example:7000", nullptr},
       {"serial4=nullmodem server:gorx-2.example port:7000"},
       {},
       ""},
      {"serial, a real cable",
       PC_CABLE,
       1,
       {nullptr, "/dev/ttyUSB0", nullptr},
       {"serial1=directserial realport:ttyUSB0"},
       {},
       ""},
      {"modem, answering on the emulator's port", PC_MODEM, 3, {}, {"serial3=modem"}, {}, ""},
      {"modem, answering on a port",
       PC_MODEM,
       2,
       {nullptr, nullptr, "2323"},
       {"serial2=modem listenport:2323"},
       {},
       ""},
      {"IPX, not said where", PC_IPX, 0, {}, {"ipx=true"}, {"serial"}, ""},
      {"IPX, serving", PC_IPX, 0, {"serve", nullptr, nullptr}, {"ipx=true"}, {}, "ipxnet startserver"},
      {"IPX, serving a port", PC_IPX, 0, {"serve:3000", nullptr, nullptr}, {}, {}, "ipxnet startserver 3000"},
      {"IPX, to a server", PC_IPX, 0, {"10.1.1.1:3000", nullptr, nullptr}, {}, {}, "ipxnet connect 10.1.1.1 3000"},
  };
  newc = DMXINFO{};
  for (const LinkCase &c : cases) {
    const dossession_t s = Session(DescribePC(newc, false, c.use, c.comport), c.links);
    ExpectKeys(s.conf, c.want, c.absent, c.name);
    // The index below is size() - 4 in unsigned arithmetic, so a shorter list would wrap round to
    // a huge index. The assertion stops the test before that.
    ASSERT_GE(s.commands.size(), 5u) << c.name;
    // Counted from the end: exit, the program, cls, then this one. With no IPX command the
    // securemode line stands here and is read as none; with "serve:3000" it must be "ipxnet
    // startserver 3000 >NUL".
    const std::string before = s.commands[s.commands.size() - 4];
    EXPECT_EQ(before == "config -securemode >NUL" ? "" : before, c.command.empty() ? "" : c.command + " >NUL")
        << c.name;
  }
}

TEST(DescribePC, LinkSettingsThatAreNotAddressesAreRefused) {
  const struct {
    pcuse_t use;
    doslinks_t links;
    // Only the start of the message is compared, so the first row for a variable spells out more
    // of it and the later ones stop after "must be".
    const char *error;
  } cases[] = {
      {PC_CABLE, {nullptr, "listen:", nullptr}, "GORX_SERIAL must be listen[:PORT], HOST[:PORT] or a device"},
      {PC_CABLE, {nullptr, "listen:70000", nullptr}, "GORX_SERIAL must be"},
      {PC_CABLE, {nullptr, "host port:99", nullptr}, "GORX_SERIAL must be"},
      {PC_CABLE, {nullptr, "h;x", nullptr}, "GORX_SERIAL must be"},
      {PC_CABLE, {nullptr, "/etc/passwd", nullptr}, "GORX_SERIAL names no serial device under /dev"},
      {PC_CABLE, {nullptr, "/dev/tty S0", nullptr}, "GORX_SERIAL names no serial device under /dev"},
      {PC_MODEM, {nullptr, nullptr, "telnet"}, "GORX_MODEM_PORT must be a port number, 1 to 65535"},
      {PC_MODEM, {nullptr, nullptr, "0"}, "GORX_MODEM_PORT must be"},
      {PC_IPX, {"serve:", nullptr, nullptr}, "GORX_IPX must be serve[:PORT] or HOST[:PORT]"},
      {PC_IPX, {"10.1.1.1 5", nullptr, nullptr}, "GORX_IPX must be"},
  };
  newc = DMXINFO{};
  for (const auto &c : cases) {
    dossession_t s;
    // Called directly, not through Session, because the false it returns is half of what is
    // tested. The COM port is 1 for the IPX rows too, where it plays no part in the expected
    // error.
    EXPECT_FALSE(
        DosboxSession(Engine(DIALECT_074), DescribePC(newc, false, c.use, 1), c.links, kDrives, "X.EXE", kNoArgs, s))
        << c.error;
    EXPECT_EQ(s.error.rfind(c.error, 0), 0u) << s.error;
  }
}

// ---- the session's commands ----------------------------------------------------

// Silent up to the game, which starts on a cleared screen.
TEST(DosboxSession, TheDrivesThenTheProgramWithItsTailThenTheEnd) {
  // A machine with nothing in it and no CD-ROM: the game's directory is then drive c:, and the
  // player's drive_c is not mounted at all.
  dosmachine_t pc{};
  EXPECT_EQ(Session(pc).commands, (std::vector<std::string>{"@echo off", "mount c \"/games/gorx\" >NUL", "c:",
                                                            "config -securemode >NUL", "cls", "GORX2.EXE", "exit"}));
  // With the CD-ROM the drives change places: the game's directory becomes d:, mounted as a cdrom,
  // drive_c becomes c:, and the session moves to d: before the program starts.
  pc.cdrom = true;
  // The first argument is not passed on. The command takes the program's name from the separate
  // parameter, hence GORX2.EXE in capitals, and only what follows it becomes the tail.
  const char *const argv[] = {"gorx2.exe", "-warp", "3", "3", "-cdrom", nullptr};
  EXPECT_EQ(Session(pc, {}, argv).commands,
            (std::vector<std::string>{"@echo off", "mount c \"/home/p/drive_c\" >NUL",
                                      "mount d \"/games/gorx\" -t cdrom >NUL", "d:", "config -securemode >NUL", "cls",
                                      "GORX2.EXE -warp 3 3 -cdrom", "exit"}));
}

TEST(DosboxSession, TheTailIsTheArgumentsAsTheyAreOrNothing) {
  // The limit of 126 counts the blank before each argument. 125 characters and one blank make 126
  // and pass; one more x makes 127; "a" before it makes 1 + 1 + 1 + 125 = 128.
  const std::string longest(125, 'x'); // with its blank, as long as DOS allows
  // Either line or error is filled in a row, and an empty error means success. Percent signs are
  // doubled because the commands run as a batch file would, so "50%" is written "50%%"; an empty
  // argument still leaves its blank, as after -dial.
  const struct {
    std::vector<std::string> args;
    std::string line, error;
  } cases[] = {
      {{"comrig.exe ", "-skill", "3", "-com2"}, "GORX2.EXE -skill 3 -com2", ""},
      {{"comrig.exe ", "-dial", ""}, "GORX2.EXE -dial ", ""},
      {{"gorx2.exe", "50%", "%1"}, "GORX2.EXE 50%% %%1", ""},
      {{"gorx2.exe", longest}, "GORX2.EXE " + longest, ""},
      {{"gorx2.exe", longest + "x"},
       "",
       "the command line of GORX2.EXE is 127 characters long, and DOS passes at most 126"},
      {{"gorx2.exe", "a", longest}, "", "the command line of GORX2.EXE is 128 characters long"},
      {{"gorx2.exe", "a>b"}, "", "DOS cannot pass an argument holding <, >, | or a control character to GORX2.EXE"},
      {{"gorx2.exe", "x|y"}, "", "DOS cannot pass"},
      {{"gorx2.exe", "x\ry"}, "", "DOS cannot pass"},
  };
  for (const auto &c : cases) {
    // Holds pointers into the strings of the row, which outlive the call, so nothing is copied or
    // freed here.
    std::vector<const char *> argv;
    for (const std::string &a : c.args)
      argv.push_back(a.c_str());
    // The list carries no count, so the null is what ends it.
    argv.push_back(nullptr);
    dossession_t s;
    const bool made = DosboxSession(Engine(DIALECT_074), dosmachine_t{}, {}, kDrives, "GORX2.EXE", argv.data(), s);
    EXPECT_EQ(made, c.error.empty()) << c.line << s.error;
    // Success puts the program's line second from last, just before exit. On a refusal the
    // commands are not looked at, only the error.
    if (made)
      EXPECT_EQ(s.commands[s.commands.size() - 2], c.line);
    else
      EXPECT_EQ(s.error.rfind(c.error, 0), 0u) << s.error;
  }
}

// Where a directory reaches the emulator by its own name (no /proc), it is
// mounted as it is named, or refused.
TEST(DosboxSession, ADirectoryByItsOwnNameIsMountedAsNamedOrRefused) {
  // One slash and 237 letters make 238 characters, the longest name that is mounted; the next row
  // but one adds a single letter and is refused.
  const std::string longest = "/" + std::string(237, 'd'); // the emulator aborts on one more
  const struct {
    std::string dir, mount, error;
  } cases[] = {
      {"/games/GORX%20II", "mount c \"/games/GORX%%20II\" >NUL", ""},
      {"/games/100%gorx%x y", "mount c \"/games/100%%gorx%%x y\" >NUL", ""},
      {longest, "mount c \"" + longest + "\" >NUL", ""},
      {longest + "d", "", "the emulator cannot mount a directory whose name is over 238 characters long as c:"},
      {"/games/\"gorx\"", "",
       "the emulator cannot mount a directory whose name holds '\"' or a control character as c:"},
      {"/games/gorx\nexit", "", "the emulator cannot mount a directory whose name holds"},
  };
  for (const auto &c : cases) {
    dossession_t s;
    const bool made =
        DosboxSession(Engine(DIALECT_074), dosmachine_t{}, {}, {c.dir.c_str(), ""}, "GORX2.EXE", kNoArgs, s);
    EXPECT_EQ(made, c.error.empty()) << c.dir << ": " << s.error;
    // The mount is the second command, after "@echo off". Its name stands in quotes, which is why
    // a name holding a quote is refused, and its percent signs are doubled like those of the
    // arguments.
    if (made)
      EXPECT_EQ(s.commands.at(1), c.mount);
    else
      EXPECT_EQ(s.error.rfind(c.error, 0), 0u) << s.error;
  }
}

// ---- launches through the emulator ------------------------------------------------

TEST_F(Emulated, TheGameStartsInTheEmulatorOnTheSetupsMachine) {
  // The same device number for music and effects, with a port, IRQ and DMA unlike the 220, 5 and 1
  // used elsewhere, so the lines checked in the configuration can only have come from this file.
  WriteFile("default.cfg", "snd_musicdevice 3\nsnd_sfxdevice 3\nsnd_sbport 0x240\nsnd_sbirq 7\nsnd_sbdma 3\n");
  EXPECT_EQ(Play({"-x"}), End::Exec);
  EXPECT_EQ(hl.execPath, (dir / "emu").string());
  // The directory and the configuration handed open, by names of the
  // emulator's own process.
  const std::vector<std::string> &a = hl.execArgv;
  // Three arguments for the emulator and its configuration, one -noautoexec, then ten commands of
  // two arguments each: 3 + 1 + 20 = 24. It is an assertion because the fixed indices below rely
  // on it.
  ASSERT_EQ(a.size(), 24u) << testing::PrintToString(a);
  const std::regex handed("/proc/self/fd/[0-9]+");
  EXPECT_EQ(a[0], (dir / "emu").string());
  EXPECT_EQ(a[1], "-conf");
  EXPECT_TRUE(std::regex_match(a[2], handed)) << a[2];
  // The two mounts, a[7] and a[13], are compared with themselves here, since their descriptor
  // numbers differ from run to run. Their form is checked by the patterns further down.
  EXPECT_EQ(std::vector<std::string>(a.begin() + 3, a.end()),
            (std::vector<std::string>{"-noautoexec",
                                      "-c",
                                      "@echo off",
                                      "-c",
                                      a[7],
                                      "-c",
                                      "c:",
                                      "-c",
                                      "mount -u m >NUL",
                                      "-c",
                                      a[13],
                                      "-c",
                                      "config -securemode >NUL",
                                      "-c",
                                      "if exist gorx2.exe md m:\\STARTED",
                                      "-c",
                                      "cls",
                                      "-c",
                                      "gorx2.exe -x",
                                      "-c",
                                      "exit"}));
  EXPECT_TRUE(std::regex_match(a[7], std::regex("mount c \"/proc/self/fd/[0-9]+\" >NUL"))) << a[7];
  // The mark that the game started, in a directory of ours.
  EXPECT_TRUE(std::regex_match(a[13], std::regex("mount m \"/proc/self/fd/[0-9]+\" >NUL"))) << a[13];
  ExpectKeys(Conf(), {"[sblaster]", "sbtype=sb16", "sbbase=240", "irq=7", "dma=3"}, {}, "the file's card");
  // The mask leaves just the permission bits, which must be 0700: the owner may do everything, and
  // nobody else anything.
  EXPECT_EQ(fs::status(dir / "run/gorxsetup").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(dir / "run/gorxsetup")) << "the configuration is removed once open";
  EXPECT_TRUE(hl.errors.empty()) << hl.errors;
}

TEST_F(Emulated, TheGamesOwnConfigurationComesFirstCutDown) {
  WriteFile("default.cfg", "");
  // Two settings with different fates: cycles is the player's to choose and is kept, while
  // usescancodes is not and must be gone from the copy.
  WriteFile("DOSBox.CONF", "[cpu]\ncycles=max\n[sdl]\nusescancodes=false\n");
  EXPECT_EQ(Play(), End::Exec);
  ASSERT_EQ(hl.execConfs.size(), 1u);
  const std::string conf = Conf();
  // The heading of the setup's own part divides the file. What comes before it is the player's
  // part, and what comes after must win, since the emulator lets a later value replace an earlier
  // one.
  const size_t setups = conf.find("# The machine gorxsetup sets up");
  ASSERT_NE(setups, std::string::npos) << conf;
  // Compared to the letter, so it also shows that no [sdl] section is left and that all four
  // serial ports are turned off before the setup's part may turn one on.
  EXPECT_EQ(conf.substr(0, setups),
            "# What \"DOSBox.CONF\" of the game's directory may set.\n[cpu]\ncycles=max\n"
            "[serial]\nserial1=disabled\nserial2=disabled\nserial3=disabled\nserial4=disabled\n");
  // The keys by their place, whatever the game's says.
  ExpectKeys(conf.substr(setups), {"[sblaster]", "[sdl]", "usescancodes=true"}, {"cycles"}, "the setup's after it");
}

TEST_F(Emulated, MidiMusicGoesToTheSynthesizerThatRuns) {
  WriteFile("default.cfg", "snd_musicdevice 8\nsnd_mport 0x330\n");
  WriteFile("clients", std::string(kClients) + "Client 128 : \"FLUID Synth (4242)\" [User]\n"
                                               "  Port   0 : \"Synth input port (4242:0)\" (-We-)\n");
  EXPECT_EQ(Play(), End::Exec);
  ExpectKeys(Conf(), {"mpu401=intelligent", "mididevice=alsa", "midiconfig=128:0"}, {}, "fluidsynth runs");
  EXPECT_TRUE(hl.errors.empty()) << hl.errors;
  Fresh();
  // Without this file there is no list of clients, which is the case of a kernel without a
  // sequencer.
  fs::remove("clients");
  // The missing synthesizer is reported, but the game is still started.
  EXPECT_EQ(Play(), End::Exec);
  ExpectKeys(Conf(), {"mpu401=intelligent"}, {"mididevice", "midiconfig"}, "no sequencer");
  EXPECT_EQ(hl.errors, "gorxsetup: " + std::string(kNoSynth) + "\n");
}

TEST_F(Emulated, TheSerialGameLinksItsPort) {
  setenv("GORX_SERIAL", "listen:5000", 1);
  WriteFile("default.cfg", "");
  WriteFile("comrig.exe", "MZ");
  // Multiplayer, "Liaison sarie", COM2, Go.
  Press(Downs(5) + Keys{key::Enter} + Downs(2) + Keys{key::Enter} + Downs(7) + Keys{key::Enter, key::F10});
  EXPECT_EQ(Run(), End::Exec);
  ExpectKeys(Conf(), {"serial2=nullmodem port:5000"}, {"serial1"}, "COM2");
  // The program and its tail are one argument of the emulator, after a -c, so the whole line is
  // looked for as a single string.
  EXPECT_NE(std::find(hl.execArgv.begin(), hl.execArgv.end(), "comrig.exe -skill 3 -com2"), hl.execArgv.end());
}

TEST_F(Emulated, ARealCableIsASerialDeviceOrTheLaunchSaysWhy) {
  // A pseudo-terminal serves as the serial device, so no hardware is needed. O_NOCTTY keeps it
  // from becoming the test's controlling terminal.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  // Both calls return 0 on success and -1 on failure, so the combined value is 0 only if both
  // succeeded.
  ASSERT_EQ(grantpt(master) | unlockpt(master), 0);
  // Copied into a string at once, because ptsname returns a buffer that a later call may
  // overwrite.
  const std::string pty = ptsname(master);
  // Three different outcomes: a terminal that opens, a device that does not exist, and /dev/null,
  // which opens well enough but is no terminal.
  const struct {
    std::string device, errors;
  } cases[] = {
      {pty, ""},
      {"/dev/ttyS99",
       "\ngorxsetup: the serial device /dev/ttyS99 (GORX_SERIAL) cannot be opened: No such file or directory\n"},
      {"/dev/null", "\ngorxsetup: /dev/null (GORX_SERIAL) is not a serial device\n"},
  };
  int rows = 2; // to "Liaison sarie", where the chooser stays for the next run
  for (const auto &c : cases) {
    Fresh();
    setenv("GORX_SERIAL", c.device.c_str(), 1);
    WriteFile("default.cfg", "");
    WriteFile("comrig.exe", "MZ");
    Press(Downs(5) + Keys{key::Enter} + Downs(rows) + Keys{key::Enter, key::F10});
    rows = 0;
    EXPECT_EQ(Run(), c.errors.empty() ? End::Exec : End::Exit) << c.device;
    EXPECT_EQ(hl.errors, c.errors) << c.device;
    // Five characters, "/dev/", are cut off, as realport takes the name below it: "/dev/pts/3" is
    // expected as "pts/3".
    if (c.errors.empty())
      ExpectKeys(Conf(), {"serial1=directserial realport:" + pty.substr(5)}, {}, c.device);
    else
      EXPECT_EQ(status, 1) << c.device;
  }
  // Held open until the loop is over: with the master closed, the terminal it belongs to could no
  // longer be opened.
  close(master);
}

TEST_F(Emulated, ALaunchThatCannotStartSaysWhyAfterItsMessage) {
  // 130 letters and the blank before them make the 131 characters the last row's error names, over
  // the limit of 126.
  const std::string tooLong(130, 'a');
  const char *const message = "Problem EXECing GORX II!  Probably not in same directory!\n";
  const struct {
    const char *name;
    // Spoils one thing in the environment that the launch needs. It runs after default.cfg is
    // written and before the game is started.
    std::function<void()> setup;
    std::vector<std::string> args;
    std::string errors;
  } cases[] = {
      {"no emulator",
       [] {
         // Both ways to an emulator have to go: the one named in the variable and the one found
         // along PATH.
         unsetenv("GORX_DOSBOX");
         setenv("PATH", "/nonexistent", 1);
       },
       {},
       "gorxsetup: the DOS emulator is needed to start gorx2.exe: install the dosbox package, or name one in "
       "GORX_DOSBOX\n"},
      {"an emulator that does not start",
       [this] { setenv("GORX_DOSBOX", (dir / "missing-emu --fast").c_str(), 1); },
       {},
       "gorxsetup: could not start the DOS emulator \"" + (dir / "missing-emu").string() +
           "\": No such file or directory\n"},
      {"no display",
       [] { unsetenv("SDL_VIDEODRIVER"); },
       {},
       "gorxsetup: the DOS emulator needs a display to start gorx2.exe, and neither DISPLAY nor WAYLAND_DISPLAY is "
       "set\n"},
      {"a tail too long",
       [] {},
       {tooLong},
       "gorxsetup: the command line of gorx2.exe is 131 characters long, and DOS passes at most 126\n"},
  };
  // A copy, since the pointer from getenv may no longer be valid once setenv has changed the
  // variable.
  const std::string path = std::getenv("PATH");
  for (const auto &c : cases) {
    Fresh();
    WriteFile("default.cfg", "");
    c.setup();
    EXPECT_EQ(Play(c.args), End::Exit) << c.name;
    EXPECT_EQ(status, 1) << c.name;
    // The program's own message and the reason go to different streams and are compared apart; the
    // message is the same in all rows.
    EXPECT_EQ(hl.output, message) << c.name;
    EXPECT_EQ(hl.errors, c.errors) << c.name;
    // Everything a row may have changed is put back, or the next one would fail for the reason of
    // the row before it.
    setenv("PATH", path.c_str(), 1);
    setenv("GORX_DOSBOX", (dir / "emu").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("GORX_SEQ_CLIENTS", (dir / "clients").c_str(), 1); // none unless a test writes it
  }
}

TEST_F(Emulated, AWarpThatCannotStartEndsItsMessagesLineFirst) {
  WriteFile("default.cfg", "");
  unsetenv("SDL_VIDEODRIVER");
  hl.Keys({key::F1, key::Down, key::Down, key::Down, key::Enter});
  EXPECT_EQ(Run(), End::Exit);
  // This message ends without a line break, unlike the one of an ordinary launch, so the error has
  // to begin with one to stand on its own line.
  EXPECT_EQ(hl.output, "Problem EXECing GORX II for netplay. Need to be in same directory!");
  // Twelve characters: the line break and the eleven of "gorxsetup: ". The reason after it is left
  // to the test above.
  EXPECT_EQ(hl.errors.substr(0, 12), "\ngorxsetup: ");
}

TEST_F(Emulated, APlayersConfigurationThatCannotBeReadIsLeftOut) {
  const struct {
    const char *name;
    // Puts something that is not a readable file where the player's configuration would be. The
    // FIFO matters most: opening one for reading in the plain way waits for a writer, and the
    // launch would hang.
    std::function<void()> make;
    std::string note;
  } cases[] = {
      {"a FIFO", [] { mkfifo("dosbox.conf", 0600); },
       "gorxsetup: \"dosbox.conf\" left out: it is not a regular file\n"},
      {"a directory", [] { fs::create_directory("dosbox.conf"); },
       "gorxsetup: \"dosbox.conf\" left out: it is not a regular file\n"},
      {"a link to nothing", [] { fs::create_symlink("gone.conf", "dosbox.conf"); },
       "gorxsetup: \"dosbox.conf\" left out: it could not be read\n"},
  };
  for (const auto &c : cases) {
    Fresh();
    // Clears what the row before left, which may be a directory or a link; remove_all takes both,
    // and removes a link without following it.
    fs::remove_all("dosbox.conf");
    WriteFile("default.cfg", "");
    c.make();
    EXPECT_EQ(Play(), End::Exec) << c.name;
    EXPECT_EQ(hl.errors, c.note) << c.name;
    EXPECT_EQ(hl.execArgv.at(1), "-conf") << c.name;
    // The argument after the one configuration is already -noautoexec, so no second file was
    // handed to the emulator.
    EXPECT_EQ(hl.execArgv.at(3), "-noautoexec") << c.name;
  }
}

// A launch goes on where its usual directory is not one of ours: in a fresh
// one of its own.
TEST_F(Emulated, ALaunchGoesOnWhereItsDirectoryIsTaken) {
  // Collects the directories in /tmp that begin with this user's prefix, for user 1000
  // "gorxsetup-1000.".
  const auto fresh = [] {
    const std::string own = "gorxsetup-" + std::to_string(getuid()) + ".";
    std::set<fs::path> dirs;
    for (const auto &e : fs::directory_iterator("/tmp"))
      if (e.path().filename().string().rfind(own, 0) == 0)
        dirs.insert(e.path());
    return dirs;
  };
  // Taken before the launch, so directories left by other runs are not counted as made by this
  // one.
  const std::set<fs::path> before = fresh();
  // A plain file takes the name of the usual directory, so that directory can be neither used nor
  // made.
  WriteFile("run/gorxsetup", "");
  WriteFile("default.cfg", "");
  EXPECT_EQ(Play(), End::Exec);
  ExpectKeys(Conf(), {"[sblaster]"}, {}, "the setup's");
  EXPECT_TRUE(hl.errors.empty()) << hl.errors;
  std::vector<fs::path> made;
  for (const fs::path &d : fresh())
    if (!before.count(d))
      made.push_back(d);
  // Exactly one new directory, asserted because made[0] is used below.
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(fs::status(made[0]).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(made[0])) << "the configuration is removed once open";
  // The launch leaves its fresh directory behind, so the test removes it. This remove takes a
  // directory only when it is empty, as has just been checked.
  fs::remove(made[0]);
}

} // namespace
