// The emulators by their dialects: which engine a --version names, the
// keys each gets for each sound set-up, the command each is started with,
// what a sandboxed one needs, and the dialect asked once per program.
#include "kit/emulated_fixture.h"

#include <regex>
#include <tuple>
#include <sys/stat.h>

#include "dialogs/modem.h"
#include "kit/cases.h"
#include "platform/emulator/dosbox.h"
#include "platform/emulator/engine.h"
#include "platform/emulator/findengine.h"
#include "platform/emulator/sandbox.h"
#include "platform/emulator/synth.h"
#include "state/pc.h"

namespace {

namespace fs = std::filesystem;

// A comparable copy of what IdentifyEngine returns. `known` is kept apart from the dialect because
// text that fits no engine also comes back as DIALECT_074, so the dialect alone cannot tell a real
// 0.74 from a guess.
struct Id {
  dialect_t dialect;
  std::string version;
  bool known;
  bool operator==(const Id &o) const { return dialect == o.dialect && version == o.version && known == o.known; }
};
// GoogleTest finds a PrintTo by the namespace of its argument, so it has to stand in the same
// namespace as the type. Without it a failed case would show raw bytes.
void PrintTo(const Id &id, std::ostream *os) { *os << id.dialect << " \"" << id.version << "\" " << id.known; }

// The name may stand after other lines, and the version ends before a comma, a blank or a line
// break: "version 0.82.2 (3f2a1c0)" gives "0.82.2". A version such as "../../x" is dropped while
// the engine still counts as known, since the version becomes part of a file name when UserConf
// looks for the configuration.
TEST(IdentifyEngine, EachEngineByWhatItsVersionPrints) {
  Cases<std::string, Id>{
      {"Debian's dosbox",
       "\nDOSBox version 0.74-3, copyright 2002-2019 DOSBox Team.\n\nDOSBox is written by the DOSBox Team",
       {DIALECT_074, "0.74-3", true}},
      {"dosbox-staging",
       "dosbox-staging, version 0.82.2\n\nCopyright (C) 2020-2024  The DOSBox Staging Team\n",
       {DIALECT_STAGING, "0.82.2", true}},
      {"dosbox-staging with its build's hash",
       "dosbox-staging, version 0.82.2 (3f2a1c0)\n",
       {DIALECT_STAGING, "0.82.2", true}},
      {"DOSBox-X, on standard error",
       "\nDOSBox-X version 2025.12.01 SDL2, copyright 2011-2025 The DOSBox-X Team.\nDOSBox-X project maintainer",
       {DIALECT_X, "2025.12.01", true}},
      {"a Flatpak's words before it",
       "note: Flatpak\ndosbox-staging, version 0.82.2\n",
       {DIALECT_STAGING, "0.82.2", true}},
      {"a version no file name can hold", "DOSBox version ../../x, copyright", {DIALECT_074, "", true}},
      {"nothing said", "", {DIALECT_074, "", false}},
      {"another program", "usage: emu [options]\n", {DIALECT_074, "", false}},
  }
      .Run([](const std::string &text) {
        const engineid_t id = IdentifyEngine(text);
        return Id{id.dialect, id.version, id.known};
      });
}

// A refused word shows as -1. `d` starts without a value and is read only after DialectNamed has
// returned true. The match is exact: neither "X" nor a version number like "0.82" names a dialect.
TEST(DialectNamed, TheSettingsWords) {
  Cases<const char *, int>{{"0.74", "0.74", DIALECT_074}, {"staging", "staging", DIALECT_STAGING},
                           {"x", "x", DIALECT_X},         {"case counts", "X", -1},
                           {"a version", "0.82", -1},     {"empty", "", -1}}
      .Run([](const char *word) {
        dialect_t d;
        return DialectNamed(word, d) ? static_cast<int>(d) : -1;
      });
}

// ---- each dialect's keys for each sound set-up ------------------------------------

// The lines of `conf` that set one of `keys` or open a section of that
// name, in order.
std::vector<std::string> Picked(const std::string &conf, const std::vector<std::string> &keys) {
  // The outer loop runs over the lines, so the result keeps the order of the configuration and not
  // that of `keys`. The "=" is part of the comparison: "gus" picks "[gus]" and "gus=true" but
  // leaves "gusbase=260" to its own entry, and "dma" does not pick "hdma=5".
  std::vector<std::string> picked;
  for (const std::string &l : Lines(conf))
    for (const std::string &k : keys)
      if (l.rfind(k + "=", 0) == 0 || l == "[" + k + "]")
        picked.push_back(l);
  return picked;
}

// A key missing from this list goes unseen by the sound test, whatever DosboxSession writes for
// it, so a new sound key has to be added here as well. "gus" and "fluidsynth" also pick the
// section headings of those names.
const std::vector<std::string> kSoundKeys = {
    "usescancodes", "sbtype", "sbbase",  "irq",        "dma",        "hdma",       "oplmode",   "gus",
    "gusbase",      "mpu401", "mpubase", "mididevice", "midiconfig", "fluidsynth", "soundfont", "pcspeaker"};

// The input of one sound case: the music and effects cards as the set-up holds them, and the
// engine they are to be written for.
struct SoundSetUp {
  DMXINFO sound;
  dialect_t dialect;
};
void PrintTo(const SoundSetUp &s, std::ostream *os) {
  *os << "music " << s.sound.m.card << " effects " << s.sound.d.card << " on dialect " << s.dialect;
}
// Both vectors are compared whole. A case with empty notes therefore also demands that the engine
// could take every setting without a remark.
struct Got {
  std::vector<std::string> lines, notes;
  bool operator==(const Got &o) const { return lines == o.lines && notes == o.notes; }
};
void PrintTo(const Got &g, std::ostream *os) {
  *os << testing::PrintToString(g.lines) << " notes " << testing::PrintToString(g.notes);
}

// Stands for a value the card does not have. After the card's kind the cases give its port, its
// MIDI port, its IRQ and its DMA channel: {M_SB, 0x300, x, 7, 1} has port 300, no MIDI port, IRQ 7
// and DMA 1.
constexpr int16_t x = -1;
const DMXCARD kNone{M_NONE, x, x, x, x};
// The argument list holds the program's own name and ends with a null pointer, like an argv; the
// game gets no options from it.
const char *const kNoArgs[] = {"gorx2.exe", nullptr};

// The same card is written differently by engine, and what an engine lacks is left out of its
// configuration and told in a note. Ports are written in hexadecimal without a prefix: 0x240
// becomes "sbbase=240". For a Sound Blaster 16 a low DMA channel goes to "dma" and a high one to
// "hdma", so DMA 1 gives "dma=1" and DMA 5 gives "hdma=5".
TEST(DosboxSession, EachDialectGetsEachSoundSetUpInItsOwnKeys) {
  const std::string pro = "the Sound Blaster Pro of ";
  // Two cases traced: a Sound Blaster at 0x300 for DOSBox-X keeps "irq=7" and "dma=1", but
  // "sbbase" is missing and a note says why. A Pro Audio Spectrum on DMA 6 for staging becomes
  // "sbtype=sbpro2" with its port and IRQ, while the DMA line is missing and noted.
  Cases<SoundSetUp, Got>{
      {"Sound Blaster 16 on DMA 5, 0.74",
       {{C_KEY, {M_SB, 0x240, x, x, x}, {M_SB, 0x240, x, 5, 5}, 8}, DIALECT_074},
       {{"usescancodes=true", "sbtype=sb16", "sbbase=240", "irq=5", "hdma=5", "oplmode=auto", "[gus]", "gus=false",
         "mpu401=none", "pcspeaker=false"},
        {}}},
      {"Sound Blaster 16 on DMA 5, staging: keys by place on its own, the speaker off by its word",
       {{C_KEY, {M_SB, 0x240, x, x, x}, {M_SB, 0x240, x, 5, 5}, 8}, DIALECT_STAGING},
       {{"sbtype=sb16", "sbbase=240", "irq=5", "hdma=5", "oplmode=auto", "[gus]", "gus=false", "mpu401=none",
         "pcspeaker=none"},
        {}}},
      {"Sound Blaster 16 on DMA 5, X",
       {{C_KEY, {M_SB, 0x240, x, x, x}, {M_SB, 0x240, x, 5, 5}, 8}, DIALECT_X},
       {{"usescancodes=true", "sbtype=sb16", "sbbase=240", "irq=5", "hdma=5", "oplmode=auto", "[gus]", "gus=false",
         "mpu401=none", "pcspeaker=false"},
        {}}},
      {"the PC speaker, staging",
       {{C_KEY, kNone, {M_PC, x, x, x, x}, 8}, DIALECT_STAGING},
       {{"sbtype=none", "oplmode=none", "[gus]", "gus=false", "mpu401=none", "pcspeaker=impulse"}, {}}},
      {"Sound Blaster at 300: X has no such port",
       {{C_KEY, {M_SB, 0x300, x, x, x}, {M_SB, 0x300, x, 7, 1}, 8}, DIALECT_X},
       {{"usescancodes=true", "sbtype=sb16", "irq=7", "dma=1", "oplmode=auto", "[gus]", "gus=false", "mpu401=none",
         "pcspeaker=false"},
        {"DOSBox-X has no Sound Blaster at port 300: it stays at its own"}}},
      {"Pro Audio Spectrum on DMA 6, staging",
       {{C_KEY, {M_PAS, 0x220, x, x, x}, {M_PAS, 0x220, x, 5, 6}, 8}, DIALECT_STAGING},
       {{"sbtype=sbpro2", "sbbase=220", "irq=5", "oplmode=auto", "[gus]", "gus=false", "mpu401=none", "pcspeaker=none"},
        {pro + "dosbox-staging has no DMA channel 6: it stays on its own"}}},
      {"UltraSound at 260: 0.74 has it",
       {{C_KEY, {M_GUS, 0x260, x, x, x}, {M_GUS, 0x260, x, 11, 1}, 8}, DIALECT_074},
       {{"usescancodes=true", "sbtype=none", "oplmode=none", "[gus]", "gus=true", "gusbase=260", "mpu401=none",
         "pcspeaker=false"},
        {}}},
      {"UltraSound at 280: staging has it not",
       {{C_KEY, {M_GUS, 0x280, x, x, x}, {M_GUS, 0x280, x, 11, 1}, 8}, DIALECT_STAGING},
       {{"sbtype=none", "oplmode=none", "[gus]", "gus=true", "mpu401=none", "pcspeaker=none"},
        {"dosbox-staging has no UltraSound at port 280: it stays at its own"}}},
      {"UltraSound at 250: X has it",
       {{C_KEY, {M_GUS, 0x250, x, x, x}, {M_GUS, 0x250, x, 11, 1}, 8}, DIALECT_X},
       {{"usescancodes=true", "sbtype=none", "oplmode=none", "[gus]", "gus=true", "gusbase=250", "mpu401=none",
         "pcspeaker=false"},
        {}}},
      {"General MIDI, 0.74: to the synthesizer that runs",
       {{C_KEY, {M_GMIDI, 0x220, 0x330, x, x}, kNone, 8}, DIALECT_074},
       {{"usescancodes=true", "sbtype=none", "oplmode=none", "[gus]", "gus=false", "mpu401=intelligent",
         "mididevice=alsa", "midiconfig=128:0", "pcspeaker=false"},
        {}}},
      {"General MIDI, staging: its FluidSynth with the SoundFont",
       {{C_KEY, {M_GMIDI, 0x220, 0x330, x, x}, kNone, 8}, DIALECT_STAGING},
       {{"sbtype=none", "oplmode=none", "[gus]", "gus=false", "mpu401=intelligent", "mididevice=fluidsynth",
         "[fluidsynth]", "soundfont=/sf/GM.sf2", "pcspeaker=none"},
        {}}},
      {"Sound Canvas at 300, X: its synthesizer inside, its MPU-401 moved",
       {{C_KEY, {M_CANVAS, 0x220, 0x300, x, x}, kNone, 8}, DIALECT_X},
       {{"usescancodes=true", "sbtype=none", "oplmode=none", "[gus]", "gus=false", "mpu401=intelligent", "mpubase=300",
         "mididevice=synth", "midiconfig=/sf/GM.sf2", "pcspeaker=false"},
        {}}},
      {"Sound Blaster on IRQ 2, 0.74: as set",
       {{C_KEY, {M_SB, 0x220, x, x, x}, {M_SB, 0x220, x, 2, 1}, 8}, DIALECT_074},
       {{"usescancodes=true", "sbtype=sb16", "sbbase=220", "irq=2", "dma=1", "oplmode=auto", "[gus]", "gus=false",
         "mpu401=none", "pcspeaker=false"},
        {}}},
      {"Sound Blaster on IRQ 2, staging and X: the AT's IRQ 9, which reaches IRQ 2's vector",
       {{C_KEY, {M_SB, 0x220, x, x, x}, {M_SB, 0x220, x, 2, 1}, 8}, DIALECT_STAGING},
       {{"sbtype=sb16", "sbbase=220", "irq=9", "dma=1", "oplmode=auto", "[gus]", "gus=false", "mpu401=none",
         "pcspeaker=none"},
        {}}},
      {"WaveBlaster at 300, staging: its MPU-401 stays",
       {{C_KEY, {M_WAVE, 0x220, 0x300, x, x}, kNone, 8}, DIALECT_STAGING},
       {{"sbtype=none", "oplmode=none", "[gus]", "gus=false", "mpu401=intelligent", "mididevice=fluidsynth",
         "[fluidsynth]", "soundfont=/sf/GM.sf2", "pcspeaker=none"},
        {"the MPU-401 of dosbox-staging is at port 330, not 300"}}},
  }
      .Run([](const SoundSetUp &s) {
        // `newc` is shared by the whole program, so it is set anew for every case; otherwise a
        // case would see the cards of the one before.
        newc = s.sound;
        dossession_t session;
        // Each engine is offered both the synthesizer's port "128:0" and the SoundFont. The
        // dialect chooses: 0.74 writes "midiconfig=128:0", staging "soundfont=/sf/GM.sf2" and
        // DOSBox-X "midiconfig=/sf/GM.sf2".
        DosboxSession(Engine(s.dialect), DescribePC(newc, false, PC_ALONE),
                      {nullptr, nullptr, nullptr, "128:0", "/sf/GM.sf2"}, {"/games/gorx", "", nullptr}, "GORX2.EXE",
                      kNoArgs, session);
        // Lines outside kSoundKeys are dropped here, so other parts of the configuration can
        // change without touching these cases.
        return Got{Picked(session.conf, kSoundKeys), session.notes};
      });
}

// Here the SoundFont is an empty string. The two engines with a synthesizer of their own then get
// neither "mididevice" nor "midiconfig", although a port "128:0" is at hand. 0.74 is not in the
// loop because it sends General MIDI to that port and needs no SoundFont.
TEST(DosboxSession, NoSoundFontForASynthesizerInsideSaysHowToGetOne) {
  newc = {C_KEY, {M_GMIDI, 0x220, 0x330, x, x}, kNone, 8};
  for (dialect_t d : {DIALECT_STAGING, DIALECT_X}) {
    dossession_t s;
    DosboxSession(Engine(d), DescribePC(newc, false, PC_ALONE), {nullptr, nullptr, nullptr, "128:0", ""},
                  {"/games/gorx", "", nullptr}, "GORX2.EXE", kNoArgs, s);
    // Comparing the whole vector also proves that the note comes once and alone.
    EXPECT_EQ(s.notes, std::vector<std::string>{kNoSoundFont}) << Engine(d).name;
    EXPECT_EQ(Picked(s.conf, {"mididevice", "midiconfig"}), std::vector<std::string>{}) << Engine(d).name;
  }
}

// The phone book file of a modem game: named in [serial] where the engine
// reads one, left out where it has none (there the driver is handed the
// address itself).
TEST(DosboxSession, EachDialectNamesThePhoneBookInItsOwnKey) {
  // "[serial]" is expected twice for staging and DOSBox-X: the section is opened again for the
  // phone book's line after the one for the port. 0.74 has the first alone, and no note of the
  // path reaches its configuration.
  Cases<dialect_t, std::vector<std::string>>{
      {"0.74", DIALECT_074, {"[serial]", "serial2=modem listenport:2323"}},
      {"staging",
       DIALECT_STAGING,
       {"[serial]", "serial2=modem listenport:2323", "[serial]", "phonebookfile=/run/g/phonebook-7.txt"}},
      {"X",
       DIALECT_X,
       {"[serial]", "serial2=modem listenport:2323", "[serial]", "phonebookfile=/run/g/phonebook-7.txt"}},
  }
      .Run([](dialect_t d) {
        newc = {C_KEY, kNone, kNone, 8};
        dossession_t s;
        // The 2 given to DescribePC is the COM port and comes out as "serial2"; "2323" in the
        // settings becomes "listenport:2323". The result is checked too, since a phone book an
        // engine cannot use must not keep the session from being made.
        EXPECT_TRUE(DosboxSession(Engine(d), DescribePC(newc, false, PC_MODEM, 2),
                                  {nullptr, nullptr, "2323", nullptr, nullptr, "/run/g/phonebook-7.txt"},
                                  {"/games/gorx", "", nullptr}, "COMRIG.EXE", kNoArgs, s));
        return Picked(s.conf, {"serial", "serial2", "phonebookfile"});
      });
}

// The cable and the network are separate sessions, as a PC is described with one link at a time.
// Their picked lines are joined into one list, cable first, so a single row shows all the words of
// an engine. The device "/dev/ttyS0" is written without its directory, as "realport:ttyS0".
TEST(DosboxSession, EachDialectGetsTheLinksInItsOwnWords) {
  Cases<dialect_t, std::vector<std::string>>{
      {"0.74", DIALECT_074, {"joysticktype=none", "serial2=directserial realport:ttyS0", "[ipx]", "ipx=true"}},
      {"staging", DIALECT_STAGING, {"joysticktype=disabled", "serial2=direct realport:ttyS0", "[ipx]", "ipx=true"}},
      {"X", DIALECT_X, {"joysticktype=none", "serial2=directserial realport:ttyS0", "[ipx]", "ipx=true"}},
  }
      .Run([](dialect_t d) {
        newc = {C_KEY, kNone, kNone, 8};
        dossession_t cable, ipx;
        DosboxSession(Engine(d), DescribePC(newc, false, PC_CABLE, 2),
                      {nullptr, "/dev/ttyS0", nullptr, nullptr, nullptr}, {"/games/gorx", "", nullptr}, "COMRIG.EXE",
                      kNoArgs, cable);
        // The network needs nothing from the settings, so they are left empty here.
        DosboxSession(Engine(d), DescribePC(newc, false, PC_IPX), {}, {"/games/gorx", "", nullptr}, "NETRIG.EXE",
                      kNoArgs, ipx);
        std::vector<std::string> lines = Picked(cable.conf, {"joysticktype", "serial2"});
        for (const std::string &l : Picked(ipx.conf, {"ipx"}))
          lines.push_back(l);
        return lines;
      });
}

// The side that waits for the other machine takes its call from another
// host; DOSBox-X's takes localhost's alone unless told.
TEST(DosboxSession, AListeningNullModemTakesACallFromAnotherMachine) {
  // The field that names a serial device for a cable also takes "listen:5000", which makes the
  // port a null modem waiting on port 5000. COM 1 shows as "serial1".
  Cases<dialect_t, std::vector<std::string>>{
      {"0.74", DIALECT_074, {"serial1=nullmodem port:5000"}},
      {"staging", DIALECT_STAGING, {"serial1=nullmodem port:5000"}},
      {"X", DIALECT_X, {"serial1=nullmodem port:5000 nonlocal:1"}},
  }
      .Run([](dialect_t d) {
        newc = {C_KEY, kNone, kNone, 8};
        dossession_t s;
        DosboxSession(Engine(d), DescribePC(newc, false, PC_CABLE, 1),
                      {nullptr, "listen:5000", nullptr, nullptr, nullptr}, {"/games/gorx", "", nullptr}, "COMRIG.EXE",
                      kNoArgs, s);
        return Picked(s.conf, {"serial1"});
      });
}

// ---- what a sandboxed emulator needs -------------------------------------------------

struct Plan {
  // The command as the user gave it, split into words.
  std::vector<std::string> words;
  // Null leaves it to the words themselves, where "flatpak run" means a sandbox. With "1" or "yes"
  // any other command counts as one too.
  const char *forced;
  // The directories the emulator has to reach. An empty name is passed over, as the first Flatpak
  // case shows.
  std::vector<std::string> dirs;
};
void PrintTo(const Plan &p, std::ostream *os) { *os << testing::PrintToString(p.words); }
// The verdict and the words are compared together, because a command that cannot be given its
// directories is still a sandboxed one: such a case expects true along with the reason.
struct Planned {
  bool sandboxed;
  std::vector<std::string> words; // as started, or why not
  bool operator==(const Planned &o) const { return sandboxed == o.sandboxed && words == o.words; }
};
void PrintTo(const Planned &p, std::ostream *os) { *os << p.sandboxed << " " << testing::PrintToString(p.words); }

// The "--filesystem" options go straight after "run", before options already there, because
// flatpak hands whatever follows the application's name to the application. A ':' in a directory's
// name is refused since flatpak reads it as the start of a mode such as ":ro". A wrapper takes no
// such options, so for it a directory either lies under the home or is refused.
TEST(Sandbox, WhatEachEmulatorIsShown) {
  const std::vector<std::string> flatpak = {"/usr/bin/flatpak", "run", "io.github.dosbox-staging"};
  Cases<Plan, Planned>{
      {"an emulator of the system's",
       {{"/usr/bin/dosbox"}, nullptr, {"/srv/games/gorx"}},
       {false, {"/usr/bin/dosbox"}}},
      {"a Flatpak: each directory by --filesystem, before its application",
       {flatpak, nullptr, {"/srv/games/gorx", "", "/home/p/.local/state/gorxsetup"}},
       {true,
        {"/usr/bin/flatpak", "run", "--filesystem=/srv/games/gorx", "--filesystem=/home/p/.local/state/gorxsetup",
         "io.github.dosbox-staging"}}},
      {"a Flatpak with options of its own",
       {{"flatpak", "run", "--branch=stable", "com.dosbox_x.DOSBox-X"}, nullptr, {"/home/p/gorx"}},
       {true, {"flatpak", "run", "--filesystem=/home/p/gorx", "--branch=stable", "com.dosbox_x.DOSBox-X"}}},
      {"a Flatpak cannot be shown a name with ':'",
       {flatpak, nullptr, {"/srv/a:b"}},
       {true, {"a Flatpak cannot be shown a directory whose name holds ':': /srv/a:b"}}},
      {"flatpak without run is no sandbox of ours",
       {{"flatpak", "list"}, nullptr, {"/srv/g"}},
       {false, {"flatpak", "list"}}},
      {"a wrapper said to be a sandbox: the home is shown as it is",
       {{"/home/p/bin/boxed-dosbox"}, "1", {"/home/p/games/gorx", "/home/p/.local/state/gorxsetup"}},
       {true, {"/home/p/bin/boxed-dosbox"}}},
      {"a wrapper's sandbox: a directory outside the home cannot be shown",
       {{"/home/p/bin/boxed-dosbox"}, "yes", {"/srv/games/gorx"}},
       {true, {"the sandboxed DOS emulator sees only the home, and /srv/games/gorx is outside it"}}},
      {"the home's neighbour is outside it",
       {{"boxed"}, "1", {"/home/pa/gorx"}},
       {true, {"the sandboxed DOS emulator sees only the home, and /home/pa/gorx is outside it"}}},
  }
      .Run([](const Plan &p) {
        const sandboxplan_t plan = PlanSandbox(p.words, p.forced);
        // ShowToSandbox edits the words in place, so it works on a copy and the case's own input
        // stays as it was.
        std::vector<std::string> words = p.words;
        std::string why;
        // The home is given with a slash at its end. "/home/pa/gorx" begins with "/home/p" as text
        // yet lies outside, so the comparison has to respect the end of a directory's name.
        if (!ShowToSandbox(plan, p.dirs, "/home/p/", words, &why))
          words = {why};
        return Planned{plan.sandboxed, words};
      });
}

// A Flatpak has a /usr of its own and finds the host's under /run/host, once
// "--filesystem=host-os:ro" is among its options. The path that comes back is therefore the one to
// write into the configuration, not the one passed in.
TEST(Sandbox, AFlatpakSeesTheSystemsSoundFontUnderRunHost) {
  const sandboxplan_t plan = PlanSandbox({"flatpak", "run", "io.github.dosbox-staging"}, nullptr);
  // The same words go through both calls below, so the second call meets the option the first one
  // added and must not add it again.
  std::vector<std::string> words = {"flatpak", "run", "io.github.dosbox-staging"};
  EXPECT_EQ(ShowSystemFile(plan, "/usr/share/sounds/sf2/FluidR3_GM.sf2", words),
            "/run/host/usr/share/sounds/sf2/FluidR3_GM.sf2");
  EXPECT_EQ(ShowSystemFile(plan, "/usr/share/soundfonts/default.sf2", words),
            "/run/host/usr/share/soundfonts/default.sf2");
  EXPECT_EQ(words, (std::vector<std::string>{"flatpak", "run", "--filesystem=host-os:ro", "io.github.dosbox-staging"}))
      << "shown once";
  EXPECT_EQ(ShowSystemFile(plan, "/home/p/sf/gm.sf2", words), "/home/p/sf/gm.sf2");
  // A wrapper's sandbox has no such option: the path comes back unchanged and so do the words.
  std::vector<std::string> boxed = {"boxed"};
  EXPECT_EQ(ShowSystemFile(PlanSandbox(boxed, "1"), "/usr/share/x.sf2", boxed), "/usr/share/x.sf2");
  EXPECT_EQ(boxed, std::vector<std::string>{"boxed"});
}

// For a Flatpak the configuration home is made from the home and the application's name, and the
// caller's "/home/p/.config" is not used. A wrapper keeps the directory it is given.
TEST(Sandbox, AFlatpaksOwnConfigurationHome) {
  const sandboxplan_t plan = PlanSandbox({"flatpak", "run", "io.github.dosbox-staging"}, nullptr);
  EXPECT_EQ(SandboxConfigHome(plan, "/home/p", "/home/p/.config"), "/home/p/.var/app/io.github.dosbox-staging/config");
  EXPECT_EQ(SandboxConfigHome(PlanSandbox({"boxed"}, "1"), "/home/p", "/home/p/cfg"), "/home/p/cfg");
  // Without a state directory set, the default under the home is taken.
  EXPECT_EQ(SandboxStateDir(nullptr, "/home/p"), "/home/p/.local/state");
  EXPECT_EQ(SandboxStateDir("/home/p/st", "/home/p"), "/home/p/st");
  // A relative path is ignored, and with no home to fall back on the answer is an empty string.
  EXPECT_EQ(SandboxStateDir("relative", nullptr), "");
}

// ---- each engine's own user configuration ------------------------------------------------

TEST(UserConf, WhereEachEngineKeepsItsOwn) {
  // mkdtemp writes the name it made over the X's, so this must be an array of its own and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/gorxuser.XXXXXX";
  const fs::path home = mkdtemp(tmpl);
  // The files are chosen so that there is something to prefer and something to miss: under cfg
  // DOSBox-X has both its plain and its versioned file, under .config just the versioned one, and
  // staging has none under .config.
  for (const char *f :
       {".dosbox/dosbox-0.74-3.conf", "cfg/dosbox/dosbox-staging.conf", ".config/dosbox-x/dosbox-x-2025.12.01.conf",
        "cfg/dosbox-x/dosbox-x.conf", "cfg/dosbox-x/dosbox-x-2025.12.01.conf"}) {
    fs::create_directories((home / f).parent_path());
    std::ofstream(home / f) << "[cpu]\ncycles=max\n";
  }
  const std::string h = home.string(), cfg = h + "/cfg";
  // The input is the dialect, the version and whether XDG_CONFIG_HOME is set. The version matters
  // for 0.74, whose file name contains it: "0.74-3" finds its file, "0.74-2" does not.
  Cases<std::tuple<dialect_t, const char *, bool>, std::string>{
      {"0.74 by its version, in the home", {DIALECT_074, "0.74-3", true}, h + "/.dosbox/dosbox-0.74-3.conf"},
      {"0.74 of another version has none", {DIALECT_074, "0.74-2", true}, ""},
      {"0.74 of no known version has none", {DIALECT_074, "", true}, ""},
      {"staging under XDG_CONFIG_HOME", {DIALECT_STAGING, "0.82.2", true}, cfg + "/dosbox/dosbox-staging.conf"},
      {"staging under ~/.config: none there", {DIALECT_STAGING, "0.82.2", false}, ""},
      {"X: dosbox-x.conf first", {DIALECT_X, "2025.12.01", true}, cfg + "/dosbox-x/dosbox-x.conf"},
      {"X: its version's under ~/.config",
       {DIALECT_X, "2025.12.01", false},
       h + "/.config/dosbox-x/dosbox-x-2025.12.01.conf"},
  }
      .Run([&](const std::tuple<dialect_t, const char *, bool> &in) {
        return UserConf(Engine(std::get<0>(in)), std::get<1>(in), h.c_str(), std::get<2>(in) ? cfg.c_str() : nullptr);
      });
  // The files have to be there while the cases run, so the directory is removed after them.
  fs::remove_all(home);
}

} // namespace

