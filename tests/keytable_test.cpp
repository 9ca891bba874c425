// The keyboard table against the PC's own tables: the BIOS key words of
// every key, the layouts' characters as the keyboards are printed, and the
// numbers USB and the Linux kernel give the same keys.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/keytable.h"
#include "platform/platform.h"

namespace {

// One key as the PC's tables state it. Prefix and make code together name the key: 0x1D alone is
// the left Ctrl, with 0xE0 the right one. The four words stand in the order of PcKey's word array,
// and a 0 means that the combination gives no key word, as with Ctrl+1.
struct Expect {
  uint8_t prefix, make;
  const char *name;
  int hid, evdev;
  uint16_t plain, shift, ctrl, alt;
};

// The enhanced BIOS's read (INT 16h, function 10h), key by key, as its
// reference tables give it (Num Lock off), with the E0 marker of the grey
// keys folded away.  Letters and function keys follow one rule each and are
// added below.
const Expect kIrregular[] = {
    {0, 0x01, "", 41, KEY_ESC, 0x011B, 0x011B, 0x011B, 0x0100},
    {0, 0x02, "1", 30, KEY_1, 0x0231, 0x0221, 0, 0x7800},
    {0, 0x03, "2", 31, KEY_2, 0x0332, 0x0340, 0x0300, 0x7900},
    {0, 0x04, "3", 32, KEY_3, 0x0433, 0x0423, 0, 0x7A00},
    {0, 0x05, "4", 33, KEY_4, 0x0534, 0x0524, 0, 0x7B00},
    {0, 0x06, "5", 34, KEY_5, 0x0635, 0x0625, 0, 0x7C00},
    {0, 0x07, "6", 35, KEY_6, 0x0736, 0x075E, 0x071E, 0x7D00},
    {0, 0x08, "7", 36, KEY_7, 0x0837, 0x0826, 0, 0x7E00},
    {0, 0x09, "8", 37, KEY_8, 0x0938, 0x092A, 0, 0x7F00},
    {0, 0x0A, "9", 38, KEY_9, 0x0A39, 0x0A28, 0, 0x8000},
    {0, 0x0B, "0", 39, KEY_0, 0x0B30, 0x0B29, 0, 0x8100},
    {0, 0x0C, "-", 45, KEY_MINUS, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {0, 0x0D, "=", 46, KEY_EQUAL, 0x0D3D, 0x0D2B, 0, 0x8300},
    {0, 0x0E, "", 42, KEY_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {0, 0x0F, "TAB", 43, KEY_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {0, 0x1A, "[", 47, KEY_LEFTBRACE, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
    {0, 0x1B, "]", 48, KEY_RIGHTBRACE, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
    {0, 0x1C, "ENTER", 40, KEY_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {0, 0x1D, "CTRL", 224, KEY_LEFTCTRL, 0, 0, 0, 0},
    {0, 0x27, ";", 51, KEY_SEMICOLON, 0x273B, 0x273A, 0, 0x2700},
    {0, 0x28, "", 52, KEY_APOSTROPHE, 0x2827, 0x2822, 0, 0x2800},
    {0, 0x29, "`", 53, KEY_GRAVE, 0x2960, 0x297E, 0, 0x2900},
    {0, 0x2A, "", 225, KEY_LEFTSHIFT, 0, 0, 0, 0},
    {0, 0x2B, "\\", 49, KEY_BACKSLASH, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    {0, 0x33, ",", 54, KEY_COMMA, 0x332C, 0x333C, 0, 0x3300},
    {0, 0x34, ".", 55, KEY_DOT, 0x342E, 0x343E, 0, 0x3400},
    {0, 0x35, "/", 56, KEY_SLASH, 0x352F, 0x353F, 0, 0x3500},
    {0, 0x36, "RSHIFT", 229, KEY_RIGHTSHIFT, 0, 0, 0, 0},
    {0, 0x37, "*", 85, KEY_KPASTERISK, 0x372A, 0x372A, 0x9600, 0x3700},
    {0, 0x38, "ALT", 226, KEY_LEFTALT, 0, 0, 0, 0},
    {0, 0x39, "SPACE", 44, KEY_SPACE, 0x3920, 0x3920, 0x3920, 0x3920},
    {0, 0x3A, "", 57, KEY_CAPSLOCK, 0, 0, 0, 0},
    {0, 0x45, "", 83, KEY_NUMLOCK, 0, 0, 0, 0},
    {0, 0x46, "", 71, KEY_SCROLLLOCK, 0, 0, 0, 0},
    {0, 0x47, "HOME", 95, KEY_KP7, 0x4700, 0x4737, 0x7700, 0},
    {0, 0x48, "UP", 96, KEY_KP8, 0x4800, 0x4838, 0x8D00, 0},
    {0, 0x49, "PGUP", 97, KEY_KP9, 0x4900, 0x4939, 0x8400, 0},
    {0, 0x4A, "-", 86, KEY_KPMINUS, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {0, 0x4B, "LEFT", 92, KEY_KP4, 0x4B00, 0x4B34, 0x7300, 0},
    {0, 0x4C, "5", 93, KEY_KP5, 0x4C00, 0x4C35, 0x8F00, 0},
    {0, 0x4D, "RIGHT", 94, KEY_KP6, 0x4D00, 0x4D36, 0x7400, 0},
    {0, 0x4E, "+", 87, KEY_KPPLUS, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {0, 0x4F, "END", 89, KEY_KP1, 0x4F00, 0x4F31, 0x7500, 0},
    {0, 0x50, "DOWN", 90, KEY_KP2, 0x5000, 0x5032, 0x9100, 0},
    {0, 0x51, "PGDN", 91, KEY_KP3, 0x5100, 0x5133, 0x7600, 0},
    {0, 0x52, "INS", 98, KEY_KP0, 0x5200, 0x5230, 0x9200, 0},
    {0, 0x53, "DEL", 99, KEY_KPDOT, 0x5300, 0x532E, 0x9300, 0},
    {0, 0x56, "", 100, KEY_102ND, 0x565C, 0x567C, 0, 0},
    {0, 0x57, "", 68, KEY_F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {0, 0x58, "", 69, KEY_F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {0xE0, 0x1C, "", 88, KEY_KPENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
    {0xE0, 0x1D, "", 228, KEY_RIGHTCTRL, 0, 0, 0, 0},
    {0xE0, 0x35, "", 84, KEY_KPSLASH, 0x352F, 0x352F, 0x9500, 0xA400},
    {0xE0, 0x37, "", 70, KEY_SYSRQ, 0, 0, 0, 0},
    {0xE0, 0x38, "", 230, KEY_RIGHTALT, 0, 0, 0, 0},
    {0xE0, 0x47, "", 74, KEY_HOME, 0x4700, 0x4700, 0x7700, 0x9700},
    {0xE0, 0x48, "", 82, KEY_UP, 0x4800, 0x4800, 0x8D00, 0x9800},
    {0xE0, 0x49, "", 75, KEY_PAGEUP, 0x4900, 0x4900, 0x8400, 0x9900},
    {0xE0, 0x4B, "", 80, KEY_LEFT, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {0xE0, 0x4D, "", 79, KEY_RIGHT, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {0xE0, 0x4F, "", 77, KEY_END, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {0xE0, 0x50, "", 81, KEY_DOWN, 0x5000, 0x5000, 0x9100, 0xA000},
    {0xE0, 0x51, "", 78, KEY_PAGEDOWN, 0x5100, 0x5100, 0x7600, 0xA100},
    {0xE0, 0x52, "", 73, KEY_INSERT, 0x5200, 0x5200, 0x9200, 0xA200},
    {0xE0, 0x53, "", 76, KEY_DELETE, 0x5300, 0x5300, 0x9300, 0xA300},
    {0xE1, 0x1D, "", 72, KEY_PAUSE, 0, 0, 0, 0},
    {0xE0, 0x5B, "", 227, KEY_LEFTMETA, 0, 0, 0, 0},
    {0xE0, 0x5C, "", 231, KEY_RIGHTMETA, 0, 0, 0, 0},
    {0xE0, 0x5D, "", 101, KEY_COMPOSE, 0, 0, 0, 0},
};

// The letters: make code by the rows of the keyboard, HID usage by the
// alphabet (A = 4), the word the letter's code with the scan code, Ctrl
// its control code, Alt the scan code alone.
struct Letter {
  char c;
  uint8_t make;
  int evdev;
};
const Letter kLetters[] = {
    {'Q', 0x10, KEY_Q}, {'W', 0x11, KEY_W}, {'E', 0x12, KEY_E}, {'R', 0x13, KEY_R}, {'T', 0x14, KEY_T},
    {'Y', 0x15, KEY_Y}, {'U', 0x16, KEY_U}, {'I', 0x17, KEY_I}, {'O', 0x18, KEY_O}, {'P', 0x19, KEY_P},
    {'A', 0x1E, KEY_A}, {'S', 0x1F, KEY_S}, {'D', 0x20, KEY_D}, {'F', 0x21, KEY_F}, {'G', 0x22, KEY_G},
    {'H', 0x23, KEY_H}, {'J', 0x24, KEY_J}, {'K', 0x25, KEY_K}, {'L', 0x26, KEY_L}, {'Z', 0x2C, KEY_Z},
    {'X', 0x2D, KEY_X}, {'C', 0x2E, KEY_C}, {'V', 0x2F, KEY_V}, {'B', 0x30, KEY_B}, {'N', 0x31, KEY_N},
    {'M', 0x32, KEY_M},
};

std::vector<Expect> AllExpected() {
  std::vector<Expect> v(std::begin(kIrregular), std::end(kIrregular));
  // Expect keeps just a pointer to the name, so the text has to outlive the call. Static storage
  // starts zeroed, which leaves the second byte of each entry as the terminator.
  static char names[26][2];
  for (const Letter &l : kLetters) {
    char *n = names[l.c - 'A'];
    n[0] = l.c;
    uint16_t s = static_cast<uint16_t>(l.make << 8);
    // For A this is HID usage 4, then 0x1E61 (65 + 32 is 'a'), 0x1E41, 0x1E01 (65 - 64 is 1) and
    // 0x1E00. The casts are needed because the sums are ints and a braced list allows no
    // narrowing.
    v.push_back({0, l.make, n, 4 + l.c - 'A', l.evdev, static_cast<uint16_t>(s | (l.c + 32)),
                 static_cast<uint16_t>(s | l.c), static_cast<uint16_t>(s | (l.c - 64)), s});
  }
  // F1..F10: Shift adds 25 to the scan code, Ctrl 35, Alt 45.
  for (int i = 0; i < 10; i++) {
    // F1 is make code 0x3B and gives 0x5400, 0x5E00 and 0x6800; F10 is 0x44 and gives 0x5D00,
    // 0x6700 and 0x7100. F11 and F12 break the rule, and their kernel numbers don't follow on from
    // KEY_F10 either, so they stand in kIrregular.
    uint8_t make = static_cast<uint8_t>(0x3B + i);
    v.push_back({0, make, "", 58 + i, KEY_F1 + i, static_cast<uint16_t>(make << 8),
                 static_cast<uint16_t>((make + 25) << 8), static_cast<uint16_t>((make + 35) << 8),
                 static_cast<uint16_t>((make + 45) << 8)});
  }
  return v;
}

TEST(KeyTable, EveryKeyAsThePcGivesIt) {
  std::vector<Expect> want = AllExpected();
  // The loop below looks up the wanted keys and would not notice an extra one in the table; the
  // count does.
  EXPECT_EQ(kNumPcKeys, want.size()) << "keys in the table and in the PC's tables";
  for (const Expect &e : want) {
    const PcKey *k = PcKeyAt(e.prefix, e.make);
    char what[32];
    std::snprintf(what, sizeof what, "key %02X %02X", e.prefix, e.make);
    ASSERT_NE(k, nullptr) << what;
    EXPECT_STREQ(k->name, e.name) << what;
    EXPECT_EQ(k->hid, e.hid) << what;
    EXPECT_EQ(k->evdev, e.evdev) << what;
    EXPECT_EQ(k->word[0], e.plain) << what;
    EXPECT_EQ(k->word[1], e.shift) << what;
    EXPECT_EQ(k->word[2], e.ctrl) << what;
    EXPECT_EQ(k->word[3], e.alt) << what;
    // The lookups by USB and kernel number must lead back to this very entry, hence the comparison
    // of pointers. A number shared by two keys would fail for one of them.
    EXPECT_EQ(PcKeyOfHid(e.hid), k) << what;
    EXPECT_EQ(PcKeyOfEvdev(e.evdev), k) << what;
  }
  // The ISO boards' key beside Enter is the PC's 43.
  ASSERT_NE(PcKeyOfHid(50), nullptr);
  EXPECT_EQ(PcKeyOfHid(50)->make, 0x2B);
  EXPECT_EQ(PcKeyOfHid(0), nullptr);
  EXPECT_EQ(PcKeyOfHid(255), nullptr);
  EXPECT_EQ(PcKeyOfEvdev(KEY_MUTE), nullptr);
}

// The layouts as their keyboards are printed: the key rows left to right,
// (the key left of 1, then 1..=; Q..]; A..' and the key beside Enter; the
// key left of Z, then Z../), each row its plain, its Shift and its AltGr
// characters (a blank: nothing printed there).
struct Printed {
  Layout layout;
  const char *rows[4][3];
};
// Character i of a row in kPrinted belongs to make code i of the same row here. A 0 fills up the
// short rows and ends them, as no key has that code.
const uint8_t kRowMakes[4][13] = {
    {0x29, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D},
    {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0},
    {0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2B, 0},
    {0x56, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0, 0},
};
const Printed kPrinted[] = {
    {LAYOUT_US,
     {{"`1234567890-=", "~!@#$%^&*()_+", "             "},
      {"qwertyuiop[]", "QWERTYUIOP{}", "            "},
      {"asdfghjkl;'\\", "ASDFGHJKL:\"|", "            "},
      {"\\zxcvbnm,./", "|ZXCVBNM<>?", "           "}}},
    {LAYOUT_UK,
     {{"`1234567890-=", "¬!\"£$%^&*()_+", "¦   €        "},
      {"qwertyuiop[]", "QWERTYUIOP{}", "            "},
      {"asdfghjkl;'#", "ASDFGHJKL:@~", "            "},
      {"\\zxcvbnm,./", "|ZXCVBNM<>?", "           "}}},
    {LAYOUT_FR,
     {{"²&é\"'(-è_çà)=", " 1234567890°+", "  ~#{[|`\\^@]}"},
      {"azertyuiop^$", "AZERTYUIOP¨£", "  €         "},
      {"qsdfghjklmù*", "QSDFGHJKLM%µ", "            "},
      {"<wxcvbn,;:!", ">WXCVBN?./§", "           "}}},
    {LAYOUT_BE,
     {{"²&é\"'(§è!çà)-", "³1234567890°_", " |@#  ^  {}  "},
      {"azertyuiop^$", "AZERTYUIOP¨*", "  €       []"},
      {"qsdfghjklmùµ", "QSDFGHJKLM%£", "          ´`"},
      {"<wxcvbn,;:=", ">WXCVBN?./+", "\\         ~"}}},
    {LAYOUT_DE,
     {{"^1234567890ß´", "°!\"§$%&/()=?`", "  ²³   {[]}\\ "},
      {"qwertzuiopü+", "QWERTZUIOPÜ*", "@ €        ~"},
      {"asdfghjklöä#", "ASDFGHJKLÖÄ'", "            "},
      {"<yxcvbnm,.-", ">YXCVBNM;:_", "|      µ   "}}},
    {LAYOUT_CH,
     {{"§1234567890'^", "°+\"*ç%&/()=?`", " ¦@#  ¬|¢  ´~"},
      {"qwertzuiopü¨", "QWERTZUIOPè!", "@ €       []"},
      {"asdfghjklöä$", "ASDFGHJKLéà£", "          {}"},
      {"<yxcvbnm,.-", ">YXCVBNM;:_", "\\          "}}},
    {LAYOUT_ES,
     {{"º1234567890'¡", "ª!\"·$%&/()=?¿", "\\|@#~ ¬      "},
      {"qwertyuiop`+", "QWERTYUIOP^*", "  €       []"},
      {"asdfghjklñ´ç", "ASDFGHJKLÑ¨Ç", "          {}"},
      {"<zxcvbnm,.-", ">ZXCVBNM;:_", "           "}}},
    {LAYOUT_IT,
     {{"\\1234567890'ì", "|!\"£$%&/()=?^", "             "},
      {"qwertyuiopè+", "QWERTYUIOPé*", "  €       []"},
      {"asdfghjklòàù", "ASDFGHJKLç°§", "         @# "},
      {"<zxcvbnm,.-", ">ZXCVBNM;:_", "           "}}},
};

// Turns UTF-8 into one code point per element, so that an index into a row is the index of a key.
// It handles sequences of one to three bytes and does no checking, so the strings in kPrinted must
// be well formed and stay below U+10000.
std::u32string Utf32(const char *s) {
  std::u32string out;
  const auto *p = reinterpret_cast<const unsigned char *>(s);
  while (*p) {
    char32_t u = *p;
    // The lead byte tells the length. € is E2 82 AC: 0xE2 means 3 bytes and leaves 2, then 2 << 6
    // | 0x02 is 0x82, and 0x82 << 6 | 0x2C is 0x20AC.
    int len = u < 0x80 ? 1 : u < 0xE0 ? 2 : 3;
    if (len > 1)
      u &= len == 2 ? 0x1F : 0x0F;
    for (int j = 1; j < len; j++)
      u = u << 6 | (p[j] & 0x3F);
    out += u;
    p += len;
  }
  return out;
}

TEST(KeyTable, LayoutsAsTheirKeyboardsArePrinted) {
  for (const Printed &pr : kPrinted)
    for (int row = 0; row < 4; row++)
      for (int level = 0; level < 3; level++) {
        std::u32string want = Utf32(pr.rows[row][level]);
        // The first row fills its 13 places and has no closing 0, so the bound has to be tested
        // before the entry is read.
        for (size_t i = 0; i < 13 && kRowMakes[row][i]; i++) {
          const PcKey *k = PcKeyAt(0, kRowMakes[row][i]);
          ASSERT_NE(k, nullptr);
          // A blank, or a place past the end of the string, expects 0, so the test also fails when
          // the table has a character that isn't printed on the key.
          char32_t w = i < want.size() && want[i] != U' ' ? want[i] : 0;
          EXPECT_EQ(static_cast<uint32_t>(PcKeyChar(*k, pr.layout, level)), static_cast<uint32_t>(w))
              << LayoutName(pr.layout) << " row " << row << " key " << i << " level " << level;
        }
      }
}

TEST(KeyTable, TypedCharactersFindTheirKeys) {
  // Where two keys give a character, the cases fix which one is found: '*' on the US layout is
  // Shift on the 8 key, 0x09, and not the keypad's own key, 0x37. The levels are 0 plain, 1 Shift
  // and 2 AltGr.
  struct C {
    Layout layout;
    char32_t c;
    uint8_t make;
    int level;
  } cases[] = {
      {LAYOUT_FR, U'a', 0x10, 0}, {LAYOUT_FR, U'q', 0x1E, 0}, {LAYOUT_FR, U'Z', 0x11, 1}, {LAYOUT_FR, U'm', 0x27, 0},
      {LAYOUT_FR, U'1', 0x02, 1}, {LAYOUT_FR, U'@', 0x0B, 2}, {LAYOUT_FR, U'<', 0x56, 0}, {LAYOUT_DE, U'z', 0x15, 0},
      {LAYOUT_DE, U'y', 0x2C, 0}, {LAYOUT_BE, U'm', 0x27, 0}, {LAYOUT_US, U'a', 0x1E, 0}, {LAYOUT_US, U'*', 0x09, 1},
      {LAYOUT_UK, U'#', 0x2B, 0}, {LAYOUT_US, U' ', 0x39, 0}, {LAYOUT_ES, U'ñ', 0x27, 0},
  };
  for (const C &c : cases) {
    // Starts outside the valid levels, so a lookup that leaves it unset fails the comparison.
    int level = -1;
    const PcKey *k = PcKeyTyping(c.c, c.layout, &level);
    ASSERT_NE(k, nullptr) << LayoutName(c.layout) << " " << static_cast<uint32_t>(c.c);
    EXPECT_EQ(k->make, c.make) << LayoutName(c.layout) << " " << static_cast<uint32_t>(c.c);
    EXPECT_EQ(level, c.level) << LayoutName(c.layout) << " " << static_cast<uint32_t>(c.c);
  }
  int level;
  EXPECT_EQ(PcKeyTyping(U'é', LAYOUT_US, &level), nullptr);
}

TEST(KeyTable, WordsOnALayout) {
  const PcKey &a = *PcKeyAt(0, 0x10); // labelled A on AZERTY
  // The key is named by its place, where the US layout has Q, but its character comes from the
  // layout: scan code 0x10 with 'a', 0x61.
  EXPECT_EQ(PcKeyWord(a, 0, LAYOUT_FR), 0x1061);
  EXPECT_EQ(PcKeyWord(a, KB_LSHIFT, LAYOUT_FR), 0x1041);
  EXPECT_EQ(PcKeyWord(a, KB_CTRL, LAYOUT_FR), 0x1001) << "Ctrl goes by the letter";
  EXPECT_EQ(PcKeyWord(a, KB_ALT, LAYOUT_FR), 0x1000) << "Alt goes by the key";
  const PcKey &two = *PcKeyAt(0, 0x03);
  EXPECT_EQ(PcKeyWord(two, 0, LAYOUT_FR), 0x0382) << "é is code page 437's 0x82";
  EXPECT_EQ(PcKeyWord(two, KB_LSHIFT, LAYOUT_FR), 0x0332);
  // The last argument makes the Alt bit mean AltGr. The same key and flags then give the third
  // printed character in place of the Alt word 0x7900.
  EXPECT_EQ(PcKeyWord(two, KB_ALT, LAYOUT_FR, true), 0x037E) << "AltGr gives ~";
  EXPECT_EQ(PcKeyWord(two, KB_ALT, LAYOUT_FR), 0x7900);
  const PcKey &bang = *PcKeyAt(0, 0x35);
  EXPECT_EQ(PcKeyWord(bang, KB_LSHIFT, LAYOUT_FR), 0x3515) << "§ is code page 437's 0x15";
  EXPECT_EQ(PcKeyWord(*PcKeyAt(0, 0x12), KB_ALT, LAYOUT_FR, true), 0) << "no € in code page 437";
  EXPECT_EQ(PcKeyWord(*PcKeyAt(0, 0x3B), KB_LSHIFT | KB_CTRL, LAYOUT_US), 0x5E00) << "Ctrl before Shift";
}

TEST(KeyTable, LayoutFromTheEnvironment) {
  // mkstemp writes the name it chose over the X's, so this has to be a writable array.
  char path[] = "/tmp/gorxkbd.XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // The stream is a temporary that opens the file empty and closes it at the end of the statement,
  // so each text replaces the last and is written out before it is read.
  auto settings = [&](const char *text) { std::ofstream(path) << text; };
  // A null env stands for a variable that is not set. When it names a known layout, in capitals or
  // not, it wins over the file; otherwise the file's XKBLAYOUT counts, with or without quotes and
  // by its first entry where there are several. So "xx" with "be" in the file ends at LAYOUT_BE.
  // When neither names a known layout the answer is LAYOUT_US.
  struct C {
    const char *env;
    const char *file;
    Layout want;
  } cases[] = {
      {"fr", "XKBLAYOUT=\"de\"\n", LAYOUT_FR},
      {"DE", nullptr, LAYOUT_DE},
      {"gb", nullptr, LAYOUT_UK},
      {"xx", "XKBMODEL=\"pc105\"\nXKBLAYOUT=\"be\"\nXKBVARIANT=\"\"\n", LAYOUT_BE},
      {nullptr, "XKBLAYOUT=\"ch,fr\"\n", LAYOUT_CH},
      {nullptr, "XKBLAYOUT=es\n", LAYOUT_ES},
      {nullptr, "XKBLAYOUT=\"ru\"\n", LAYOUT_US},
      {nullptr, "", LAYOUT_US},
  };
  for (const C &c : cases) {
    settings(c.file ? c.file : "");
    EXPECT_EQ(LayoutFromSettings(c.env, path), c.want) << (c.env ? c.env : "-") << " " << (c.file ? c.file : "-");
  }
  EXPECT_EQ(LayoutFromSettings(nullptr, "/nonexistent/keyboard"), LAYOUT_US);
  std::remove(path);
}

// A layout asked for that is not known is said once the terminal is given
// back, with the names that are.
TEST(KeyTable, AnUnknownLayoutIsSaid) {
  Headless h;
  // The current backend is global and h lives on the stack, so the old one must be put back before
  // the test ends, or later tests would call into a dead object.
  Backend *before = CurrentBackend();
  SetBackend(&h);
  TellNotes(); // an earlier test's
  h.errors.clear();
  for (const char *name : {"fr", "azerty", ""})
    LayoutFromSettings(name, "/nonexistent/keyboard");
  TellNotes();
  SetBackend(before);
  // The match is exact: one line for azerty and none for fr. The list of known names is written
  // out here, so a new layout in the message means a change to this text.
  EXPECT_EQ(h.errors, "gorxsetup: GORX_KEYBOARD=\"azerty\": no such layout (known: us, uk (gb), fr, be, de, ch, es, "
                      "it); the system's layout was used\n");
}

} // namespace
