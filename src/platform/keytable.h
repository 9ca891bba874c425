// The PC keyboard, one row per key: its scan code, its name, the BIOS key
// words it gives with Shift, Ctrl and Alt, the characters it types on each
// layout, and the numbers USB (SDL) and the Linux kernel give the same key.
#pragma once

#include <cstddef>
#include <cstdint>

// The keyboard layouts whose characters the table knows.
enum Layout : uint8_t {
  LAYOUT_US,
  LAYOUT_UK,
  LAYOUT_FR,
  LAYOUT_BE,
  LAYOUT_DE,
  LAYOUT_CH,
  LAYOUT_ES,
  LAYOUT_IT,
  kLayouts
};

struct PcKey {
  uint8_t prefix;   // 0, or 0xE0 / 0xE1 for the keys the enhanced keyboard added
  uint8_t make;     // set-1 make code after the prefix
  const char *name; // what the binding editor shows for the scan code of word[0]
  uint8_t hid;      // USB HID usage on the keyboard page (the SDL_Scancode value)
  uint16_t evdev;   // Linux input key code (KEY_*), what the console's medium-raw mode gives
  // BIOS key words (scan code << 8 | character) with no modifier, Shift,
  // Ctrl and Alt held, as the enhanced read gives them with Num Lock off;
  // 0 where the BIOS puts nothing in its buffer.  The E0 marker the BIOS puts
  // in the character of the grey keys (and in the scan code of keypad Enter
  // and "/") is taken out, as the classic read does: the program knows the
  // grey Up as the Up of the keypad, and keypad "/" as "/".
  uint16_t word[4];
  // The characters typed, UTF-8, by layout: plain, Shift, AltGr (any may be
  // missing from the end).  nullptr: the key types what its words say.
  const char *chars[kLayouts];
};

// Words give their scan code in the high byte; keys without a word give none.
constexpr uint8_t ScanOf(uint16_t word) { return static_cast<uint8_t>(word >> 8); }