// ---- the start on each engine ---------------------------------------------------------

// The game started through a stand-in for each engine, which says the
// version it is given and counts how often it is asked.
class Engines : public Scenario {
protected:
  // The user's own environment must not decide a result: the variables that lead to directories
  // point into the test's directory, and those that would choose a link, a dialect, a sandbox or a
  // display are cleared.
  void SetUp() override {
    Scenario::SetUp();
    // The runtime directory has to exist beforehand and, by the XDG rules, be open to its owner
    // alone.
    mkdir((dir / "run").c_str(), 0700);
    const char *h = std::getenv("HOME");
    // Copied into a string at once, since the pointer from getenv may no longer hold the old value
    // after the setenv below.
    home = h ? h : "";
    setenv("HOME", (dir / "home").c_str(), 1); // no user configuration of the engines
    setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    setenv("GORX_DOSBOX", (dir / "emu").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "GORX_IPX", "GORX_SERIAL", "GORX_MODEM_PORT",
                             "GORX_DOSBOX_DIALECT", "GORX_DOSBOX_SANDBOX", "XDG_CONFIG_HOME"})
      unsetenv(name);
    WriteFile("gorx2.exe", "MZ\x90");
    WriteFile("default.cfg", "");
  }
  // GORX_DOSBOX_SANDBOX is cleared here although SetUp does not set it, because a test of this
  // fixture does. HOME is put back rather than cleared.
  void TearDown() override {
    for (const char *name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_STATE_HOME", "GORX_DOSBOX", "SDL_VIDEODRIVER",
                             "GORX_DOSBOX_SANDBOX"})
      unsetenv(name);
    setenv("HOME", home.c_str(), 1);
    Scenario::TearDown();
  }
  std::string home;
  // Writes a shell script that adds a line to "asked" whenever it runs and then prints `says`. The
  // text becomes printf's format inside single quotes: "\\n" in the C++ source reaches printf as
  // \n and comes out as a line break, and a text with a quote or a percent sign would not come out
  // as written.
  void Emulator(const std::string &says) {
    WriteFile("emu", "#!/bin/sh\necho asked >> \"" + (dir / "asked").string() + "\"\nprintf '" + says + "'\n");
    fs::permissions(dir / "emu", fs::perms::owner_all);
  }
  // Counts runs of the script. The start of the game is recorded in `hl` and does not run it, so
  // the count is that of the questions for the version.
  int Asked() { return static_cast<int>(Lines(ReadFile("asked")).size()); }
  // Starts the game from the main menu with a clean state and an empty configuration. The four
  // steps down rely on the order of the menu's entries; the files of the emulator and the cache
  // stay, which lets a second call show what was remembered.
  End Play() {
    Fresh();
    WriteFile("default.cfg", "");
    hl.Keys({key::Down, key::Down, key::Down, key::Down, key::Enter});
    return Run();
  }
  // The options before the first DOS command.
  std::vector<std::string> Options() const {
    // The first word is the emulator itself and is skipped. A start must have been recorded before
    // this is called, as an empty list has no first word to skip.
    std::vector<std::string> a(hl.execArgv.begin() + 1, hl.execArgv.end());
    const auto c = std::find(a.begin(), a.end(), "-c");
    return std::vector<std::string>(a.begin(), c);
  }
};

