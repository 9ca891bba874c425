// The controller type, the device chooser, the binding editors and their
// capture windows.
#include <ostream>

#include "dialogs/bindings.h"
#include "dialogs/controllertype.h"
#include "kit/cases.h"
#include "kit/harness.h"
#include "ui/images.h"

namespace {

using namespace key;

// The keyboard editor's rows, top to bottom: the binding each edits, its
// start-up default and the name shown for it.
struct KeyRow {
  // A member pointer, so one table both fills a CONTS and says which name belongs on which row of
  // the editor.
  int16_t CONTS::*field;
  int16_t start;
  const char *name;
};
// The order is that of the screen, not of CONTS: use stands above fire, and key2 above key1. Code
// that pairs these entries with screen rows depends on it.
constexpr KeyRow kKeyboardRows[] = {
    {&CONTS::up, 72, "UP"},     {&CONTS::down, 80, "DOWN"}, {&CONTS::left, 75, "LEFT"},   {&CONTS::right, 77, "RIGHT"},
    {&CONTS::use, 57, "SPACE"}, {&CONTS::fire, 29, "CTRL"}, {&CONTS::key2, 54, "RSHIFT"}, {&CONTS::key1, 56, "ALT"},
    {&CONTS::key3, 51, ","},    {&CONTS::key4, 52, "."},
};

// The bindings a run starts with: the keys above, mouse buttons 0, 1, 2 and
// joystick buttons 0, 1, 2, 3 in their slots.
constexpr CONTS StartKeys() {
  // Zeroed first, since a constexpr function may not read members left unset when the record is
  // returned and copied.
  CONTS c{};
  for (const KeyRow &r : kKeyboardRows)
    c.*r.field = r.start;
  // A slot holds a button number and its index is the action, so by default slot i simply holds
  // button i.
  for (int16_t i = 0; i < 3; i++)
    c.mouse[i] = i;
  for (int16_t i = 0; i < 4; i++)
    c.joy[i] = i;
  return c;
}
constexpr CONTS kStartKeys = StartKeys();

// The record as one line of text, so that a failed comparison shows every binding at once instead
// of stopping at the first field that differs.
std::string Dump(const CONTS &c) {
  std::string s;
  for (int16_t v : {c.up, c.down, c.left, c.right, c.fire, c.use, c.key1, c.key2, c.key3, c.key4})
    s += std::to_string(v) + " ";
  s += "| mouse";
  for (int16_t v : c.mouse)
    s += " " + std::to_string(v);
  s += " | joy";
  for (int16_t v : c.joy)
    s += " " + std::to_string(v);
  return s;
}

// The fixture for dialogs called directly, without the program's main loop. It keeps one layer
// saved beneath them, so a dialog that restores what it saved ends with `layer` back at 1.
class Controls : public Scenario {
protected:
  void SetUp() override {
    Scenario::SetUp();
    SaveScreen(); // the main screen the dialogs open over
    Fresh();
  }
  // As at the start of a run: no input held, bindings and menus as they start.
  void Fresh() {
    ResetProgram();
    MakeKeyLookup();
    // Named with its class because this Fresh hides the base one; a bare call would recurse.
    Scenario::Fresh();
    hl.mousePresent = true;
    layer = 1; // over the main screen saved at the start
    // The editors write into this member, and many tests run a whole table of cases in one
    // fixture, so it has to go back to the defaults for each case.
    bindings = kStartKeys;
  }
  CONTS bindings = kStartKeys; // what the editors are given
  // A pressed key with the character the US layout gives it.
  static uint16_t Char(char c) { return KeyWordForChar(static_cast<uint8_t>(c)); }
  // The texts of a column of fields, trailing blanks cut.
  static std::vector<std::string> Fields(int col, std::initializer_list<int> rows, int w) {
    std::vector<std::string> v;
    for (int r : rows)
      v.push_back(Text(r, col, w));
    return v;
  }
};

// ---- the rows of the menus and their popups ---------------------------------

// Each bar on the row of its action.  A dialog's bar covers its label; an
// editor's bar is a field: blank in the popup, right of its label, inside
// the frame.
TEST_F(Controls, BarsLieOnTheRowsOfTheirLabels) {
  const struct {
    const menu_t &menu;
    const Pup &pup;
    bool field;
    std::vector<const char *> labels;
  } dialogs[] = {
      {menus.control, control, false, {"Clavier + Souris", "Clavier + Joystick", "Clavier seul"}},
      {menus.consel, consel, false, {"Clavier", "Souris", "Joystick"}},
      {menus.idkeysel,
       idkeysel,
       true,
       {"Avant", "Arriêre", "Tourner ä gauche", "Tourner ä droite", "Utiliser", "Tir", "Vitesse on", "Dápl. latáral on",
        "Dápl. latáral gauche", "Dápl. latáral droite"}},
      {menus.idmousel, idmousel, true, {"Tir", "Avant", "Dápl. latáral on"}},
      {menus.idjoysel, idjoysel, true, {"Tir", "Avant", "Utiliser", "Dápl. latáral"}},
  };
  for (const auto &m : dialogs) {
    // Wiped for each popup, or a label left by the previous image could satisfy the search below.
    std::memset(textpage, 0, sizeof textpage);
    DrawPup(m.pup);
    const pup_t h = PupHeader(m.pup.data);
    // An assertion that ends the test, because the loop indexes `labels` by the menu's own count.
    ASSERT_EQ(m.menu.maxitems, static_cast<int>(m.labels.size()));
    for (int i = 0; i < m.menu.maxitems; i++) {
      const item_s &it = m.menu.items[i];
      SCOPED_TRACE(m.labels[i]);
      EXPECT_EQ(it.id, i);
      EXPECT_GT(it.x, h.x);
      // The frame's right edge is column h.x + h.width - 1. With h.x 10 and width 20 that is 29,
      // so x + w is at most 28: the bar and one more cell after it fit inside the frame.
      EXPECT_LT(it.x + it.w, h.x + h.width - 1);
      if (m.field) {
        // One cell more than the field is checked, so a full-width name still has a blank between
        // it and whatever follows.
        EXPECT_EQ(Headless::Row(it.y, it.x, it.w + 1), std::string(static_cast<size_t>(it.w) + 1, ' '));
        // The text between the left frame and the field, with its trailing blanks cut. The label
        // must then end that text, which ties it to this field and not to something further left.
        const std::string left = Text(it.y, h.x + 1, it.x - h.x - 1);
        const size_t at = left.rfind(m.labels[i]);
        ASSERT_NE(at, std::string::npos) << left;
        EXPECT_EQ(left.substr(at), m.labels[i]) << "the label is the last thing left of the field";
      } else {
        const std::string bar = Text(it.y, it.x, it.w);
        EXPECT_NE(bar.find(m.labels[i]), std::string::npos) << bar;
      }
    }
  }
}

// ---- controller type --------------------------------------------------------

// The controller type the dialog opens on, and the keys.
struct TypeRun {
  int16_t before;
  Keys keys;
};
// Googletest finds PrintTo through the argument's namespace and uses it in failure messages, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const TypeRun &r, std::ostream *os) { *os << "type " << r.before << ", " << r.keys.size() << " keys"; }

// What it returns, and the type, use_mouse and use_joystick it leaves.
struct TypeChosen {
  // 0 when a row was accepted, -1 when the dialog was left with Esc.
  int result;
  int control, mouse, joystick;
  bool operator==(const TypeChosen &) const = default;
};
void PrintTo(const TypeChosen &t, std::ostream *os) {
  *os << "returned " << t.result << ", type " << t.control << ", mouse " << t.mouse << ", joystick " << t.joystick;
}

TEST_F(Controls, ControllerTypeRowsAndTheSummary) {
  // The rows run mouse, joystick, keyboard, unlike the C_ values. From C_KEY, the last row, two
  // Ups reach the mouse; one Up followed by F1 and F2 is still on the joystick, which shows that
  // those keys keep the row.
  const Cases<TypeRun, TypeChosen> cases = {
      {"mouse row", {C_KEY, {Up, Up, Enter}}, {0, C_MOUSE, 1, 0}},
      {"joystick accepted unchanged still writes both flags", {C_JOYSTICK, {Enter}}, {0, C_JOYSTICK, 0, 1}},
      {"F10 acts as Enter", {C_MOUSE, {Down, F10}}, {0, C_JOYSTICK, 0, 1}},
      {"keyboard alone", {C_MOUSE, {Down, Down, Enter}}, {0, C_KEY, 0, 0}},
      {"an unknown type opens on keyboard alone", {3, {Enter}}, {0, C_KEY, 0, 0}},
      {"F1 and F2 restart on the same row", {C_KEY, {Up, F1, F2, Enter}}, {0, C_JOYSTICK, 0, 1}},
      {"Esc writes nothing", {C_MOUSE, {Down, Esc}}, {-1, C_MOUSE, 0, 1}},
  };
  const char *names[] = {"Clavier seul", "Clavier + Souris", "Clavier + Joystick"};
  cases.Run([&](const TypeRun &r) {
    Fresh();
    DMXINFO setup{};
    setup.control = r.before;
    usemouse = 0;
    usejoystick = 1; // out of step with the type, to see what gets written
    // A stale summary, so that its refresh shows.
    gotoxy(43, 6);
    // gotoxy counts from 1 and Text from 0, so this is the field read back below at row 5, column
    // 42.
    cprintf("%-20s", "stale");
    // SaveScreen then stores the stale page in the bottom layer and brings `layer` back to 1. The
    // summary's refresh starts by restoring that layer, so text put on the page alone would be
    // lost before it could prove anything.
    layer = 0;
    SaveScreen();
    Press(r.keys);
    int result = -99;
    EXPECT_EQ(Call([&] { result = ChooseController(setup); }), End::Returned);
    EXPECT_EQ(layer, 1);
    // The Esc case is held to this too: its type stays C_MOUSE, yet the field must read "Clavier +
    // Souris" and no longer "stale". The range check keeps an unknown type from indexing past the
    // names.
    EXPECT_EQ(Text(5, 42, 20), setup.control >= 0 && setup.control < 3 ? names[setup.control] : "") << "the summary";
    return TypeChosen{result, setup.control, usemouse, usejoystick};
  });
}

TEST_F(Controls, ControllerTypeOpensOnTheCurrentType) {
  const int16_t types[] = {C_MOUSE, C_JOYSTICK, C_KEY, -1, 7};
  const int rows[] = {11, 12, 13, 13, 13};
  for (int i = 0; i < 5; i++) {
    Fresh();
    DMXINFO setup{};
    setup.control = types[i];
    // No keys are queued, so the dialog is still waiting when the script runs dry, and its page
    // stays up to be looked at.
    EXPECT_EQ(Call([&] { ChooseController(setup); }), End::Dry);
    EXPECT_TRUE(IsLit(26, rows[i])) << types[i];
    EXPECT_TRUE(RowShows(9, "Type de Contróleur"));
  }
}

// ---- the device chooser -------------------------------------------------------

TEST_F(Controls, ChooserOpensTheEditorOfTheRow) {
  struct Case {
    std::vector<uint16_t> keys;
    int row;
    const char *title;
  };
  // The joystick editor's title takes two rows, 7 and 8, so it has two cases. The second also
  // sends F1 and F2 first, which must not move the bar.
  const Case cases[] = {
      {{Enter}, 2, "Configuration du clavier"},
      {{Down, F10}, 6, "Configuration du Souris"},
      {{Down, Down, Enter}, 7, "Configuration du"},
      {{F1, F2, Down, Down, Enter}, 8, "Joystick/Gravis Gamepad"},
  };
  for (const Case &c : cases) {
    Fresh();
    for (uint16_t k : c.keys)
      hl.Key(k);
    EXPECT_EQ(Call([this] { ConfigControl(bindings, true); }), End::Dry);
    EXPECT_TRUE(RowShows(c.row, c.title)) << c.title;
    EXPECT_EQ(layer, 3) << c.title; // main screen, chooser, editor
  }
}

TEST_F(Controls, WithoutAMouseSourisShowsTheWindowUntilEsc) {
  // Down and the first Enter open the window; the second Enter and the x are the keys it must
  // ignore.
  hl.Keys({Down, Enter, Enter, Char('x')});
  EXPECT_EQ(Call([this] { ConfigControl(bindings, false); }), End::Dry);
  EXPECT_TRUE(RowShows(11, "There's no mouse present!"));
  EXPECT_TRUE(RowShows(13, "ESC=Abort"));

  // Twice, then the keyboard editor opens as usual.
  Fresh();
  // After each Esc the chooser is still on "Souris", so the next Enter opens the window again; Up
  // then moves to the keyboard row.
  hl.Keys({Down, Enter, Esc, Enter, Esc, Up, Enter});
  EXPECT_EQ(Call([this] { ConfigControl(bindings, false); }), End::Dry);
  EXPECT_TRUE(RowShows(2, "Configuration du clavier"));
  // A refusal that failed to restore its own layer would leave a higher count here.
  EXPECT_EQ(layer, 3);
}

TEST_F(Controls, ChooserReopensOnTheRowLastAccepted) {
  // The first visit; after the joystick editor was left; after "Souris" was
  // refused for want of a mouse.
  const int lit[] = {11, 13, 12};
  // Leaving an editor with Esc also ends the chooser, so the first visit needs one Esc. In the
  // second, Up goes from the joystick to "Souris", the first Esc closes the refusal window and the
  // next one leaves the chooser.
  const std::vector<uint16_t> visits[] = {{Down, Down, Enter, Esc}, {Up, Enter, Esc, Esc}};
  for (int i = 0; i < 3; i++) {
    KeyFlush();
    // A call that ran dry was abandoned with its layers still saved, so the count is put back by
    // hand. Fresh would not do here: it also resets the menus, and with them the remembered row
    // under test.
    layer = 1;
    EXPECT_EQ(Call([this] { ConfigControl(bindings, false); }), End::Dry);
    EXPECT_TRUE(IsLit(31, lit[i])) << i;
    if (i == 2)
      break;
    KeyFlush();
    layer = 1;
    for (uint16_t k : visits[i])
      hl.Key(k);
    ASSERT_EQ(Call([this] { ConfigControl(bindings, false); }), End::Returned) << i;
    EXPECT_EQ(layer, 1);
  }
}

// ---- capture windows ---------------------------------------------------------

struct CaptureCase {
  const char *name;
  int (*capture)();
  // These go straight into the key buffer, while the script is queued on the backend and arrives
  // once the capture polls. That is how a case tells keys a flush drops from keys it must leave.
  std::vector<uint16_t> ahead; // typed before the window opens
  std::function<void(Headless &)> script;
  int result;                           // -99: still waiting
  // A pressed joystick button reads as a cleared bit: button n, from 0, clears bit 4 + n. So 0xF0
  // is nothing held, 0xB0 gives 2, and 0x90, with bits 5 and 6 clear, gives the lower one, 1.
  // Mouse buttons are set bits: 6 gives 1.
  int shift = 0, mouse = 0, joy = 0xF0; // held when the window opens
};

TEST_F(Controls, CaptureWindows) {
  auto none = [](Headless &) {};
  // A key's result is the high byte of its word: 0x2C5A gives 0x2C, or 44. Ctrl, right Shift and
  // Alt give their own codes, and Ctrl wins over both Alt and the key typed with it. The three
  // captures differ on typed-ahead keys: GetScanCode and GetJoyButton drop them, but
  // GetMouseButton still sees an early Esc and cancels.
  const CaptureCase cases[] = {
      {"key: Ctrl held binds CTRL at once", GetScanCode, {}, none, 29, KB_CTRL},
      {"key: Ctrl and Alt held give CTRL", GetScanCode, {}, none, 29, KB_CTRL | KB_ALT},
      {"key: Alt held", GetScanCode, {}, none, 56, KB_ALT},
      {"key: right Shift held", GetScanCode, {}, none, 54, KB_RSHIFT},
      {"key: left Shift is not looked at", GetScanCode, {}, none, -99, KB_LSHIFT},
      {"key: left Shift with Z gives Z", GetScanCode, {}, [](Headless &h) { h.Key(0x2C5A, KB_LSHIFT); }, 44},
      {"key: Ctrl with a key gives CTRL", GetScanCode, {}, [](Headless &h) { h.Key(0x2E03, KB_CTRL); }, 29},
      {"key: a key before Alt is the key", GetScanCode, {}, [](Headless &h) { h.Key(Char('a')).SetShift(KB_ALT); }, 30},
      {"key: Alt pressed alone while waiting", GetScanCode, {}, [](Headless &h) { h.SetShift(KB_ALT); }, 56},
      {"key: typed-ahead keys are dropped",
       GetScanCode,
       {Char('a'), Char('s')},
       [](Headless &h) { h.Key(Char('b')); },
       48},
      {"key: Enter and Backspace refused",
       GetScanCode,
       {},
       [](Headless &h) {
         h.Keys({Enter, Backspace, Enter, Tab});
       },
       15},
      {"key: Esc binds 1", GetScanCode, {}, [](Headless &h) { h.Key(Esc); }, 1},
      {"key: F10 binds 68", GetScanCode, {}, [](Headless &h) { h.Key(F10); }, 68},
      {"key: a key with no scan code is dropped",
       GetScanCode,
       {},
       [](Headless &h) {
         // The high byte of 0x0082 is 0, which is no scan code, so the wait goes on until the c,
         // 46.
         h.Keys({0x0082, Char('c')});
       },
       46},
      {"mouse: a button held is taken at once", GetMouseButton, {}, none, 2, 0, 4},
      {"mouse: lowest bit wins", GetMouseButton, {}, none, 0, 0, 7},
      {"mouse: right and middle", GetMouseButton, {}, none, 1, 0, 6},
      {"mouse: Esc typed ahead cancels at once", GetMouseButton, {Esc}, none, -1},
      {"mouse: a stray key before Esc", GetMouseButton, {Char('x'), Up}, [](Headless &h) { h.Key(Esc); }, -1},
      {"mouse: keys do not end it",
       GetMouseButton,
       {},
       [](Headless &h) {
         h.Keys({Char('x'), Enter});
       },
       -99},
      {"mouse: pressed while waiting", GetMouseButton, {}, [](Headless &h) { h.Key(Char('x')).SetMouse(2); }, 1},
      {"joy: a button held is taken at once", GetJoyButton, {}, none, 2, 0, 0, 0xB0},
      {"joy: buttons 2 and 3 give 2", GetJoyButton, {}, none, 1, 0, 0, 0x90},
      {"joy: button 4", GetJoyButton, {}, none, 3, 0, 0, 0x70},
      {"joy: axis lines do not count", GetJoyButton, {}, none, -99, 0, 0, 0xFF},
      {"joy: no pad waits for Esc",
       GetJoyButton,
       {},
       [](Headless &h) {
         h.Keys({Char('x'), Up, Esc});
       },
       -1},
      {"joy: Esc typed ahead is dropped", GetJoyButton, {Esc}, none, -99},
      {"joy: pressed while waiting", GetJoyButton, {Esc}, [](Headless &h) { h.SetJoy(0xE0); }, 0},
  };
  for (const CaptureCase &c : cases) {
    Fresh();
    // Set after Fresh, which lets go of all input, and before the call, so that the capture finds
    // the button or modifier already down on its first look.
    hl.shift = c.shift;
    hl.mouse = c.mouse;
    hl.joy = static_cast<uint8_t>(c.joy);
    for (uint16_t k : c.ahead)
      KeyPush({k, 0});
    c.script(hl);
    int result = -99;
    const End e = Call([&] { result = c.capture(); });
    // Here the window must still be open: its prompt is on the page, at row 12 for keys and row 11
    // for buttons, and its layer is still saved.
    if (c.result == -99) {
      EXPECT_EQ(e, End::Dry) << c.name;
      const bool key = c.capture == GetScanCode;
      EXPECT_NE(Text(key ? 12 : 11).find(key ? "Appuyez sur la nouvelle touche" : "Click the new Button"),
                std::string::npos)
          << c.name;
      EXPECT_EQ(layer, 2) << c.name;
      continue;
    }
    ASSERT_EQ(e, End::Returned) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(layer, 1) << c.name;
    // A key left in the buffer would go to the menu underneath once the window closes.
    KeyStroke left;
    EXPECT_FALSE(KeyPeek(&left)) << c.name << ": the buffer is emptied at the end";
  }
}

// ---- the keyboard editor -------------------------------------------------------

constexpr int kKeyRows[] = {5, 6, 7, 8, 12, 13, 14, 15, 16, 17};

// One visit to an editor: the input it gets, and the difference it should make to the record.
struct EditorCase {
  const char *name;
  std::function<void(Headless &)> script;
  std::function<void(CONTS &)> change; // what the bindings become, from where they started
};

class Editors : public Controls {
protected:
  // CONTS lists fire before use and key1 before key2, so the ten keys here equal the defaults.
  // Mouse slot 1 holds -1, no button, so a case can fill an empty slot.
  static constexpr CONTS kBefore = {72, 80, 75, 77, 29, 57, 56, 54, 51, 52, {2, -1, 0}, {3, 2, 1, 0}};
  // Runs the editor from bindings whose mouse and joystick parts differ from
  // the defaults and compares the whole record after each case.
  void RunCases(void (*editor)(CONTS &), const EditorCase *cases, size_t n) {
    for (size_t i = 0; i < n; i++) {
      const EditorCase &c = cases[i];
      Fresh();
      // After Fresh, which would put the defaults back over it.
      bindings = kBefore;
      CONTS want = kBefore;
      // The change is applied to a copy of the starting record, so a binding the editor altered by
      // mistake fails the comparison as well.
      c.change(want);
      c.script(hl);
      // A failed ASSERT returns from this helper, so the remaining cases of the table are skipped.
      ASSERT_EQ(Call([&] { editor(bindings); }), End::Returned) << c.name;
      EXPECT_EQ(Dump(bindings), Dump(want)) << c.name;
      EXPECT_EQ(layer, 1) << c.name;
      // Input left over would mean that the editor closed too early, for instance on an Esc meant
      // for the capture window.
      EXPECT_TRUE(hl.ScriptDone()) << c.name;
    }
  }
  // The fields of the keyboard editor as shown.
  std::vector<std::string> KeyFields() {
    std::vector<std::string> v;
    for (int r : kKeyRows)
      v.push_back(Text(r, 47, 8));
    return v;
  }
};

TEST_F(Editors, KeyboardF10StoresEscDrops) {
  auto keep = [](CONTS &) {};
  const EditorCase cases[] = {
      {"Enter and Backspace refused, then A on Avant",
       [](Headless &h) {
         // The first Enter opens the capture; the second Enter and the Backspace are refused
         // inside it, so the a, 30, is what gets bound before F10 stores.
         h.Keys({Enter, Enter, Backspace, Char('a'), F10});
       },
       [](CONTS &c) { c.up = 30; }},
      {"Esc in the capture binds 1",
       [](Headless &h) {
         // In a key capture Esc is a key like the others, so it binds 1 and leaves the editor open
         // for F10. The button captures treat it as cancel.
         h.Keys({Down, Enter, Esc, F10});
       },
       [](CONTS &c) { c.down = 1; }},
      {"Ctrl with a key",
       [](Headless &h) {
         // The word is Ctrl+X, whose own scan code is 0x2D, or 45; the held Ctrl takes precedence
         // and 29 is stored.
         h.Keys({Down, Down, Enter}).Key(0x2D18, KB_CTRL).Key(F10);
       },
       [](CONTS &c) { c.left = 29; }},
      {"Ctrl and Alt held",
       [](Headless &h) {
         h.Keys({Down, Down, Down, Enter}).SetShift(KB_CTRL | KB_ALT).SetShift(0).Key(F10);
       },
       [](CONTS &c) { c.right = 29; }},
      {"each row edits its own field",
       [](Headless &h) {
         // Four Downs reach the fifth row, use. The six letters then fill the rest in screen
         // order, so s goes to key2 and l to key1; a swapped pair of fields would show up here.
         h.Keys({Down, Down, Down, Down});
         for (char k : {'u', 'f', 's', 'l', 'q', 'w'})
           h.Keys({Enter, Char(k), Down});
         h.Key(F10);
       },
       [](CONTS &c) {
         c.use = 22;
         c.fire = 33;
         c.key2 = 31;
         c.key1 = 38;
         c.key3 = 16;
         c.key4 = 17;
       }},
      {"a key bound twice stays on both",
       [](Headless &h) {
         // Space is already bound to use and stays there. Keys may repeat, whereas a mouse or
         // joystick button is taken away from the row that had it.
         h.Keys({Down, Down, Down, Down, Down, Enter, Space, F10});
       },
       [](CONTS &c) { c.fire = 57; }},
      {"keypad 7 is Home",
       [](Headless &h) {
         h.Keys({Enter, 0x4737, F10});
       },
       [](CONTS &c) { c.up = 71; }},
      {"several rows then Esc keeps everything",
       [](Headless &h) {
         // Three rows are changed, the last by Alt alone, before Esc; all three changes must be
         // dropped, not just the latest.
         h.Keys({Enter, Char('a'), Down, Enter, Char('b'), Down}).Key(Enter).SetShift(KB_ALT).SetShift(0).Key(Esc);
       },
       keep},
      {"F1 and F2 do nothing",
       [](Headless &h) {
         h.Keys({F1, F2, F10});
       },
       keep},
  };
  RunCases(IDConfigKeyboard, cases, std::size(cases));
}

// A terminal sends keys typed together in one write; an Esc among them waits
// in the decoder to be told from a longer sequence.  The flushes take it too.
TEST_F(Editors, FlushesTakeAnEscStillArriving) {
  // Bytes pass through the terminal decoder. In the second case Shift+F10 taken as F10 would close
  // the editor, and Ctrl+Down taken as Down would put the a on the second row; binding it to `up`
  // shows that neither happened.
  const EditorCase keyboard[] = {
      {"y and Esc in one write: y is bound, the Esc goes with the flush",
       [](Headless &h) { h.Key(Enter).Bytes("y\x1b").Key(F10); }, [](CONTS &c) { c.up = 21; }},
      {"the menu ignores Shift+F10, Ctrl+J and Ctrl+Down",
       [](Headless &h) { h.Bytes("\x1b[21;2~\n\x1b[1;5B").Key(Enter).Bytes("a").Key(F10); },
       [](CONTS &c) { c.up = 30; }},
  };
  RunCases(IDConfigKeyboard, keyboard, std::size(keyboard));
  // Had the Esc outlived the flush, it would have cancelled the capture and slot 0 would still
  // hold 3. Instead button 0 goes to slot 0 and slot 3, its former holder, becomes -1.
  const EditorCase joystick[] = {
      {"Enter and Esc in one write: the capture waits for a button",
       [](Headless &h) { h.Bytes("\r\x1b").SetJoy(0xE0).SetJoy(0xF0).Key(F10); },
       [](CONTS &c) {
         c.joy[0] = 0;
         c.joy[3] = -1;
       }},
  };
  RunCases(IDConfigJoy, joystick, std::size(joystick));
}

TEST_F(Controls, WithoutAMouseEnterAndEscTogetherLeaveTheWindowOpen) {
  hl.Key(Down).Bytes("\r\x1b");
  EXPECT_EQ(Call([this] { ConfigControl(bindings, false); }), End::Dry);
  EXPECT_TRUE(RowShows(11, "There's no mouse present!"));
  Fresh();
  // The Esc sent along with Enter is swallowed when the window opens, so two more are needed: one
  // for the window, one for the chooser.
  hl.Key(Down).Bytes("\r\x1b").Key(Esc).Key(Esc);
  EXPECT_EQ(Call([this] { ConfigControl(bindings, false); }), End::Returned);
  EXPECT_TRUE(hl.ScriptDone());
}

TEST_F(Editors, ARunStartsWithTheDefaultBindings) {
  // The base version, without this fixture's bindings and layer, because the program itself is run
  // here and has to set its own.
  Scenario::Fresh();
  hl.Key(Esc); // the music list of a first run
  ASSERT_EQ(Run(), End::Dry);
  EXPECT_EQ(Dump(curk), Dump(kStartKeys));
  Fresh();
  ASSERT_EQ(Call([this] { IDConfigKeyboard(bindings); }), End::Dry);
  std::vector<std::string> names;
  for (const KeyRow &r : kKeyboardRows)
    names.push_back(r.name);
  EXPECT_EQ(KeyFields(), names);
}

TEST_F(Editors, KeyboardFieldsShowTheNames) {
  struct Case {
    const char *name;
    CONTS keys;
    std::vector<uint16_t> script;
    std::vector<std::string> fields;
  };
  // The values follow CONTS while the fields follow the screen. Fire is 76 and use is 74, so the
  // fifth field shows "-" and the sixth "5"; key1, 12, likewise shows "-" in the eighth.
  const Case cases[] = {
      {"no name or out of range is blank",
       {300, -5, 1, 59, 76, 74, 12, 255, 256, 28, {}, {}},
       {},
       {"", "", "", "", "-", "5", "", "-", "", "ENTER"}},
      {"after captures: Esc blank, Space twice",
       kStartKeys,
       {Enter, Esc, Down, Down, Down, Down, Down, Enter, Space},
       {"", "DOWN", "LEFT", "RIGHT", "SPACE", "SPACE", "RSHIFT", "ALT", ",", "."}},
  };
  for (const Case &c : cases) {
    Fresh();
    bindings = c.keys;
    for (uint16_t k : c.script)
      hl.Key(k);
    ASSERT_EQ(Call([this] { IDConfigKeyboard(bindings); }), End::Dry) << c.name;
    EXPECT_EQ(KeyFields(), c.fields) << c.name;
    // Attribute 0x1F is white on blue. The last field is checked, as neither script leaves the bar
    // there.
    EXPECT_TRUE(CellsIn(kKeyRows[9], 47, 8, 0x1F)) << c.name;
    EXPECT_EQ(layer, 2) << c.name;
  }
  EXPECT_TRUE(RowShows(2, "Configuration du clavier"));
  // Still the page of the last case: five Downs from row 5 lead to row 13, since the rows jump
  // from 8 to 12.
  EXPECT_TRUE(IsLit(47, 13)) << "the bar stays on the row edited";
}

TEST_F(Editors, EditorsReopenOnTheRowLastEdited) {
  struct Case {
    void (*editor)(CONTS &);
    std::vector<uint16_t> keys; // a visit that edits a row and leaves with Esc
    int col, row;
  };
  // In the mouse and joystick visits the first Esc cancels the capture and the second leaves the
  // editor. The row counts as last edited even though nothing was bound.
  const Case cases[] = {
      {IDConfigKeyboard, {Down, Down, Enter, Char('a'), Esc}, 47, 7},
      {IDConfigMouse, {Down, Enter, Esc, Esc}, 44, 10},
      {IDConfigJoy, {Down, Down, Down, Enter, Esc, Esc}, 42, 13},
  };
  for (const Case &c : cases) {
    Fresh();
    for (uint16_t k : c.keys)
      hl.Key(k);
    ASSERT_EQ(Call([&] { c.editor(bindings); }), End::Returned);
    // No Fresh between the two calls, because the remembered row lives in the menu that Fresh
    // resets.
    EXPECT_EQ(Call([&] { c.editor(bindings); }), End::Dry);
    EXPECT_TRUE(IsLit(c.col, c.row)) << c.row;
  }
}

// ---- the mouse and joystick editors ------------------------------------------

TEST_F(Editors, MouseF10StoresEscDrops) {
  // kBefore holds the mouse as fire 2, strafe -1, forward 0.
  const EditorCase cases[] = {
      {"left to Tir takes it from Avant", [](Headless &h) { h.Key(Enter).SetMouse(1).SetMouse(0).Key(F10); },
       [](CONTS &c) {
         // Button 0 was in slot 2, Avant. A button serves one action at a time, so giving it to
         // Tir empties that slot.
         c.mouse[0] = 0;
         c.mouse[2] = -1;
       }},
      {"the button a row holds changes nothing",
       [](Headless &h) {
         h.Keys({Down, Enter}).SetMouse(1).SetMouse(0).Key(F10);
       },
       [](CONTS &) {}},
      {"left and right together on strafe: left",
       [](Headless &h) {
         // The third row is strafe, which is slot 1, as the screen order of the slots is 0, 2, 1.
         // Mask 3 has both low bits set and the lowest wins, giving button 0.
         h.Keys({Down, Down, Enter}).SetMouse(3).SetMouse(0).Key(F10);
       },
       [](CONTS &c) {
         c.mouse[1] = 0;
         c.mouse[2] = -1;
       }},
      {"right button to strafe fills only it",
       [](Headless &h) {
         h.Keys({Down, Down, Enter}).SetMouse(2).SetMouse(0).Key(F10);
       },
       [](CONTS &c) { c.mouse[1] = 1; }},
      {"Esc cancels the capture",
       [](Headless &h) {
         h.Keys({Enter, Char('x'), Esc, F10});
       },
       [](CONTS &) {}},
      {"reassignments then Esc keep everything",
       [](Headless &h) {
         // Left goes to Tir and middle to Avant, and both must be undone by the Esc.
         h.Key(Enter).SetMouse(1).SetMouse(0).Keys({Down, Enter}).SetMouse(4).SetMouse(0).Key(Esc);
       },
       [](CONTS &) {}},
  };
  RunCases(IDConfigMouse, cases, std::size(cases));
}

TEST_F(Editors, JoystickF10StoresEscDrops) {
  // kBefore holds the joystick as fire 3, strafe 2, speed (Avant) 1, use 0.
  const EditorCase cases[] = {
      {"button 1 to Tir takes it from Utiliser", [](Headless &h) { h.Key(Enter).SetJoy(0xE0).SetJoy(0xF0).Key(F10); },
       [](CONTS &c) {
         c.joy[0] = 0;
         c.joy[3] = -1;
       }},
      {"buttons 2 and 3 on strafe give 2",
       [](Headless &h) {
         h.Keys({Down, Down, Down, Enter}).SetJoy(0x90).SetJoy(0xF0).Key(F10);
       },
       [](CONTS &c) {
         // Strafe gives up button 2 for button 1, which is taken from slot 2; no row is left
         // holding button 2.
         c.joy[1] = 1;
         c.joy[2] = -1;
       }},
      {"Esc cancels, stray keys dropped",
       [](Headless &h) {
         h.Keys({Enter, Char('x'), Up, Esc, F10});
       },
       [](CONTS &) {}},
      {"reassignments then Esc keep everything",
       [](Headless &h) {
         h.Key(Enter).SetJoy(0x70).SetJoy(0xF0).Keys({Down, Enter}).SetJoy(0xD0).SetJoy(0xF0).Key(Esc);
       },
       [](CONTS &) {}},
  };
  RunCases(IDConfigJoy, cases, std::size(cases));
}

TEST_F(Editors, ButtonFieldsShowTheNames) {
  struct Case {
    const char *name;
    void (*editor)(CONTS &);
    CONTS keys;
    std::function<void(Headless &)> script;
    int col, w;
    std::vector<int> rows;
    std::vector<std::string> fields;
  };
  // Rows show the slots in the order 0, 2, 1 for the mouse and 0, 2, 3, 1 for the joystick, hence
  // "BUTTON 1", 3, 4, 2 by default. Joystick names count from 1, so slot value 3 reads "BUTTON 4",
  // while -1, 4 and 9 have no name and stay blank.
  const Case cases[] = {
      {"mouse defaults",
       IDConfigMouse,
       kStartKeys,
       [](Headless &) {},
       44,
       13,
       {9, 10, 11},
       {"LEFT BUTTON", "MID BUTTON", "RIGHT BUTTON"}},
      {"mouse: left to Avant blanks Tir",
       IDConfigMouse,
       kStartKeys,
       [](Headless &h) {
         h.Keys({Down, Enter}).SetMouse(1);
       },
       44,
       13,
       {9, 10, 11},
       {"", "LEFT BUTTON", "RIGHT BUTTON"}},
      {"mouse: unnamed buttons are blank",
       IDConfigMouse,
       {72, 80, 75, 77, 29, 57, 56, 54, 51, 52, {3, -1, -7}, {}},
       [](Headless &) {},
       44,
       13,
       {9, 10, 11},
       {"", "", ""}},
      {"joystick defaults",
       IDConfigJoy,
       kStartKeys,
       [](Headless &) {},
       42,
       9,
       {10, 11, 12, 13},
       {"BUTTON 1", "BUTTON 3", "BUTTON 4", "BUTTON 2"}},
      {"joystick: unnamed buttons are blank",
       IDConfigJoy,
       {72, 80, 75, 77, 29, 57, 56, 54, 51, 52, {}, {4, -1, 9, 3}},
       [](Headless &) {},
       42,
       9,
       {10, 11, 12, 13},
       {"", "", "BUTTON 4", ""}},
  };
  for (const Case &c : cases) {
    Fresh();
    bindings = c.keys;
    c.script(hl);
    // The scripts never leave the editor, so it runs dry with its fields still on the page to be
    // read.
    ASSERT_EQ(Call([&] { c.editor(bindings); }), End::Dry) << c.name;
    std::vector<std::string> got;
    for (int r : c.rows)
      got.push_back(Text(r, c.col, c.w));
    EXPECT_EQ(got, c.fields) << c.name;
    EXPECT_EQ(Headless::Attrs(c.rows.back(), c.col, 1), "1F") << c.name;
  }
}

} // namespace