// clang-format off
inline constexpr PcKey kPcKeys[] = {
//  pre   make  name      hid  evdev  plain   Shift   Ctrl    Alt       us      uk       fr       be       de       ch       es       it
  {0,    0x01, "",        41,  1,  {0x011B, 0x011B, 0x011B, 0x0100}, {}},
  {0,    0x02, "1",       30,  2,  {0x0231, 0x0221, 0,      0x7800}, {"1!",   "1!",    "&1",    "&1|",   "1!",    "1+¦",   "1!|",   "1!"}},
  {0,    0x03, "2",       31,  3,  {0x0332, 0x0340, 0x0300, 0x7900}, {"2@",   "2\"",   "é2~",   "é2@",   "2\"²",  "2\"@",  "2\"@",  "2\""}},
  {0,    0x04, "3",       32,  4,  {0x0433, 0x0423, 0,      0x7A00}, {"3#",   "3£",    "\"3#",  "\"3#",  "3§³",   "3*#",   "3·#",   "3£"}},
  {0,    0x05, "4",       33,  5,  {0x0534, 0x0524, 0,      0x7B00}, {"4$",   "4$€",   "'4{",   "'4",    "4$",    "4ç",    "4$~",   "4$"}},
  {0,    0x06, "5",       34,  6,  {0x0635, 0x0625, 0,      0x7C00}, {"5%",   "5%",    "(5[",   "(5",    "5%",    "5%",    "5%",    "5%"}},
  {0,    0x07, "6",       35,  7,  {0x0736, 0x075E, 0x071E, 0x7D00}, {"6^",   "6^",    "-6|",   "§6^",   "6&",    "6&¬",   "6&¬",   "6&"}},
  {0,    0x08, "7",       36,  8,  {0x0837, 0x0826, 0,      0x7E00}, {"7&",   "7&",    "è7`",   "è7",    "7/{",   "7/|",   "7/",    "7/"}},
  {0,    0x09, "8",       37,  9,  {0x0938, 0x092A, 0,      0x7F00}, {"8*",   "8*",    "_8\\",  "!8",    "8([",   "8(¢",   "8(",    "8("}},
  {0,    0x0A, "9",       38,  10, {0x0A39, 0x0A28, 0,      0x8000}, {"9(",   "9(",    "ç9^",   "ç9{",   "9)]",   "9)",    "9)",    "9)"}},
  {0,    0x0B, "0",       39,  11, {0x0B30, 0x0B29, 0,      0x8100}, {"0)",   "0)",    "à0@",   "à0}",   "0=}",   "0=",    "0=",    "0="}},
  {0,    0x0C, "-",       45,  12, {0x0C2D, 0x0C5F, 0x0C1F, 0x8200}, {"-_",   "-_",    ")°]",   ")°",    "ß?\\",  "'?´",   "'?",    "'?"}},
  {0,    0x0D, "=",       46,  13, {0x0D3D, 0x0D2B, 0,      0x8300}, {"=+",   "=+",    "=+}",   "-_",    "´`",    "^`~",   "¡¿",    "ì^"}},
  {0,    0x0E, "",        42,  14, {0x0E08, 0x0E08, 0x0E7F, 0x0E00}, {}},
  {0,    0x0F, "TAB",     43,  15, {0x0F09, 0x0F00, 0x9400, 0xA500}, {}},
  {0,    0x10, "Q",       20,  16, {0x1071, 0x1051, 0x1011, 0x1000}, {"qQ",   "qQ",    "aA",    "aA",    "qQ@",   "qQ@",   "qQ",    "qQ"}},
  {0,    0x11, "W",       26,  17, {0x1177, 0x1157, 0x1117, 0x1100}, {"wW",   "wW",    "zZ",    "zZ",    "wW",    "wW",    "wW",    "wW"}},
  {0,    0x12, "E",       8,   18, {0x1265, 0x1245, 0x1205, 0x1200}, {"eE",   "eE",    "eE€",   "eE€",   "eE€",   "eE€",   "eE€",   "eE€"}},
  {0,    0x13, "R",       21,  19, {0x1372, 0x1352, 0x1312, 0x1300}, {"rR",   "rR",    "rR",    "rR",    "rR",    "rR",    "rR",    "rR"}},
  {0,    0x14, "T",       23,  20, {0x1474, 0x1454, 0x1414, 0x1400}, {"tT",   "tT",    "tT",    "tT",    "tT",    "tT",    "tT",    "tT"}},
  {0,    0x15, "Y",       28,  21, {0x1579, 0x1559, 0x1519, 0x1500}, {"yY",   "yY",    "yY",    "yY",    "zZ",    "zZ",    "yY",    "yY"}},
  {0,    0x16, "U",       24,  22, {0x1675, 0x1655, 0x1615, 0x1600}, {"uU",   "uU",    "uU",    "uU",    "uU",    "uU",    "uU",    "uU"}},
  {0,    0x17, "I",       12,  23, {0x1769, 0x1749, 0x1709, 0x1700}, {"iI",   "iI",    "iI",    "iI",    "iI",    "iI",    "iI",    "iI"}},
  {0,    0x18, "O",       18,  24, {0x186F, 0x184F, 0x180F, 0x1800}, {"oO",   "oO",    "oO",    "oO",    "oO",    "oO",    "oO",    "oO"}},
  {0,    0x19, "P",       19,  25, {0x1970, 0x1950, 0x1910, 0x1900}, {"pP",   "pP",    "pP",    "pP",    "pP",    "pP",    "pP",    "pP"}},
  {0,    0x1A, "[",       47,  26, {0x1A5B, 0x1A7B, 0x1A1B, 0x1A00}, {"[{",   "[{",    "^¨",    "^¨[",   "üÜ",    "üè[",   "`^[",   "èé["}},
  {0,    0x1B, "]",       48,  27, {0x1B5D, 0x1B7D, 0x1B1D, 0x1B00}, {"]}",   "]}",    "$£",    "$*]",   "+*~",   "¨!]",   "+*]",   "+*]"}},
  {0,    0x1C, "ENTER",   40,  28, {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00}, {}},
  {0,    0x1D, "CTRL",    224, 29, {0,      0,      0,      0},      {}},
  {0,    0x1E, "A",       4,   30, {0x1E61, 0x1E41, 0x1E01, 0x1E00}, {"aA",   "aA",    "qQ",    "qQ",    "aA",    "aA",    "aA",    "aA"}},
  {0,    0x1F, "S",       22,  31, {0x1F73, 0x1F53, 0x1F13, 0x1F00}, {"sS",   "sS",    "sS",    "sS",    "sS",    "sS",    "sS",    "sS"}},
  {0,    0x20, "D",       7,   32, {0x2064, 0x2044, 0x2004, 0x2000}, {"dD",   "dD",    "dD",    "dD",    "dD",    "dD",    "dD",    "dD"}},
  {0,    0x21, "F",       9,   33, {0x2166, 0x2146, 0x2106, 0x2100}, {"fF",   "fF",    "fF",    "fF",    "fF",    "fF",    "fF",    "fF"}},
  {0,    0x22, "G",       10,  34, {0x2267, 0x2247, 0x2207, 0x2200}, {"gG",   "gG",    "gG",    "gG",    "gG",    "gG",    "gG",    "gG"}},
  {0,    0x23, "H",       11,  35, {0x2368, 0x2348, 0x2308, 0x2300}, {"hH",   "hH",    "hH",    "hH",    "hH",    "hH",    "hH",    "hH"}},
  {0,    0x24, "J",       13,  36, {0x246A, 0x244A, 0x240A, 0x2400}, {"jJ",   "jJ",    "jJ",    "jJ",    "jJ",    "jJ",    "jJ",    "jJ"}},
  {0,    0x25, "K",       14,  37, {0x256B, 0x254B, 0x250B, 0x2500}, {"kK",   "kK",    "kK",    "kK",    "kK",    "kK",    "kK",    "kK"}},
  {0,    0x26, "L",       15,  38, {0x266C, 0x264C, 0x260C, 0x2600}, {"lL",   "lL",    "lL",    "lL",    "lL",    "lL",    "lL",    "lL"}},
  {0,    0x27, ";",       51,  39, {0x273B, 0x273A, 0,      0x2700}, {";:",   ";:",    "mM",    "mM",    "öÖ",    "öé",    "ñÑ",    "òç@"}},
  {0,    0x28, "",        52,  40, {0x2827, 0x2822, 0,      0x2800}, {"'\"",  "'@",    "ù%",    "ù%´",   "äÄ",    "äà{",   "´¨{",   "à°#"}},
  {0,    0x29, "`",       53,  41, {0x2960, 0x297E, 0,      0x2900}, {"`~",   "`¬¦",   "²",     "²³",    "^°",    "§°",    "ºª\\",  "\\|"}},
  {0,    0x2A, "",        225, 42, {0,      0,      0,      0},      {}},
  {0,    0x2B, "\\",      49,  43, {0x2B5C, 0x2B7C, 0x2B1C, 0x2B00}, {"\\|",  "#~",    "*µ",    "µ£`",   "#'",    "$£}",   "çÇ}",   "ù§"}},
  {0,    0x2C, "Z",       29,  44, {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00}, {"zZ",   "zZ",    "wW",    "wW",    "yY",    "yY",    "zZ",    "zZ"}},
  {0,    0x2D, "X",       27,  45, {0x2D78, 0x2D58, 0x2D18, 0x2D00}, {"xX",   "xX",    "xX",    "xX",    "xX",    "xX",    "xX",    "xX"}},
  {0,    0x2E, "C",       6,   46, {0x2E63, 0x2E43, 0x2E03, 0x2E00}, {"cC",   "cC",    "cC",    "cC",    "cC",    "cC",    "cC",    "cC"}},
  {0,    0x2F, "V",       25,  47, {0x2F76, 0x2F56, 0x2F16, 0x2F00}, {"vV",   "vV",    "vV",    "vV",    "vV",    "vV",    "vV",    "vV"}},
  {0,    0x30, "B",       5,   48, {0x3062, 0x3042, 0x3002, 0x3000}, {"bB",   "bB",    "bB",    "bB",    "bB",    "bB",    "bB",    "bB"}},
  {0,    0x31, "N",       17,  49, {0x316E, 0x314E, 0x310E, 0x3100}, {"nN",   "nN",    "nN",    "nN",    "nN",    "nN",    "nN",    "nN"}},
  {0,    0x32, "M",       16,  50, {0x326D, 0x324D, 0x320D, 0x3200}, {"mM",   "mM",    ",?",    ",?",    "mMµ",   "mM",    "mM",    "mM"}},
  {0,    0x33, ",",       54,  51, {0x332C, 0x333C, 0,      0x3300}, {",<",   ",<",    ";.",    ";.",    ",;",    ",;",    ",;",    ",;"}},
  {0,    0x34, ".",       55,  52, {0x342E, 0x343E, 0,      0x3400}, {".>",   ".>",    ":/",    ":/",    ".:",    ".:",    ".:",    ".:"}},
  {0,    0x35, "/",       56,  53, {0x352F, 0x353F, 0,      0x3500}, {"/?",   "/?",    "!§",    "=+~",   "-_",    "-_",    "-_",    "-_"}},
  {0,    0x36, "RSHIFT",  229, 54, {0,      0,      0,      0},      {}},
  {0,    0x37, "*",       85,  55, {0x372A, 0x372A, 0x9600, 0x3700}, {}},
  {0,    0x38, "ALT",     226, 56, {0,      0,      0,      0},      {}},
  {0,    0x39, "SPACE",   44,  57, {0x3920, 0x3920, 0x3920, 0x3920}, {}},
  {0,    0x3A, "",        57,  58, {0,      0,      0,      0},      {}},
  {0,    0x3B, "",        58,  59, {0x3B00, 0x5400, 0x5E00, 0x6800}, {}},
  {0,    0x3C, "",        59,  60, {0x3C00, 0x5500, 0x5F00, 0x6900}, {}},
  {0,    0x3D, "",        60,  61, {0x3D00, 0x5600, 0x6000, 0x6A00}, {}},
  {0,    0x3E, "",        61,  62, {0x3E00, 0x5700, 0x6100, 0x6B00}, {}},
  {0,    0x3F, "",        62,  63, {0x3F00, 0x5800, 0x6200, 0x6C00}, {}},
  {0,    0x40, "",        63,  64, {0x4000, 0x5900, 0x6300, 0x6D00}, {}},
  {0,    0x41, "",        64,  65, {0x4100, 0x5A00, 0x6400, 0x6E00}, {}},
  {0,    0x42, "",        65,  66, {0x4200, 0x5B00, 0x6500, 0x6F00}, {}},
  {0,    0x43, "",        66,  67, {0x4300, 0x5C00, 0x6600, 0x7000}, {}},
  {0,    0x44, "",        67,  68, {0x4400, 0x5D00, 0x6700, 0x7100}, {}},
  {0,    0x45, "",        83,  69, {0,      0,      0,      0},      {}},
  {0,    0x46, "",        71,  70, {0,      0,      0,      0},      {}},
  {0,    0x47, "HOME",    95,  71, {0x4700, 0x4737, 0x7700, 0},      {}},
  {0,    0x48, "UP",      96,  72, {0x4800, 0x4838, 0x8D00, 0},      {}},
  {0,    0x49, "PGUP",    97,  73, {0x4900, 0x4939, 0x8400, 0},      {}},
  {0,    0x4A, "-",       86,  74, {0x4A2D, 0x4A2D, 0x8E00, 0x4A00}, {}},
  {0,    0x4B, "LEFT",    92,  75, {0x4B00, 0x4B34, 0x7300, 0},      {}},
  {0,    0x4C, "5",       93,  76, {0x4C00, 0x4C35, 0x8F00, 0},      {}},
  {0,    0x4D, "RIGHT",   94,  77, {0x4D00, 0x4D36, 0x7400, 0},      {}},
  {0,    0x4E, "+",       87,  78, {0x4E2B, 0x4E2B, 0x9000, 0x4E00}, {}},
  {0,    0x4F, "END",     89,  79, {0x4F00, 0x4F31, 0x7500, 0},      {}},
  {0,    0x50, "DOWN",    90,  80, {0x5000, 0x5032, 0x9100, 0},      {}},
  {0,    0x51, "PGDN",    91,  81, {0x5100, 0x5133, 0x7600, 0},      {}},
  {0,    0x52, "INS",     98,  82, {0x5200, 0x5230, 0x9200, 0},      {}},
  {0,    0x53, "DEL",     99,  83, {0x5300, 0x532E, 0x9300, 0},      {}},
  {0,    0x56, "",        100, 86, {0x565C, 0x567C, 0,      0},      {"\\|",  "\\|",   "<>",    "<>\\",  "<>|",   "<>\\",  "<>",    "<>"}},
  {0,    0x57, "",        68,  87, {0x8500, 0x8700, 0x8900, 0x8B00}, {}},
  {0,    0x58, "",        69,  88, {0x8600, 0x8800, 0x8A00, 0x8C00}, {}},
  {0xE0, 0x1C, "",        88,  96, {0x1C0D, 0x1C0D, 0x1C0A, 0xA600}, {}},
  {0xE0, 0x1D, "",        228, 97, {0,      0,      0,      0},      {}},
  {0xE0, 0x35, "",        84,  98, {0x352F, 0x352F, 0x9500, 0xA400}, {}},
  {0xE0, 0x37, "",        70,  99, {0,      0,      0,      0},      {}},
  {0xE0, 0x38, "",        230, 100,{0,      0,      0,      0},      {}},
  {0xE0, 0x47, "",        74,  102,{0x4700, 0x4700, 0x7700, 0x9700}, {}},
  {0xE0, 0x48, "",        82,  103,{0x4800, 0x4800, 0x8D00, 0x9800}, {}},
  {0xE0, 0x49, "",        75,  104,{0x4900, 0x4900, 0x8400, 0x9900}, {}},
  {0xE0, 0x4B, "",        80,  105,{0x4B00, 0x4B00, 0x7300, 0x9B00}, {}},
  {0xE0, 0x4D, "",        79,  106,{0x4D00, 0x4D00, 0x7400, 0x9D00}, {}},
  {0xE0, 0x4F, "",        77,  107,{0x4F00, 0x4F00, 0x7500, 0x9F00}, {}},
  {0xE0, 0x50, "",        81,  108,{0x5000, 0x5000, 0x9100, 0xA000}, {}},
  {0xE0, 0x51, "",        78,  109,{0x5100, 0x5100, 0x7600, 0xA100}, {}},
  {0xE0, 0x52, "",        73,  110,{0x5200, 0x5200, 0x9200, 0xA200}, {}},
  {0xE0, 0x53, "",        76,  111,{0x5300, 0x5300, 0x9300, 0xA300}, {}},
  {0xE1, 0x1D, "",        72,  119,{0,      0,      0,      0},      {}},
  {0xE0, 0x5B, "",        227, 125,{0,      0,      0,      0},      {}},
  {0xE0, 0x5C, "",        231, 126,{0,      0,      0,      0},      {}},
  {0xE0, 0x5D, "",        101, 127,{0,      0,      0,      0},      {}},
};
// clang-format on
inline constexpr size_t kNumPcKeys = sizeof kPcKeys / sizeof kPcKeys[0];