TEST_F(Engines, EachStartsWithItsOwnOptionsAndKeys) {
  // The configuration is handed over as an open descriptor whose number can differ from run to
  // run, so the number is replaced by N before comparing.
  const std::string fd = "/proc/self/fd/N";
  const struct {
    const char *says;
    std::vector<std::string> options;
    const char *keys; // a line of its configuration
  } cases[] = {
      {"DOSBox version 0.74-3, copyright", {"-conf", fd, "-noautoexec"}, "usescancodes=true"},
      {"dosbox-staging, version 0.82.2\\n",
       {"--noprimaryconf", "--nolocalconf", "--exit", "--conf", fd, "--noautoexec"},
       "pcspeaker=none"},
      {"DOSBox-X version 2025.12.01 SDL2, copyright", {"-fastlaunch", "-conf", fd, "-noautoexec"}, "usescancodes=true"},
  };
  for (const auto &c : cases) {
    Emulator(c.says);
    EXPECT_EQ(Play(), End::Exec) << c.says;
    std::vector<std::string> options = Options();
    for (std::string &o : options)
      o = std::regex_replace(o, std::regex("^/proc/self/fd/[0-9]+$"), fd);
    EXPECT_EQ(options, c.options) << c.says;
    // The lines below read the last configuration, which must exist; an EXPECT would go on and
    // read from an empty list.
    ASSERT_FALSE(hl.execConfs.empty());
    // The line breaks on both sides make this match a whole line, so a longer key or value does
    // not pass for it.
    EXPECT_NE(hl.execConfs.back().find(std::string("\n") + c.keys + "\n"), std::string::npos) << hl.execConfs.back();
    EXPECT_TRUE(hl.errors.empty()) << hl.errors;
    // is_empty throws if the path is missing, so this also shows that the directory was made.
    EXPECT_TRUE(fs::is_empty(dir / "run/gorxsetup")) << "nothing of the launch stays: " << c.says;
  }
}

