// The test backend: input from a script, output kept for inspection.
#include "platform/headless.h"

#include <cerrno>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace {
// Polling loops (the capture windows) ask this often without input before a
// test is taken to have run out of script.
constexpr int kDryPolls = 200;
} // namespace

Headless &Headless::Key(uint16_t word, uint8_t flags) {
  script.push_back({Step::Key, word, flags});
  return *this;
}

Headless &Headless::Keys(std::initializer_list<uint16_t> words) {
  for (uint16_t w : words)
    Key(w);
  return *this;
}

Headless &Headless::Type(const char *text) {
  for (const char *p = text; *p; p++)
    Key(KeyWordForChar(static_cast<uint8_t>(*p)));
  return *this;
}

Headless &Headless::Bytes(const std::string &bytes) {
  script.push_back({Step::Bytes, 0, 0, bytes});
  return *this;
}

void Headless::TakeDecoded() {
  InputEvent e;
  while (decoder.Next(&e))
    if (e.kind == InputEvent::Key)
      KeyPush(e.key);
}

Headless &Headless::SetShift(uint8_t flags) {
  script.push_back({Step::Shift, flags, 0});
  return *this;
}

Headless &Headless::SetMouse(uint8_t buttons) {
  script.push_back({Step::Mouse, buttons, 0});
  return *this;
}

Headless &Headless::SetJoy(uint8_t port) {
  script.push_back({Step::Joy, port, 0});
  return *this;
}

// One state step a wait, as one press or release at a time: a button pressed
// and released again is seen by the poll loop, and the release is what the
// emptying of the buffer after it waits for, not the next key.
bool Headless::Advance() {
  if (script.empty() || script.front().kind == Step::Key || script.front().kind == Step::Bytes)
    return false;
  const Step &s = script.front();
  if (s.kind == Step::Shift)
    shift = s.word;
  else if (s.kind == Step::Mouse)
    mouse = s.word;
  else
    joy = static_cast<uint8_t>(s.word);
  script.pop_front();
  return true;
}

// Input "arrives" only while the program waits: a poll that answers at once
// sees nothing new, so emptying the buffer never eats the keys to come.
void Headless::Pump(int timeout_ms) {
  KeyStroke waiting;
  if (timeout_ms == 0 || KeyPeek(&waiting))
    return;
  // What the decoder holds back completes first: nothing comes after it.
  if (int wait = decoder.WaitMs(clock); wait >= 0) {
    clock += wait;
    decoder.Tick(clock);
    TakeDecoded();
    idlePolls = 0;
    return;
  }
  if (Advance()) {
    idlePolls = 0;
    NoteInput();
    return;
  }
  if (script.empty()) {
    if (timeout_ms < 0 || ++idlePolls > kDryPolls)
      throw HeadlessDry{};
    return;
  }
  const Step &s = script.front();
  if (s.kind == Step::Bytes) {
    decoder.Feed(reinterpret_cast<const uint8_t *>(s.bytes.data()), s.bytes.size(), clock);
    clock += 1;
    TakeDecoded();
  } else {
    KeyPush({s.word, s.shift});
  }
  script.pop_front();
  idlePolls = 0;
}

int Headless::ShiftState() {
  KeyStroke k;
  if (KeyPeek(&k))
    return shift | k.shift;
  return shift;
}

int Headless::MouseButtons() { return mousePresent ? mouse : 0; }

uint8_t Headless::GamePort() { return joy; }

void Headless::Exec(const char *path, const char *const argv[]) {
  restored = true;
  execPath = path;
  execArgv.clear();
  execConfs.clear();
  for (int i = 0; argv[i]; i++) {
    execArgv.emplace_back(argv[i]);
    if ((std::strcmp(argv[i], "-conf") == 0 || std::strcmp(argv[i], "--conf") == 0) && argv[i + 1]) {
      std::ifstream in(argv[i + 1], std::ios::binary);
      execConfs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  if (execFails || access(path, X_OK) != 0)
    return; // as execv fails
  throw HeadlessEnd{true, 0};
}

int Headless::Spawn(const char *path, const char *const argv[]) {
  Exec(path, argv);
  return -1; // errno as the exec left it
}

void Headless::Exit(int status) { throw HeadlessEnd{false, status}; }

std::string Headless::Row(int row, int col, int width) {
  std::string s;
  for (int x = col; x < col + width && x < kScreenCols; x++) {
    char u[4];
    int n = Utf8Encode(kCp437Unicode[textpage[(row * kScreenCols + x) * 2]], u);
    s.append(u, static_cast<size_t>(n));
  }
  return s;
}

std::string Headless::Attrs(int row, int col, int width) {
  static const char hex[] = "0123456789ABCDEF";
  std::string s;
  for (int x = col; x < col + width && x < kScreenCols; x++) {
    uint8_t a = AttrAt(x, row);
    s += hex[a >> 4];
    s += hex[a & 15];
  }
  return s;
}

uint8_t Headless::AttrAt(int col, int row) { return textpage[(row * kScreenCols + col) * 2 + 1]; }