// ---- finding a key ---------------------------------------------------------

// The scan code the BIOS gives for the key: that of its words, or for a key
// without words (the Shift, Ctrl and Alt keys) its make code.
constexpr uint8_t PcKeyScan(const PcKey &k) { return k.word[0] ? ScanOf(k.word[0]) : k.make; }

constexpr bool SameName(const char *a, const char *b) {
  while (*a && *a == *b)
    a++, b++;
  return *a == *b;
}

// The scan code of the key of the main block or keypad named `name`.
constexpr int ScanNamed(const char *name) {
  for (const PcKey &k : kPcKeys)
    if (k.prefix == 0 && SameName(k.name, name))
      return PcKeyScan(k);
  return -1;
}

constexpr const PcKey *PcKeyAt(uint8_t prefix, uint8_t make) {
  for (const PcKey &k : kPcKeys)
    if (k.prefix == prefix && k.make == make)
      return &k;
  return nullptr;
}

// The key of a USB HID usage (an SDL_Scancode), nullptr for none.  The key
// beside Enter of the ISO boards (usage 50) is the one of the US boards
// above Enter (49): the PC gives both scan code 43.
constexpr const PcKey *PcKeyOfHid(int usage) {
  if (usage == 50)
    usage = 49;
  for (const PcKey &k : kPcKeys)
    if (k.hid == usage && usage != 0)
      return &k;
  return nullptr;
}