// The count runs 1, 1, 2, 2: asked at the first start, remembered at the second, asked again for a
// changed program, and not asked when the dialect is forced.
TEST_F(Engines, TheDialectIsAskedOncePerProgram) {
  Emulator("dosbox-staging, version 0.82.2\\n");
  EXPECT_EQ(Play(), End::Exec);
  EXPECT_EQ(Play(), End::Exec);
  EXPECT_EQ(Asked(), 1) << "the second start knows it";
  EXPECT_EQ(Options().at(0), "--noprimaryconf");
  // Another program in its place (here: another size) is asked again.
  Emulator("DOSBox-X version 2025.12.01 SDL2, copyright ");
  EXPECT_EQ(Play(), End::Exec);
  EXPECT_EQ(Asked(), 2);
  EXPECT_EQ(Options().at(0), "-fastlaunch");
  // A dialect forced asks nothing.
  setenv("GORX_DOSBOX_DIALECT", "staging", 1);
  Emulator("DOSBox version 0.74-3, copyright");
  EXPECT_EQ(Play(), End::Exec);
  EXPECT_EQ(Asked(), 2);
  EXPECT_EQ(Options().at(0), "--noprimaryconf");
}

// An unrecognised version is no reason to stop. The game still starts, with 0.74's "-conf" as its
// first option, and the message is compared whole because it tells the user which setting to
// change.
TEST_F(Engines, AnUnknownEngineGetsTheOldDialectAndALineThatSaysSo) {
  Emulator("emu 1.0\\n");
  EXPECT_EQ(Play(), End::Exec);
  EXPECT_EQ(Options().at(0), "-conf");
  EXPECT_EQ(hl.errors, "gorxsetup: \"" + (dir / "emu").string() +
                           "\" names no emulator known here (dosbox 0.74, dosbox-staging, DOSBox-X) by its --version: "
                           "it is given dosbox 0.74's options; GORX_DOSBOX_DIALECT=staging or x names another\n");
}

