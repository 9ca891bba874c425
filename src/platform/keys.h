// BIOS key words of the PC keyboard (scan code << 8 | character) by name,
// and the keystroke a typed character gives on a layout; all from the
// keyboard table.
#pragma once

#include <cstdint>

#include "platform/keytable.h"

namespace key {
constexpr uint16_t WordAt(uint8_t prefix, uint8_t make, int level = 0) { return PcKeyAt(prefix, make)->word[level]; }
inline constexpr uint16_t Esc = WordAt(0, 0x01), Backspace = WordAt(0, 0x0E), Tab = WordAt(0, 0x0F),
                          ShiftTab = WordAt(0, 0x0F, 1), Enter = WordAt(0, 0x1C), Space = WordAt(0, 0x39),
                          F1 = WordAt(0, 0x3B), F2 = WordAt(0, 0x3C), F3 = WordAt(0, 0x3D), F4 = WordAt(0, 0x3E),
                          F5 = WordAt(0, 0x3F), F6 = WordAt(0, 0x40), F7 = WordAt(0, 0x41), F8 = WordAt(0, 0x42),
                          F9 = WordAt(0, 0x43), F10 = WordAt(0, 0x44), F11 = WordAt(0, 0x57), F12 = WordAt(0, 0x58),
                          Home = WordAt(0xE0, 0x47), Up = WordAt(0xE0, 0x48), PgUp = WordAt(0xE0, 0x49),
                          Left = WordAt(0xE0, 0x4B), Center = WordAt(0, 0x4C), Right = WordAt(0xE0, 0x4D),
                          End = WordAt(0xE0, 0x4F), Down = WordAt(0xE0, 0x50), PgDn = WordAt(0xE0, 0x51),
                          Ins = WordAt(0xE0, 0x52), Del = WordAt(0xE0, 0x53);
} // namespace key

// The codes the dialogs compare: characters as getch gives them, and scan
// codes (the high byte of a key word, or getch's second code after a 0).
namespace ascii {
inline constexpr int Backspace = key::Backspace & 0xFF, Enter = key::Enter & 0xFF, Esc = key::Esc & 0xFF;
} // namespace ascii
namespace scancode {
inline constexpr int Esc = ScanOf(key::Esc), Backspace = ScanOf(key::Backspace), Enter = ScanNamed("ENTER"),
                     Ctrl = ScanNamed("CTRL"), RShift = ScanNamed("RSHIFT"), Alt = ScanNamed("ALT"),
                     Tab = ScanNamed("TAB"), Space = ScanNamed("SPACE"), F1 = ScanOf(key::F1), F2 = ScanOf(key::F2),
                     F10 = ScanOf(key::F10), Home = ScanNamed("HOME"), Up = ScanNamed("UP"), PgUp = ScanNamed("PGUP"),
                     Left = ScanNamed("LEFT"), Right = ScanNamed("RIGHT"), End = ScanNamed("END"),
                     Down = ScanNamed("DOWN"), PgDn = ScanNamed("PGDN"), Ins = ScanNamed("INS"), Del = ScanNamed("DEL"),
                     Comma = ScanNamed(","), Period = ScanNamed(".");
} // namespace scancode

// The key word and the modifier flags (KB_*) of the character `c` typed on
// `layout`, with Alt (an Esc before it) when `alt`: control characters are
// Ctrl with their letter, a character of the layout's Shift or AltGr level
// brings Shift or Alt.  A character no key types gives its code page 437
// byte alone; false when there is none either.  bsIsCtrlH: BS is Ctrl+H,
// not Backspace (the terminal's Backspace sends DEL).
bool TypedKey(char32_t c, bool alt, Layout layout, uint16_t *word, uint8_t *flags, bool bsIsCtrlH = false);

// The key word of a character typed on the US layout; 0 for none.
uint16_t KeyWordForChar(uint8_t c);
// The key word for a scan code alone (character 0), e.g. Alt+letter.
inline constexpr uint16_t KeyWordForScan(uint8_t scan) { return static_cast<uint16_t>(scan << 8); }