// The key of a Linux input key code (KEY_*), nullptr for none.
constexpr const PcKey *PcKeyOfEvdev(int code) {
  for (const PcKey &k : kPcKeys)
    if (k.evdev == code && code != 0)
      return &k;
  return nullptr;
}

// ---- what a key gives --------------------------------------------------------

// The i-th character (0 plain, 1 Shift, 2 AltGr) the key types on `layout`,
// 0 for none.
char32_t PcKeyChar(const PcKey &k, Layout layout, int level);

// The BIOS key word of `k` with the modifiers `mods` (KB_* flags) held, on
// `layout`: Alt before Ctrl before Shift, as the BIOS looks at them; a
// character key gives the layout's character (AltGr: `altgr`).  0 where the
// PC gives nothing.
uint16_t PcKeyWord(const PcKey &k, uint8_t mods, Layout layout, bool altgr = false);

// The key and level (0 plain, 1 Shift, 2 AltGr) that type `c` on `layout`;
// nullptr when no key does.  Letters are found by their small form too
// (level 1), whatever the layout.
const PcKey *PcKeyTyping(char32_t c, Layout layout, int *level);

// ---- the layout in use -------------------------------------------------------

// A layout by its name ("us", "fr", "gb" or "uk"...; the first of a list such
// as "fr,us"); false for one the table does not know.
bool LayoutByName(const char *name, Layout *layout);
// The name the table knows a layout by.
const char *LayoutName(Layout layout);
// GORX_KEYBOARD (`asked`) when it names a layout, else XKBLAYOUT of the
// given keyboard settings file (/etc/default/keyboard), else US.
Layout LayoutFromSettings(const char *asked, const char *settingsFile = "/etc/default/keyboard");

// The layout that typed characters and keys are read with.
Layout CurrentLayout();
void SetCurrentLayout(Layout layout);