TEST_F(Engines, ASandboxIsHandedPathsOfTheHomeItSees) {
  Emulator("DOSBox version 0.74-3, copyright");
  setenv("GORX_DOSBOX_SANDBOX", "1", 1);
  // The game lies in `dir`, so making that the home puts it inside what the sandbox sees.
  setenv("HOME", dir.c_str(), 1);
  EXPECT_EQ(Play(), End::Exec);
  const std::string args = testing::PrintToString(hl.execArgv);
  EXPECT_EQ(args.find("/proc/self/fd"), std::string::npos) << args;
  // The mount command holds the path with its symbolic links resolved, so the expected one is
  // resolved the same way.
  const std::string game = fs::canonical(dir).string();
  EXPECT_NE(std::find(hl.execArgv.begin(), hl.execArgv.end(), "mount c \"" + game + "\" >NUL"), hl.execArgv.end())
      << args;
  // In place of a descriptor the emulator gets a real file under the state directory. Its name
  // holds the process number, which is the test's own because the set-up program runs inside it.
  EXPECT_EQ(Options().at(1), (dir / "state/gorxsetup/dosbox-").string() + std::to_string(getpid()) + ".conf");
  EXPECT_TRUE(fs::is_empty(dir / "state/gorxsetup")) << "nothing of the launch stays";
  // A game outside the home the sandbox sees cannot be shown to it.
  setenv("HOME", (dir / "elsewhere").c_str(), 1);
  // The game has not moved but the home has, so the start is refused: the program ends with status
  // 1 and the reason, and nothing is executed.
  EXPECT_EQ(Play(), End::Exit);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(hl.errors, "gorxsetup: the sandboxed DOS emulator sees only the home, and " + game + " is outside it\n");
}

