// Saves under faults: a failure injected at every step of the two writers,
// and the file systems that refuse a save.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "dialogs/modem.h"
#include "kit/harness.h"
#include "platform/dos/dosfault.h"
#include "platform/fdio.h"
#include "state/modemfile.h"

namespace {

// The headless backend, keeping what the bottom row and the modem list's
// bar showed at every wait for a key: messages there are restored away
// before the dialog returns.
class Watched : public Headless {
public:
  struct Shot {
    std::string status; // row 24 from column 1, 40 cells
    bool secondLit;     // the bar on the modem list's second row
  };
  std::vector<Shot> shots;

  void Pump(int timeout_ms) override {
    if (timeout_ms < 0)
      shots.push_back({Headless::Row(24, 1, 40), Headless::AttrAt(26, 8) == 0x7F});
    Headless::Pump(timeout_ms);
  }
};

const char kOldConfig[] = "snd_musicdevice 3\r\nkey_fire 7\r\n";
const char kOldModemCfg[] = "an older modem\r\n";
const char kModemStr[] = "Alpha 2400\r\nATZ\r\n+++ATH\r\n2400\r\n\r\nZeta 9600\r\nAT&F\r\nATH0\r\n9600\r\n";
const char kZetaCfg[] = "AT&F\r\nATH0\r\n9600\r\nZeta 9600\r\n\r\n";
const char kFailed[] = "Error writing to MODEM.CFG. Press a key.";

class Faults : public Scenario {
protected:
  Watched watch;

  void SetUp() override {
    Scenario::SetUp();
    SetBackend(&watch);
    DosFailAt(0);
  }

  void TearDown() override {
    DosFailAt(0);
    SetBackend(&hl);
    chmod(dir.c_str(), 0700);
    Scenario::TearDown();
  }

  // A new run of the program in the same directory.
  void Fresh() {
    watch = Watched();
    KeyFlush();
    layer = 0;
  }

  static std::set<std::string> Listing() {
    std::set<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator("."))
      names.insert(e.path().filename().string());
    return names;
  }

  // What a step of a save is, for the messages: creation, the writes, flush,
  // sync, close, rename.
  static std::string StepName(int step, int steps) {
    if (step == 1)
      return "create";
    const char *tail[] = {"flush", "sync", "close", "rename"};
    if (step > steps - 4)
      return tail[step - (steps - 4) - 1];
    return "write " + std::to_string(step - 1);
  }
};

// ---- a failure at every step -------------------------------------------------

// How the program reaches M_SaveDefaults, and how it must end all the same.
struct SaveFlow {
  const char *name;
  std::vector<uint16_t> keys;
  int end; // Scenario::End
};

TEST_F(Faults, ConfigSaveFailingAtAnyStepKeepsTheOldFileAndGoesOnSilently) {
  MakeProgram("gorx2.exe");
  const SaveFlow flows[] = {
      {"quit with Oui", {key::Esc, key::Enter}, static_cast<int>(End::Returned)},
      {"start the game", {key::Down, key::Down, key::Down, key::Down, key::Enter}, static_cast<int>(End::Exec)},
  };
  for (const SaveFlow &flow : flows) {
    // The steps of a whole save: one per line of the file besides the rest.
    WriteFile("default.cfg", kOldConfig);
    Fresh();
    for (uint16_t k : flow.keys)
      watch.Key(k);
    DosFailAt(0);
    ASSERT_EQ(static_cast<int>(Run()), flow.end) << flow.name;
    const int steps = DosSteps();
    ASSERT_EQ(steps, 1 + 44 + 4) << flow.name;
    const std::string saved = ReadFile("default.cfg");
    ASSERT_NE(saved, kOldConfig);
    const std::set<std::string> files = Listing();

    for (int step = 1; step <= steps; step++) {
      const std::string what = std::string(flow.name) + ", " + StepName(step, steps) + " fails";
      WriteFile("default.cfg", kOldConfig);
      Fresh();
      for (uint16_t k : flow.keys)
        watch.Key(k);
      DosFailAt(step);
      EXPECT_EQ(static_cast<int>(Run()), flow.end) << what;
      DosFailAt(0);
      EXPECT_EQ(ReadFile("default.cfg"), kOldConfig) << what;
      EXPECT_EQ(Listing(), files) << what << ": nothing left beside it";
      EXPECT_EQ(watch.output, "") << what;
      EXPECT_EQ(watch.beeps, 0) << what;
      EXPECT_EQ(std::count(watch.errors.begin(), watch.errors.end(), '\n'), 1) << what << ": one note after";
      if (flow.end == static_cast<int>(End::Exec)) {
        EXPECT_EQ(watch.execPath, "./gorx2.exe") << what;
      }
    }
    // With the fault gone the next save goes through.
    Fresh();
    for (uint16_t k : flow.keys)
      watch.Key(k);
    Run();
    EXPECT_EQ(ReadFile("default.cfg"), saved) << flow.name;
  }
}

