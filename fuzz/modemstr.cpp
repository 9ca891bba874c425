// Fuzz target: MODEM.STR read into the modem table, then the modem list
// scrolled over it by the key bytes after the input's last NUL.
#include "common.h"
#include "dialogs/modem.h"
#include "state/modemfile.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::ScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::InScratch here;
  fuzz::ListInput("MODEM.STR", data, size);
  bool dry = false;
  try {
    ChooseModem();
  } catch (const HeadlessDry &) {
    dry = true; // waits on the list for more keys
  }

  FUZZ_CHECK(numModems >= 1 && numModems <= kMaxModems);
  for (int i = 0; i < numModems; i++) {
    const modem_t &m = modems[i];
    FUZZ_CHECK(memchr(m.name, 0, sizeof m.name) && memchr(m.init, 0, sizeof m.init));
    FUZZ_CHECK(memchr(m.hangup, 0, sizeof m.hangup) && memchr(m.baud, 0, sizeof m.baud));
    if (i > 0)
      FUZZ_CHECK(std::strcmp(modems[i - 1].name, m.name) <= 0);
  }
  if (dry) {
    // One bar, on a row that holds an entry.
    int bars = 0;
    for (int row = 7; row < 17; row++)
      if (Headless::AttrAt(26, row) == 0x7F) {
        bars++;
        FUZZ_CHECK(row - 7 < numModems);
      }
    FUZZ_CHECK(bars == 1);
  } else {
    FUZZ_CHECK(layer == 0); // Enter wrote MODEM.CFG and the dialog closed
  }
  return 0;
}