namespace {

// A modem game dialling a number of the address book: an engine with a
// phone book dials the number, its book named in its configuration;
// dosbox 0.74 dials the address.  Nothing stays of either.
TEST_F(Engines, AModemGameDialsThroughTheEnginesPhoneBook) {
  // The path the phone book must have during the launch; it contains the process number, so it can
  // be worked out beforehand.
  const std::string book = dir.string() + "/run/gorxsetup/phonebook-" + std::to_string(getpid()) + ".txt";
  const struct {
    const char *says;
    const char *dialled;
    // Whether the configuration must name the phone book. False demands that it does not.
    bool named;
  } cases[] = {
      {"DOSBox version 0.74-3, copyright", "10.0.0.1:2323", false},
      {"dosbox-staging, version 0.82.2\\n", "5550142", true},
      {"DOSBox-X version 2025.12.01 SDL2, copyright", "5550142", true},
  };
  setenv("GORX_MODEM_PORT", "2323", 1);
  for (const auto &c : cases) {
    Emulator(c.says);
    Fresh();
    ResetProgram();
    Args({});
    SaveScreen();
    WriteFile("comrig.exe", "MZ\x90");
    WriteFile("MODEM.ADR", "555-0142  10.0.0.1\r\n");
    using namespace key;
    // The twelve steps down rely on the order of the dialog's fields, so a field added above the
    // number changes what is typed where.
    Press(Downs(12) + Keys{Enter} + Typing("555-0142") + Keys{Enter, F10});
    EXPECT_EQ(Call([&] { Started(ModemConfig()); }), End::Exec) << c.says;
    // The DOS command is one argument with its options inside, so it is searched for by how it
    // begins and then compared whole.
    const auto tail = std::find_if(hl.execArgv.begin(), hl.execArgv.end(),
                                   [](const std::string &a) { return a.rfind("comrig.exe", 0) == 0; });
    ASSERT_NE(tail, hl.execArgv.end()) << c.says;
    EXPECT_EQ(*tail, std::string("comrig.exe -skill 3 -com1 -dial ") + c.dialled) << c.says;
    ASSERT_FALSE(hl.execConfs.empty());
    // Compares two truths, so it fails both when a book is missing and when 0.74 is given one.
    EXPECT_EQ(hl.execConfs.back().find("\nphonebookfile=" + book + "\n") != std::string::npos, c.named)
        << hl.execConfs.back();
    EXPECT_TRUE(fs::is_empty(dir / "run/gorxsetup")) << "nothing of the launch stays: " << c.says;
  }
  // TearDown's list does not hold this variable, so the test clears it itself.
  unsetenv("GORX_MODEM_PORT");
}

} // namespace
