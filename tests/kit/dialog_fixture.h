// The fixture of the dialog tests: the state fixture with the headless
// backend, every layer's records as at start, key scripts, and the page as
// kit/screen.h reads it.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/reset.h"
#include "kit/screen.h"
#include "kit/state_fixture.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "ui/registry.h"

// Key scripts, built as Keys{key::Enter} + Downs(3) + Typing("abc").
using Keys = std::vector<uint16_t>;
inline Keys operator+(Keys a, const Keys &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline Keys Times(uint16_t word, int n) { return Keys(static_cast<size_t>(n), word); }
inline Keys Downs(int n) { return Times(key::Down, n); }
// The key words of characters typed on the US layout.
inline Keys Typing(const char *text) {
  Keys k;
  for (const char *p = text; *p; p++)
    k.push_back(KeyWordForChar(static_cast<uint8_t>(*p)));
  return k;
}

class DialogTest : public StateTest {
protected:
  enum class End { Returned, Exec, Exit, Dry };

  Headless hl;
  int status = -1;

  void SetUp() override {
    StateTest::SetUp();
    SetBackend(&hl);
    ResetProgram();
    Fresh();
  }

  // Runs `body` until it returns or the program ends or waits past the script.
  End Call(const std::function<void()> &body) {
    try {
      body();
      return End::Returned;
    } catch (const HeadlessEnd &e) {
      status = e.status;
      return e.exec ? End::Exec : End::Exit;
    } catch (const HeadlessDry &) {
      return End::Dry;
    }
  }

  // Scripts the keys, in order.
  void Press(const std::vector<uint16_t> &keys) {
    for (uint16_t k : keys)
      hl.Key(k);
  }

  // The state a run starts with, in every layer above the machine: the
  // setup state, every menu on its start row, no layer, the dialogs'
  // records cleared, the configuration file default.cfg.
  static void ResetProgram() {
    ResetSetupState();
    ResetToolkit();
    ResetDialogs();
    defaultfile = "default.cfg";
  }

  // Starts over: a new script, an empty key buffer, no layer, a blank page.
  void Fresh() {
    TellNotes(); // none left from an earlier run
    hl = Headless();
    KeyFlush();
    ResetLayers();
    std::memset(textpage, 0, sizeof textpage);
  }

  // Fills the page with one cell, `ch` in `attr`.
  static void FillPage(uint8_t ch, uint8_t attr) {
    for (int i = 0; i < kPageBytes; i += 2) {
      textpage[i] = ch;
      textpage[i + 1] = attr;
    }
  }

  // A radio group as drawn: marked on the radio of value `chosen` alone.
  static void ExpectRadios(const radio_t *radios, size_t amount, int chosen, const char *what) {
    for (size_t i = 0; i < amount; i++) {
      if (radios[i].value == chosen)
        EXPECT_TRUE(IsMarked(radios[i].x, radios[i].y)) << what << " radio of value " << radios[i].value;
      else
        EXPECT_FALSE(IsMarked(radios[i].x, radios[i].y)) << what << " radio of value " << radios[i].value;
    }
  }
  template <size_t N> static void ExpectRadios(const radio_t (&radios)[N], int chosen, const char *what) {
    ExpectRadios(radios, N, chosen, what);
  }
};
