// BIOS key words of the PC keyboard (scan code << 8 | character) and the
// US-layout table that turns a typed character into its key word.
#pragma once

#include <cstdint>

namespace key {
inline constexpr uint16_t Esc = 0x011B, Backspace = 0x0E08, Tab = 0x0F09, Enter = 0x1C0D,
                          Space = 0x3920, F1 = 0x3B00, F2 = 0x3C00, F3 = 0x3D00, F4 = 0x3E00,
                          F5 = 0x3F00, F6 = 0x4000, F7 = 0x4100, F8 = 0x4200, F9 = 0x4300,
                          F10 = 0x4400, F11 = 0x8500, F12 = 0x8600, Home = 0x4700, Up = 0x4800,
                          PgUp = 0x4900, Left = 0x4B00, Center = 0x4C00, Right = 0x4D00,
                          End = 0x4F00, Down = 0x5000, PgDn = 0x5100, Ins = 0x5200, Del = 0x5300,
                          ShiftTab = 0x0F00;
} // namespace key

// The key word of a character typed on the US layout (Ctrl letters, Enter,
// Esc... included); 0 for a byte no key of the PC gives.
uint16_t KeyWordForChar(uint8_t c);
// The key word for a scan code alone (character 0), e.g. Alt+letter.
inline constexpr uint16_t KeyWordForScan(uint8_t scan) { return static_cast<uint16_t>(scan << 8); }

// The codes the dialogs compare: characters as getch gives them, and scan
// codes (the high byte of a key word, or getch's second code after a 0).
namespace ascii {
inline constexpr int Backspace = 8, Enter = 13, Esc = 27;
} // namespace ascii
namespace scancode {
inline constexpr int Esc = 1, Backspace = 14, Enter = 28, Ctrl = 29, RShift = 54, Alt = 56,
                     Tab = 15, Space = 57, F1 = 59, F2 = 60, F10 = 68, Home = 71, Up = 72,
                     PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81, Ins = 82,
                     Del = 83;
} // namespace scancode
