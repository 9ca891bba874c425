// Fuzz target: MODEM.NUM read into the phone list, then the list scrolled
// by the key bytes after the input's last NUL, and a number picked.
#include "common.h"
#include "dialogs/modem.h"
#include "state/modemfile.h"

// Runs the phone list dialog on each input until it closes or the scripted keys run out, then
// checks the parsed list either way. If the keys ran out, the dialog is still open and its bar is
// checked; otherwise the layer count and the picked number are.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::ScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::InScratch here;
  fuzz::ListInput("MODEM.NUM", data, size);
  bool dry = false;
  int picked = 0;
  try {
    picked = ChooseOpponentInList();
  } catch (const HeadlessDry &) {
    dry = true;
  }

  FUZZ_CHECK(numInList >= 0 && numInList <= kMaxPhones);
  for (int i = 0; i < numInList; i++) {
    const phonelist_t &p = phonelist[i];
    FUZZ_CHECK(memchr(p.name, 0, sizeof p.name) && memchr(p.number, 0, sizeof p.number));
    if (i > 0)
      FUZZ_CHECK(std::strcmp(phonelist[i - 1].name, p.name) <= 0);
  }
  if (dry) {
    int bars = 0;
    // An empty list still has its bar on row 7; three entries allow rows 7 to 9.
    for (int row = 7; row < 17; row++)
      if (Headless::AttrAt(16, row) == 0x7F) {
        bars++;
        FUZZ_CHECK(row - 7 < (numInList > 0 ? numInList : 1));
      }
    FUZZ_CHECK(bars == 1);
  } else {
    FUZZ_CHECK(layer == 0);
    // Esc, an empty list and a number without dialable characters all give 0 and an empty string.
    FUZZ_CHECK((picked != 0) == (chosenPhoneNum[0] != 0));
    FUZZ_CHECK(memchr(chosenPhoneNum, 0, sizeof chosenPhoneNum));
    for (const char *c = chosenPhoneNum; *c; c++)
      FUZZ_CHECK((*c >= '0' && *c <= '9') || *c == '#' || *c == '*' || *c == ',');
  }
  return 0;
}
