// The device chooser, the keyboard, mouse and joystick binding editors with
// their capture windows, and the key names they show.
#include "dialogs/bindings.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "state/default.h"
#include "ui/field.h"
#include "ui/images.h"
#include "platform/keys.h"
#include "ui/message.h"
#include "ui/registry.h"

namespace {

// ---- the device chooser --------------------------------------------------

enum { CONSEL_KEYBOARD, CONSEL_MOUSE, CONSEL_JOYSTICK };

// ---- the keyboard editor -------------------------------------------------

// The action of each row; "Utiliser" comes before "Tir", speed is key2.
constexpr int16_t CONTS::*kKeyFields[] = {&CONTS::up,   &CONTS::down, &CONTS::left, &CONTS::right, &CONTS::use,
                                          &CONTS::fire, &CONTS::key2, &CONTS::key1, &CONTS::key3,  &CONTS::key4};

// A hand-edited file may hold any number; only 0..255 have names.
const char *KeyName(int scan) { return scan >= 0 && scan < 256 ? keydesc[scan] : ""; }

// ---- the button editors --------------------------------------------------

constexpr char mousebuts[3][20] = {"LEFT BUTTON", "RIGHT BUTTON", "MID BUTTON"};
constexpr char joybuts[4][20] = {"BUTTON 1", "BUTTON 2", "BUTTON 3", "BUTTON 4"};

// The button slot of each row: fire, forward, strafe for the mouse; fire,
// forward (kept as speed), use, strafe for the joystick.
constexpr int16_t kMouseSlots[] = {0, 2, 1};
constexpr int16_t kJoySlots[] = {0, 2, 3, 1};
// A row of each editor's picture for each.
static_assert(std::size(kKeyFields) == std::size(idkeyselitems) && std::size(kMouseSlots) == std::size(idmouselitems) &&
              std::size(kJoySlots) == std::size(idjoyselitems));

template <size_t N> const char *ButtonName(const char (&names)[N][20], int button) {
  return button >= 0 && button < static_cast<int>(N) ? names[button] : "";
}

// ---- the binding editor --------------------------------------------------

// A binding editor: a row per binding of `menu` over `pup`, each edited by
// what `capture` gives (-1 for nothing), on a copy of the bindings that F10
// keeps and Esc drops.
struct BindingEditor {
  const Pup *pup;
  menu_t *menu;
  int16_t &(*slot)(CONTS &work, int row);
  const char *(*name)(int value);
  int (*capture)();
  bool unique; // one button does one thing: the row it left is cleared
};

void EditBindings(const BindingEditor &e, CONTS &bindings) {
  SaveScreen();
  DrawPup(*e.pup);
  CONTS work = bindings;
  const auto show = [&](int row) { ShowField(&e.menu->items[row], e.name(e.slot(work, row))); };
  TextColors(WHITE, BLUE);
  for (int row = 0; row < e.menu->maxitems; row++)
    show(row);
  ParkCursor();
  for (;;) {
    SetupMenu(e.menu);
    const auto [row, menukey] = GetMenuInput();
    if (menukey == MK_ENTER) {
      const int value = e.capture();
      if (value >= 0) {
        e.slot(work, row) = static_cast<int16_t>(value);
        show(row);
        for (int other = 0; e.unique && other < e.menu->maxitems; other++)
          if (other != row && e.slot(work, other) == value) {
            e.slot(work, other) = -1;
            Clear(&e.menu->items[other]);
          }
      }
      ParkCursor();
    } else if (menukey == MK_F10) {
      bindings = work;
      break;
    } else if (menukey == MK_ESC) {
      break;
    }
  }
  RestoreScreen();
}

// The scan code of the key waiting, -1 for none (kbhit tells, not the key
// word, which may be 0).
int WaitingScan() { return kbhit() ? (bioskey(KB_PEEK) >> 8) & 0xFF : -1; }

} // namespace

// ---- the device chooser --------------------------------------------------