// A file rewritten in place (its directory refuses a new file) gets its old
// bytes back whichever step fails.
TEST_F(Faults, InPlaceSaveFailingAtAnyStepPutsTheOldBytesBack) {
  WriteFile("default.cfg", kOldConfig);
  chmod("default.cfg", 0666);
  chmod(dir.c_str(), 0555);
  const int code = InChild(
      [this] {
        for (int step = 1; step <= 1 + 44 + 4; step++) {
          Args({});
          M_LoadDefaults(line);
          DosFailAt(step);
          M_SaveDefaults();
          DosFailAt(0);
          if (ReadFile("default.cfg") != kOldConfig)
            return step;
        }
        M_SaveDefaults();
        return ReadFile("default.cfg").rfind("mouse_sensitivity", 0) == 0 ? 0 : 100;
      },
      true);
  EXPECT_EQ(code, 0) << "the step that left other bytes (100: no save without a fault)";
  EXPECT_EQ(Listing(), std::set<std::string>{"default.cfg"});
}

// A save killed on its way leaves its new file beside the old one; once
// that is a minute old, the next save of the same file removes it.
TEST_F(Faults, ASaveKilledOnItsWayLeavesATempFileTheNextSaveRemoves) {
  WriteFile("default.cfg", kOldConfig);
  const std::set<std::string> before = Listing();
  InChild(
      [this] {
        static int steps;
        saveFault = [] {
          if (++steps == 1 + 44 + 2) // the sync
            raise(SIGKILL);
          return false;
        };
        Args({});
        M_LoadDefaults(line);
        M_SaveDefaults();
        return 0;
      },
      false);
  std::set<std::string> left = Listing();
  ASSERT_EQ(left.size(), 2u) << "the killed save's file";
  EXPECT_EQ(ReadFile("default.cfg"), kOldConfig);
  for (const std::string &name : before)
    left.erase(name);
  const std::string temp = *left.begin();
  Args({});
  M_LoadDefaults(line);
  M_SaveDefaults();
  EXPECT_TRUE(Exists(temp)) << "a temp file of a minute ago may be a save that still runs";
  const timespec old[2] = {{FileClock() - 61, 0}, {FileClock() - 61, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, temp.c_str(), old, 0), 0);
  M_SaveDefaults();
  EXPECT_EQ(Listing(), before);
}

TEST_F(Faults, ModemCfgFailingAtAnyStepKeepsTheOldFileAndTheListOpen) {
  WriteFile("MODEM.STR", kModemStr);
  WriteFile("MODEM.CFG", kOldModemCfg);
  DosFailAt(0);
  watch.Keys({key::Down, key::Enter});
  ASSERT_EQ(Call([] { ChooseModem(); }), End::Returned);
  const int steps = DosSteps();
  ASSERT_EQ(steps, 1 + 1 + 4);
  ASSERT_EQ(ReadFile("MODEM.CFG"), kZetaCfg);
  const std::set<std::string> files = Listing();

  for (int step = 1; step <= steps; step++) {
    const std::string what = StepName(step, steps) + " fails";
    WriteFile("MODEM.CFG", kOldModemCfg);
    Fresh();
    // Zeta, Enter; the message waits for a key; then the list again, left
    // with Esc.
    watch.Keys({key::Down, key::Enter, key::Space, key::Esc});
    DosFailAt(step);
    EXPECT_EQ(Call([] { ChooseModem(); }), End::Returned) << what;
    DosFailAt(0);
    EXPECT_EQ(ReadFile("MODEM.CFG"), kOldModemCfg) << what;
    EXPECT_EQ(Listing(), files) << what << ": nothing left beside it";
    ASSERT_EQ(watch.shots.size(), 4u) << what << ": the list stays open after the message";
    EXPECT_EQ(watch.shots[2].status, kFailed) << what;
    EXPECT_TRUE(watch.shots[3].secondLit) << what << ": on the same entry";
    EXPECT_EQ(layer, 0) << what;
  }
}

// ---- file systems that refuse a save ---------------------------------------

