// A long seeded random walk through the whole utility: every dialog, with
// launches and exits caught and the program started again in the same game
// directory.  The layer stack must never overflow, and the program must
// allocate nothing while it runs.
//
// GORX_SOAK_KEYS sets the number of steps (30000 unless set), GORX_SOAK_SEED
// the seed; `make soak` runs a long walk under the sanitizers.
#include <sys/resource.h>

#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <set>

#include "kit/harness.h"
#include "ui/images.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ASAN 1
#endif
#endif

// ---- counting allocations ------------------------------------------------

namespace soak {
// Counted only while the program itself runs: the backend and the test
// pause the count around their own work.
bool counting = false;
long allocs = 0, frees = 0;

class Pause {
public:
  Pause() : was(counting) { counting = false; }
  ~Pause() { counting = was; }

private:
  bool was;
};
} // namespace soak

#ifdef SOAK_ASAN
// The sanitizer owns malloc and new; it tells of both through its hooks
// (the C library's own allocations, for an open file, included).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                                         void (*)(const volatile void *));
namespace {
void CountAlloc(const volatile void *, size_t) {
  if (soak::counting)
    soak::allocs++;
}
void CountFree(const volatile void *p) {
  if (soak::counting && p)
    soak::frees++;
}
[[maybe_unused]] const int hooked = __sanitizer_install_malloc_and_free_hooks(CountAlloc, CountFree);
} // namespace
#else
// Every operator new of the test binary, the program's included.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete" // these are new and delete themselves
#endif
void *operator new(size_t n) {
  if (soak::counting)
    soak::allocs++;
  if (void *p = std::malloc(n ? n : 1))
    return p;
  throw std::bad_alloc();
}
void *operator new(size_t n, const std::nothrow_t &) noexcept {
  if (soak::counting)
    soak::allocs++;
  return std::malloc(n ? n : 1);
}
void operator delete(void *p) noexcept {
  if (soak::counting && p)
    soak::frees++;
  std::free(p);
}
void operator delete(void *p, size_t) noexcept { operator delete(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { operator delete(p); }
#endif

namespace {

// ---- the walk ---------------------------------------------------------------

long EnvNumber(const char *name, long fallback) {
  const char *s = std::getenv(name);
  return s && *s ? std::strtol(s, nullptr, 10) : fallback;
}

// Resident memory now, in kilobytes.
long RssKb() {
  long pages = 0, resident = 0;
  if (FILE *f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Keys and their weights: those that do something in some dialog weigh
// most.  Letters and digits are drawn separately.
struct Weighted {
  uint16_t word;
  int weight;
};
constexpr Weighted kKeys[] = {
    {key::Down, 14}, {key::Up, 10},  {key::Enter, 16}, {key::Esc, 4},      {key::Left, 4},
    {key::Right, 4}, {key::F1, 3},   {key::F2, 3},     {key::F10, 5},      {key::PgUp, 3},
    {key::PgDn, 4},  {key::Home, 1}, {key::End, 1},    {key::Tab, 1},      {key::Backspace, 2},
    {key::Space, 3}, {key::Del, 1},  {key::F3, 1},     {key::ShiftTab, 1},
};
constexpr int kLetters = 6, kDigits = 4, kShift = 3, kMouse = 3, kJoy = 3;

// The headless backend that draws the script as the program waits, watches
// the layer stack and the screens shown, and keeps its own work out of the
// allocation count.
class Walker : public Headless {
public:
  explicit Walker(uint32_t seed, long steps) : rng(seed), left(steps) {
    for (int i = 0; i < kNumPups; i++)
      Learn(i);
    for (int i = 0; i < kNumPups; i++)
      Distinguish(i);
  }

  std::mt19937 rng;
  long left;
  long taken = 0;
  int deepest = 0;
  long betweenWaits = 0; // allocations found between two waits for input
  std::vector<std::string> problems;
  std::set<std::string> seen; // images whose frame was on the screen
  long waitAllocs = 0;        // the count at the last wait

  int Pick(int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }

  void Pump(int timeout_ms) override {
    soak::Pause pause;
    Look();
#ifndef SOAK_ASAN
    if (soak::allocs != waitAllocs) {
      betweenWaits += soak::allocs - waitAllocs;
      Problem("allocated while running");
    }
#endif
    waitAllocs = soak::allocs;
    if (layer < 0 || layer > kMaxLayers)
      Problem("layer " + std::to_string(layer));
    deepest = std::max(deepest, layer);
    if (ScriptDone() && left > 0)
      Draw();
    Headless::Pump(timeout_ms);
  }
  void Exec(const char *path, const char *const argv[]) override {
    soak::Pause pause;
    Headless::Exec(path, argv);
  }
  [[noreturn]] void Exit(int status) override {
    soak::Pause pause;
    Headless::Exit(status);
  }
  void Print(const char *text, int len) override {
    soak::Pause pause;
    Headless::Print(text, len);
  }

  void Problem(const std::string &what) {
    if (problems.size() < 20)
      problems.push_back(what + " after step " + std::to_string(taken) + ", on top: " + Top());
  }

private:
  struct Frame {
    int x, y, w, h;
    std::vector<uint8_t> top, bottom; // the cells of its first and last rows
    std::vector<uint8_t> page;        // the image alone on a blank page
    std::vector<int> marks;           // the cells whose characters tell it from its look-alikes
  };
  std::vector<Frame> frames;
  std::string top;

  void Learn(int i) {
    std::vector<uint8_t> page(kPageBytes, 0);
    const Pup &p = *kAllPups[i];
    DecodePup(p.data, static_cast<size_t>(p.size), page.data());
    const pup_t h = PupHeader(p.data);
    Frame f{h.x, h.y, h.width, h.height, {}, {}};
    auto row = [&](int y) {
      const uint8_t *at = page.data() + (y * kScreenCols + f.x) * 2;
      return std::vector<uint8_t>(at, at + f.w * 2);
    };
    f.top = row(f.y);
    f.bottom = row(f.y + f.h - 1);
    f.page = page;
    frames.push_back(f);
  }

  // Images of one place and size with the same first and last rows (the
  // message windows, the save questions) differ only inside: each is known
  // by the characters where it differs from the others, which no bar, radio
  // or field of a dialog writes.
  void Distinguish(int i) {
    Frame &f = frames[static_cast<size_t>(i)];
    for (int j = 0; j < kNumPups; j++) {
      const Frame &g = frames[static_cast<size_t>(j)];
      if (j == i || g.x != f.x || g.y != f.y || g.w != f.w || g.h != f.h || g.top != f.top || g.bottom != f.bottom)
        continue;
      for (int y = f.y; y < f.y + f.h; y++)
        for (int x = f.x; x < f.x + f.w; x++) {
          const int cell = (y * kScreenCols + x) * 2;
          if (f.page[static_cast<size_t>(cell)] != g.page[static_cast<size_t>(cell)])
            f.marks.push_back(cell);
        }
    }
  }

  // Which images show their whole frame rows now.
  void Look() {
    top.clear();
    for (int i = 0; i < kNumPups; i++) {
      const Frame &f = frames[i];
      const uint8_t *t = textpage + (f.y * kScreenCols + f.x) * 2;
      const uint8_t *b = textpage + ((f.y + f.h - 1) * kScreenCols + f.x) * 2;
      bool inside = true;
      for (int cell : f.marks)
        inside = inside && textpage[cell] == f.page[static_cast<size_t>(cell)];
      if (std::memcmp(t, f.top.data(), f.top.size()) == 0 && std::memcmp(b, f.bottom.data(), f.bottom.size()) == 0 &&
          inside) {
        seen.insert(kAllPupNames[i]);
        top = kAllPupNames[i];
      }
    }
  }

  std::string Top() const { return top.empty() ? "?" : top; }

  // One step of the script: a key, or a press and release of a modifier, a
  // mouse button or a joystick button.
  void Draw() {
    int total = kLetters + kDigits + kShift + kMouse + kJoy;
    for (const Weighted &k : kKeys)
      total += k.weight;
    int r = Pick(total);
    left--;
    taken++;
    for (const Weighted &k : kKeys) {
      if (r < k.weight) {
        Key(k.word);
        return;
      }
      r -= k.weight;
    }
    if ((r -= kLetters) < 0) {
      const char c = static_cast<char>((Pick(2) ? 'a' : 'A') + Pick(26));
      Key(KeyWordForChar(static_cast<uint8_t>(c)));
    } else if ((r -= kDigits) < 0) {
      Key(KeyWordForChar(static_cast<uint8_t>('0' + Pick(10))));
    } else if ((r -= kShift) < 0) {
      static constexpr uint8_t flags[] = {KB_RSHIFT, KB_LSHIFT, KB_CTRL, KB_ALT};
      SetShift(flags[Pick(4)]).SetShift(0);
    } else if ((r -= kMouse) < 0) {
      SetMouse(static_cast<uint8_t>(1 + Pick(7))).SetMouse(0);
    } else {
      SetJoy(static_cast<uint8_t>(0xF0 & ~(0x10 << Pick(4)))).SetJoy(0xF0);
    }
  }
};

// How a run may end: quit, a launch, or a launch that failed with its message
// (never the layer stack's fatal error).
bool EndedWell(const std::string &end, const std::string &output) {
  if (end == "quit" || end == "exec")
    return output.empty();
  return (end == "exit 0" || end == "exit 1") && output.rfind("Problem EXECing", 0) == 0;
}

// Images the program carries but no dialog draws, so no walk can reach them:
// the three save-game option screens, a second multiplayer chooser, and two
// message windows (the IPX dialog refuses a socket on the status row).
const char *const kNeverShown[] = {"modsave", "netsave", "sersave", "netplay2", "netserr", "sockerr"};

bool NeverShown(const char *name) {
  for (const char *n : kNeverShown)
    if (std::strcmp(n, name) == 0)
      return true;
  return false;
}

class Soak : public Scenario {
protected:
  void TearDown() override {
    unsetenv("BLASTER");
    unsetenv("ULTRASND");
    SetBackend(&hl);
    layer = 0;
    Scenario::TearDown();
  }

  static std::string ModemStr() {
    std::string s;
    for (int i = 0; i < 23; i++)
      s += "Modem " + std::to_string(100 - i) + "\r\nATZ" + std::to_string(i) + "\r\nATH\r\n" +
           std::to_string(2400 * (1 + i % 6)) + "\r\n\r\n";
    return s;
  }
  static std::string ModemNum() {
    std::string s;
    for (int i = 0; i < 14; i++)
      s += "Player " + std::to_string(i * 7 % 14) + "\r\n(555) 01-" + std::to_string(10 + i) + "\r\n\r\n";
    return s;
  }

  // A game directory and an environment as a user might leave them between
  // two runs: what the last run saved, sometimes nothing or junk.
  void Prepare(Walker &w, int &argc) {
    const int cfg = w.Pick(20);
    if (cfg < 3)
      std::filesystem::remove("default.cfg");
    else if (cfg == 3)
      WriteFile("default.cfg", "use_mouse 7\nsnd_sbport -1\nchatmacro2 \"\nkey_up 300\nsnd_musicdevice 42\n");
    for (const char *prog : {"gorx2.exe", "gorx.exe", "netrig.exe", "comrig.exe"}) {
      if (w.Pick(10) < 7)
        MakeProgram(prog);
      else
        std::filesystem::remove(prog);
    }
    if (w.Pick(10) < 9)
      WriteFile("MODEM.STR", ModemStr());
    else
      std::filesystem::remove("MODEM.STR");
    if (w.Pick(10) < 9)
      WriteFile("MODEM.NUM", ModemNum());
    else
      std::filesystem::remove("MODEM.NUM");
    static const char *const blasters[] = {"A220 I5 D1 P330 T6", "A240 I10 D3", "T6 D3 I7 A260", ""};
    static const char *const gus[] = {"240,1,1,11,7", "220,5,5,5,5", "240 ,1"};
    if (w.Pick(4) == 0)
      setenv("BLASTER", blasters[w.Pick(4)], 1);
    else
      unsetenv("BLASTER");
    if (w.Pick(6) == 0)
      setenv("ULTRASND", gus[w.Pick(3)], 1);
    else
      unsetenv("ULTRASND");
    const int a = w.Pick(10);
    argc = a < 7 ? 1 : a < 9 ? 2 : 3; // none, "-cdrom", "-config other.cfg"
    w.mousePresent = w.Pick(10) < 7;
    w.execFails = w.Pick(10) == 0;
    w.shift = w.mouse = 0;
    w.joy = 0xF0;
    w.output.clear();
    KeyFlush();
    layer = 0;
  }
};

TEST_F(Soak, RandomWalkThroughEveryDialog) {
  const long steps = EnvNumber("GORX_SOAK_KEYS", 30000);
  const uint32_t seed = static_cast<uint32_t>(EnvNumber("GORX_SOAK_SEED", 20240611));
  Walker w(seed, steps);
  SetBackend(&w);

  char arg0[] = "gorxsetup", cdrom[] = "-cdrom", config[] = "-config", other[] = "other.cfg";
  char *plain[] = {arg0, nullptr};
  char *withCdrom[] = {arg0, cdrom, nullptr};
  char *withConfig[] = {arg0, config, other, nullptr};
  char **commandLines[] = {nullptr, plain, withCdrom, withConfig};

  std::map<std::string, long> ends;
  long runs = 0, rssEarly = 0;
  for (bool done = false; !done;) {
    int argc = 1;
    Prepare(w, argc);
    runs++;
    const long allocs = soak::allocs, frees = soak::frees;
    std::string end;
    soak::counting = true;
    try {
      SetupMain(argc, commandLines[argc], ReadSettings());
      end = "quit";
    } catch (const HeadlessEnd &e) {
      soak::counting = false;
      end = e.exec ? "exec" : "exit " + std::to_string(e.status);
    } catch (const HeadlessDry &) {
      done = true;
    }
    soak::counting = false;
    w.waitAllocs = soak::allocs;
    if (done)
      break;
    // What a run takes it gives back: the launch's argument vector, an open
    // file's buffer.
    if (soak::allocs - allocs != soak::frees - frees)
      w.Problem("kept " + std::to_string((soak::allocs - allocs) - (soak::frees - frees)) + " allocations");
    if (!EndedWell(end, w.output))
      w.Problem("ended by " + end + ": " + w.output);
    ends[end.substr(0, 4)]++;
    if (rssEarly == 0 && w.taken > steps / 10)
      rssEarly = RssKb();
  }
  const long rssLate = RssKb();
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);

  // Every dialog and every warning was on the screen at some point.
  std::string unseen;
  for (int i = 0; i < kNumPups; i++)
    if (!w.seen.count(kAllPupNames[i]) && !NeverShown(kAllPupNames[i]))
      unseen += std::string(" ") + kAllPupNames[i];
  std::string shown;
  for (const char *n : kNeverShown)
    if (w.seen.count(n))
      shown += std::string(" ") + n;
  std::printf("soak: %ld steps, seed %u, %ld runs (quit %ld, exec %ld, exit %ld), deepest layer %d, "
              "%zu images seen; resident %ld kB after a tenth, %ld kB at the end, peak %ld kB\n",
              w.taken, seed, runs, ends["quit"], ends["exec"], ends["exit"], w.deepest, w.seen.size(), rssEarly,
              rssLate, ru.ru_maxrss);

  for (const std::string &p : w.problems)
    ADD_FAILURE() << p;
  EXPECT_EQ(w.betweenWaits, 0);
  EXPECT_LE(w.deepest, kMaxLayers);
  EXPECT_EQ(unseen, "") << "images the walk never showed";
  EXPECT_EQ(shown, "") << "images no dialog draws, yet seen: the walk mistook another for them";
  EXPECT_GT(ends["exec"], 0);
  EXPECT_GT(ends["quit"], 0);
#ifndef SOAK_ASAN
  if (rssEarly > 0) { // the sanitizer's quarantine grows by design
    EXPECT_LT(rssLate - rssEarly, 4096) << "resident memory grew";
  }
#endif
}

} // namespace
