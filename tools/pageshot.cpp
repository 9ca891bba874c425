// pageshot: runs the program on the headless backend, brought to a screen by
// a script of keys, and draws the page it waits on as the window draws it
// (the VGA font, 720x400), as a PNG.
// Usage: pageshot SHOTS DEMO_DIR OUT_DIR          writes OUT_DIR/NAME.png
//        pageshot --check SHOTS DEMO_DIR DIR      fails when DIR's differ
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "firstwait.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/window/raster.h"
#include "png.h"

namespace {

namespace fs = std::filesystem;

struct KeyName {
  const char *name;
  uint16_t word;
};

constexpr KeyName kKeyNames[] = {
    {"Enter", key::Enter}, {"Esc", key::Esc},   {"Tab", key::Tab},   {"Space", key::Space},
    {"Up", key::Up},       {"Down", key::Down}, {"Left", key::Left}, {"Right", key::Right},
    {"Home", key::Home},   {"End", key::End},   {"PgUp", key::PgUp}, {"PgDn", key::PgDn},
    {"F1", key::F1},       {"F2", key::F2},     {"F10", key::F10},   {"Del", key::Del},
};


struct Shot {
  std::string name;
  std::vector<uint16_t> keys;
};


// A token of the script: a key name, a name with a count ("Down*5"), or a
// single character typed as it is.
bool ParseKey(const std::string &token, std::vector<uint16_t> &keys) {
  std::string name = token;
  int count = 1;
  size_t star = token.find('*');
  if (star != std::string::npos && star > 0) {
    name = token.substr(0, star);
    count = std::atoi(token.c_str() + star + 1);
    if (count < 1)
      return false;
  }
  uint16_t word = 0;
  for (const KeyName &k : kKeyNames)
    if (name == k.name)
      word = k.word;
  if (!word && name.size() == 1)
    word = KeyWordForChar(static_cast<uint8_t>(name[0]));
  if (!word)
    return false;
  keys.insert(keys.end(), static_cast<size_t>(count), word);
  return true;
}

bool ReadShots(const char *path, std::vector<Shot> &shots) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "pageshot: cannot read %s\n", path);
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    number++;
    std::istringstream words(line);
    Shot shot;
    if (!(words >> shot.name) || shot.name[0] == '#')
      continue;
    for (std::string token; words >> token;) {
      if (!ParseKey(token, shot.keys)) {
        std::fprintf(stderr, "%s:%d: no key is called %s\n", path, number, token.c_str());
        return false;
      }
    }
    shots.push_back(shot);
  }
  return true;
}


// The page as the window shows it, blinking characters in their lit half.
std::string DrawPage(const uint8_t *page) {
  std::vector<uint32_t> pixels(kPixW * kPixH);
  for (int y = 0; y < kScreenRows; y++)
    for (int x = 0; x < kScreenCols; x++)
      DrawCell(pixels.data(), x, y, page[(y * kScreenCols + x) * 2], page[(y * kScreenCols + x) * 2 + 1], false, false);
  return Png(pixels, kPixW, kPixH);
}

// In a child, so every shot starts from a program that never ran: a game
// directory with an empty default.cfg (no first-run dialog) and the demo
// modem and phone lists. Returns the child's status.
int TakeShot(const Shot &shot, const fs::path &demo, const fs::path &out) {
  pid_t pid = fork();
  if (pid < 0)
    return 1;
  if (pid > 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  }
  char tmpl[] = "/tmp/gorxshot.XXXXXX";
  if (!mkdtemp(tmpl))
    _exit(1);
  fs::path game = tmpl;
  std::error_code ec;
  fs::copy_file(demo / "MODEM.STR", game / "MODEM.STR", ec);
  fs::copy_file(demo / "MODEM.NUM", game / "MODEM.NUM", ec);
  std::ofstream(game / "default.cfg").close();
  fs::current_path(game);
  setenv("GORX_DRIVE_C", (game / "drive_c").c_str(), 1);
  unsetenv("BLASTER");
  unsetenv("ULTRASND");
  static Headless hl;
  for (uint16_t k : shot.keys)
    hl.Key(k);
  int status = 0;
  switch (RunUntilItWaits(hl)) {
  case Run::Waits: std::ofstream(out, std::ios::binary) << DrawPage(textpage); break;
  case Run::Returned:
    std::fprintf(stderr, "pageshot: %s: the program returned\n", shot.name.c_str());
    status = 1;
    break;
  case Run::Ended:
    std::fprintf(stderr, "pageshot: %s: the keys end the program\n", shot.name.c_str());
    status = 1;
    break;
  }
  fs::remove_all(game, ec);
  _exit(status);
}

std::string Slurp(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

} // namespace

int main(int argc, char **argv) {
  bool check = argc == 5 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 4 && !check) {
    std::fprintf(stderr, "usage: pageshot [--check] SHOTS DEMO_DIR DIR\n");
    return 2;
  }
  char **arg = argv + (check ? 2 : 1);
  std::vector<Shot> shots;
  if (!ReadShots(arg[0], shots))
    return 2;
  fs::path demo = fs::absolute(arg[1]), dir = fs::absolute(arg[2]);
  fs::path scratch = fs::temp_directory_path() / ("gorxshots." + std::to_string(getpid()));
  if (check)
    fs::create_directories(scratch);
  int failed = 0;
  for (const Shot &shot : shots) {
    fs::path want = dir / (shot.name + ".png");
    fs::path out = check ? scratch / (shot.name + ".png") : want;
    if (TakeShot(shot, demo, out) != 0) {
      failed++;
      continue;
    }
    if (check && Slurp(out) != Slurp(want)) {
      std::printf("%s no longer shows the program: `make screenshots` draws it again\n", want.c_str());
      failed++;
    } else if (!check) {
      std::printf("%s\n", out.c_str());
    }
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
  if (check && !failed)
    std::printf("%zu pictures match the program\n", shots.size());
  return failed ? 1 : 0;
}