// A directory and its files as a user may leave them; the checks of what a
// save may and may not do to them.
struct Place {
  const char *name;
  const char *file;              // the name the program writes
  std::function<void()> make;    // lays out the directory
  mode_t dirmode;                // then the game directory's mode
  std::vector<std::string> args; // the command line (configuration file)
  const char *watched;           // the file whose bytes are checked
  bool updated;                  // it gets the new contents
};

const char kCfg[] = "default.cfg";
const char kModem[] = "MODEM.CFG";

void Put(const std::string &name, const char *bytes) { std::ofstream(name, std::ios::binary) << bytes; }

std::vector<Place> Places() {
  auto plain = [](const char *name, mode_t mode) {
    return [name, mode] {
      Put(name, name == std::string(kCfg) ? kOldConfig : kOldModemCfg);
      chmod(name, mode);
    };
  };
  auto linked = [](const char *name) {
    return [name] {
      Put("real.file", name == std::string(kCfg) ? kOldConfig : kOldModemCfg);
      chmod("real.file", 0666);
      std::filesystem::create_symlink("real.file", name);
    };
  };
  std::vector<Place> places;
  for (const char *file : {kCfg, kModem}) {
    // The file may be written, only the directory refuses: as DOS did,
    // the file is rewritten in place.
    places.push_back({"read-only directory", file, plain(file, 0666), 0555, {}, file, true});
    // Long comments make a configuration of that size; all of it is read.
    places.push_back({"read-only directory, 70 KiB file",
                      file,
                      [file] {
                        std::string text = file == std::string(kCfg) ? kOldConfig : kOldModemCfg;
                        text.resize(70 * 1024, ';');
                        std::ofstream(file, std::ios::binary) << text << "\r\n";
                        chmod(file, 0666);
                      },
                      0555,
                      {},
                      file,
                      true});
    places.push_back({"read-only file", file, plain(file, 0444), 0777, {}, file, false});
    places.push_back({"symbolic link", file, linked(file), 0777, {}, "real.file", true});
  }
  places.push_back({"missing directory for -config", kCfg, [] {}, 0777, {"-config", "nodir/x.cfg"}, nullptr, false});
  return places;
}

TEST_F(Faults, PlacesThatRefuseSomethingOfASave) {
  for (const Place &p : Places()) {
    const std::string what = std::string(p.file) + " in a " + p.name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    std::filesystem::current_path(dir);
    WriteFile("MODEM.STR", kModemStr);
    chmod("MODEM.STR", 0644);
    p.make();
    const std::string old = p.watched ? ReadFile(p.watched) : "";
    const std::set<std::string> files = Listing();
    chmod(dir.c_str(), p.dirmode);

    const bool config = p.file == std::string(kCfg);
    Fresh();
    if (config && !p.args.empty())
      watch.Key(key::Esc); // no file read: the music dialog opens first
    if (config)
      watch.Keys({key::Esc, key::Enter}); // quit with Oui
    else
      watch.Keys({key::Down, key::Enter, key::Space, key::Esc});
    const std::vector<std::string> args = p.args;
    // 0 when the program went on as it must; the bits tell what went wrong.
    const int code = InChild(
        [&]() -> int {
          if (config)
            return (Run(args) == End::Returned ? 0 : 1) | (watch.output.empty() ? 0 : 2);
          const End end = Call([] { ChooseModem(); });
          const size_t waits = p.updated ? 2 : 4;
          const bool said = watch.shots.size() == waits && (p.updated || watch.shots[2].status == kFailed);
          return (end == End::Returned ? 0 : 1) | (said ? 0 : 4);
        },
        true);
    chmod(dir.c_str(), 0700);
    ASSERT_NE(code, 98) << what << ": could not give up root";
    EXPECT_EQ(code, 0) << what;
    if (p.watched && p.updated) {
      EXPECT_NE(ReadFile(p.watched), old) << what;
      if (p.watched != std::string(p.file)) {
        EXPECT_TRUE(std::filesystem::is_symlink(p.file)) << what << ": the link stays a link";
      }
      if (!config) {
        EXPECT_EQ(ReadFile(p.watched), kZetaCfg) << what;
      }
      EXPECT_EQ(Listing(), files) << what;
    } else {
      if (p.watched) {
        EXPECT_EQ(ReadFile(p.watched), old) << what;
      }
      EXPECT_EQ(Listing(), files) << what << ": nothing written, nothing left beside it";
    }
  }
}

} // namespace