void ConfigControl(CONTS &bindings, bool mouse) {
  SaveScreen();
  DrawPup(consel);
  for (;;) {
    SetupMenu(&menus.consel);
    const auto [item, menukey] = GetMenuInput();
    if (menukey == MK_ESC)
      break;
    if (menukey != MK_ENTER && menukey != MK_F10)
      continue;
    if (item == CONSEL_MOUSE) {
      if (!mouse) {
        ErrorWindow(mouspres);
        continue;
      }
      IDConfigMouse(bindings);
    } else if (item == CONSEL_JOYSTICK) {
      IDConfigJoy(bindings);
    } else {
      IDConfigKeyboard(bindings);
    }
    break;
  }
  RestoreScreen();
}

// ---- the keyboard --------------------------------------------------------

int GetScanCode() {
  FlushKeys();
  SaveScreen();
  DrawPup(askpres);
  AllowBreak(false); // Ctrl-C and Ctrl-Z are keys to bind here
  int scan = 0;
  while (scan == 0) {
    // The key is looked at before the shift state so that the modifiers a
    // key brings with it count as held: Ctrl with any key binds Ctrl.
    const int waiting = WaitingScan();
    const int shift = bioskey(KB_SHIFT);
    if (shift & KB_CTRL)
      scan = scancode::Ctrl;
    else if (shift & KB_ALT)
      scan = scancode::Alt;
    else if (shift & KB_RSHIFT)
      scan = scancode::RShift;
    else if (waiting == scancode::Enter || waiting == scancode::Backspace || waiting == 0)
      bioskey(KB_READ); // Enter and Backspace drive the editor, and 0 is no key
    else if (waiting > 0)
      scan = waiting;
  }
  AllowBreak(true);
  RestoreScreen();
  FlushKeys();
  return scan;
}

void IDConfigKeyboard(CONTS &bindings) {
  EditBindings({&idkeysel, &menus.idkeysel, [](CONTS &w, int row) -> int16_t & { return w.*kKeyFields[row]; }, KeyName,
                GetScanCode, false},
               bindings);
}

// ---- mouse and joystick --------------------------------------------------

int GetMouseButton() {
  // No flush first: an Esc typed ahead cancels at once.
  SaveScreen();
  DrawPup(mousentr);
  int button;
  for (;;) {
    const int state = MouseButtons();
    if (state & 1) {
      button = 0;
      break;
    }
    if (state & 2) {
      button = 1;
      break;
    }
    if (state & 4) {
      button = 2;
      break;
    }
    const int waiting = WaitingScan();
    if (waiting == scancode::Esc) {
      button = -1;
      break;
    }
    if (waiting >= 0)
      bioskey(KB_READ);
  }
  RestoreScreen();
  FlushKeys();
  return button;
}

int GetJoyButton() {
  SaveScreen();
  DrawPup(mousentr);
  FlushKeys();
  int button = -2;
  while (button == -2) {
    const int lines = GamePort() >> 4; // active low
    for (int b = 0; b < 4 && button == -2; b++)
      if (!(lines & 1 << b))
        button = b;
    if (button == -2) {
      const int waiting = WaitingScan();
      if (waiting == scancode::Esc)
        button = -1;
      else if (waiting >= 0)
        getch(); // one code: an extended key goes in two rounds
    }
  }
  RestoreScreen();
  FlushKeys();
  return button;
}

void IDConfigMouse(CONTS &bindings) {
  EditBindings({&idmousel, &menus.idmousel, [](CONTS &w, int row) -> int16_t & { return w.mouse[kMouseSlots[row]]; },
                [](int button) { return ButtonName(mousebuts, button); }, GetMouseButton, true},
               bindings);
}

void IDConfigJoy(CONTS &bindings) {
  EditBindings({&idjoysel, &menus.idjoysel, [](CONTS &w, int row) -> int16_t & { return w.joy[kJoySlots[row]]; },
                [](int button) { return ButtonName(joybuts, button); }, GetJoyButton, true},
               bindings);
}

// ---- key names -----------------------------------------------------------

char keydesc[256][10];

void MakeKeyLookup() {
  std::memset(keydesc, 0, sizeof keydesc);
  for (const PcKey &k : kPcKeys)
    if (k.prefix == 0 && k.name[0])
      std::snprintf(keydesc[PcKeyScan(k)], sizeof keydesc[0], "%s", k.name);
}
