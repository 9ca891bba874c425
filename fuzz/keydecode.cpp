// Fuzz target: the terminal input decoder fed chunks of bytes at advancing
// times, and the console's key codes fed the same bytes.  The first byte
// picks the Esc delay, the text encoding and the layout; then each chunk is
// a length byte, a byte of milliseconds to wait (its top bit: a flush of the
// key buffer after it), and its bytes.
#include "common.h"
#include "platform/input/keydecode.h"
#include "platform/input/consolekeys.h"

namespace {

void DrainEvents(KeyDecoder &d) {
  InputEvent e;
  while (d.Next(&e)) {
    switch (e.kind) {
    case InputEvent::Key: FUZZ_CHECK(e.key.word != 0 && (e.key.shift & ~0x0F) == 0); break;
    case InputEvent::Mouse: FUZZ_CHECK((e.buttons & ~7) == 0); break;
    case InputEvent::Modifiers: FUZZ_CHECK((e.mods & ~0x0F) == 0); break;
    case InputEvent::Reply: break;
    default: FUZZ_CHECK(!"an event of no kind");
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const int delay = data[0] & 63;
  const Layout layout = data[0] & 128 ? LAYOUT_FR : LAYOUT_DE;
  KeyDecoder d(delay, (data[0] & 64) == 0, layout);
  ConsoleKeys console(layout, data[0] & 1, data[0] & 2);
  int64_t now = 1000;
  size_t at = 1;
  while (at + 2 <= size) {
    size_t n = data[at];
    const int wait = data[at + 1] & 127;
    const bool flush = data[at + 1] & 128;
    at += 2;
    if (n > size - at)
      n = size - at;
    d.Feed(data + at, n, now);
    console.Feed(data + at, n);
    at += n;
    if (flush)
      d.DropUnfinished();
    const int w = d.WaitMs(now);
    FUZZ_CHECK(w >= -1 && w <= delay);
    now += wait;
    d.Tick(now);
    DrainEvents(d);
    d.HeldModifiers();
    InputEvent e;
    while (console.Next(&e))
      FUZZ_CHECK(e.kind == InputEvent::Key ? e.key.word != 0 : e.kind == InputEvent::Modifiers);
    FUZZ_CHECK((console.Held() & ~0x0F) == 0);
    console.TakeConsoleSwitch();
  }
  // Once its delay has passed nothing stays unresolved.
  now += delay;
  d.Tick(now);
  FUZZ_CHECK(d.WaitMs(now) == -1);
  DrainEvents(d);
  return 0;
}
