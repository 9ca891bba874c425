// The window backend on SDL's dummy video and audio drivers: the picture,
// keys by their physical position, modifiers alone, the mouse, a virtual
// joystick, the beep and the window's closing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/keytable.h"
#include "platform/platform.h"
#include "platform/window/raster.h"
#include "platform/window/vgafont.h"
#include "platform/window/window.h"
#include "platform/window/winkeys.h"
#include "kit/cases.h"

namespace {

Window window; // large: the picture

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    ASSERT_TRUE(window.Start(ReadSettings(), &why)) << why;
    SetBackend(&window);
    KeyFlush();
    SetVideoMode3();
    gotoxy(1, 25);
  }
  void TearDown() override { window.Restore(); }

  static void Key(SDL_Scancode sc, int mods = 0, const char *text = nullptr, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.repeat = repeat;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = static_cast<Uint16>(mods);
    SDL_PushEvent(&e);
    if (text) {
      SDL_Event t{};
      t.type = SDL_TEXTINPUT;
      std::strncpy(t.text.text, text, sizeof t.text.text - 1);
      SDL_PushEvent(&t);
    }
  }
  static void Push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  }
  // The next key word, 0 when none is waiting.
  static int NextWord() { return kbhit() ? bioskey(KB_READ) : 0; }
  static uint32_t Pixel(int x, int y) { return window.Pixels()[y * kPixW + x]; }
};

TEST_F(WindowTest, KeysArePhysicalPositionsWithTheLayoutsCharacters) {
  struct Case {
    SDL_Scancode sc;
    int mods;
    const char *text;
    int word;
  } cases[] = {
      {SDL_SCANCODE_Q, 0, "a", 0x1061},           // the key labelled A on a French keyboard
      {SDL_SCANCODE_W, 0, "z", 0x117A},           // and Z
      {SDL_SCANCODE_2, 0, "\xC3\xA9", 0x0382},    // é, where the US layout has 2
      {SDL_SCANCODE_A, KMOD_LSHIFT, "A", 0x1E41}, // a US keyboard
      {SDL_SCANCODE_A, KMOD_LCTRL, nullptr, 0x1E01},
      {SDL_SCANCODE_A, KMOD_LCTRL, "a", 0x1E01}, // the text of a Ctrl key is not typed
      {SDL_SCANCODE_A, KMOD_LALT, "a", 0x1E00},
      {SDL_SCANCODE_0, KMOD_RALT, "@", 0x0B40},       // AltGr composes: @ on a French keyboard
      {SDL_SCANCODE_1, KMOD_RALT, nullptr, 0x7800},   // and is Alt where nothing is composed
      {SDL_SCANCODE_LEFTBRACKET, 0, nullptr, 0x1A00}, // a dead key still has its scan code
      {SDL_SCANCODE_F1, 0, nullptr, 0x3B00},
      {SDL_SCANCODE_F1, KMOD_RSHIFT, nullptr, 0x5400},
      {SDL_SCANCODE_F10, KMOD_LALT, nullptr, 0x7100},
      {SDL_SCANCODE_RETURN, 0, nullptr, 0x1C0D},
      {SDL_SCANCODE_KP_ENTER, 0, nullptr, 0x1C0D},
      {SDL_SCANCODE_ESCAPE, 0, nullptr, 0x011B},
      {SDL_SCANCODE_DOWN, 0, nullptr, 0x5000},
      {SDL_SCANCODE_KP_7, KMOD_NUM, "7", 0x4737},
      {SDL_SCANCODE_KP_7, 0, nullptr, 0x4700},
      {SDL_SCANCODE_KP_DIVIDE, 0, "/", 0x352F},
      {SDL_SCANCODE_SPACE, 0, " ", 0x3920},
  };
  for (const Case &c : cases) {
    Key(c.sc, c.mods, c.text);
    EXPECT_EQ(NextWord(), c.word) << SDL_GetScancodeName(c.sc) << " text " << (c.text ? c.text : "none");
    EXPECT_EQ(NextWord(), 0) << SDL_GetScancodeName(c.sc) << ": one key word only";
  }
}

TEST_F(WindowTest, AModifierAloneShowsInTheShiftStateOnce) {
  struct Case {
    SDL_Scancode sc;
    int flag;
  } cases[] = {{SDL_SCANCODE_LCTRL, KB_CTRL}, {SDL_SCANCODE_RCTRL, KB_CTRL},    {SDL_SCANCODE_LALT, KB_ALT},
               {SDL_SCANCODE_RALT, KB_ALT},   {SDL_SCANCODE_RSHIFT, KB_RSHIFT}, {SDL_SCANCODE_LSHIFT, KB_LSHIFT}};
  for (const Case &c : cases) {
    Key(c.sc);
    Push(SDL_KEYUP); // released before the program looks
    EXPECT_EQ(bioskey(KB_SHIFT), c.flag) << SDL_GetScancodeName(c.sc);
    EXPECT_EQ(bioskey(KB_SHIFT), 0) << SDL_GetScancodeName(c.sc);
    EXPECT_EQ(NextWord(), 0) << SDL_GetScancodeName(c.sc) << " is no key word";
  }
  // A key typed with the modifier owns it.
  Key(SDL_SCANCODE_LCTRL);
  Key(SDL_SCANCODE_C, KMOD_LCTRL);
  EXPECT_EQ(bioskey(KB_SHIFT), KB_CTRL); // the key's own flags while it waits
  EXPECT_EQ(NextWord(), 0x2E03);
  EXPECT_EQ(bioskey(KB_SHIFT), 0);
}

TEST_F(WindowTest, AButtonPressedAndReleasedBetweenLooksIsSeen) {
  EXPECT_EQ(MouseReset(), 0xFFFF);
  struct {
    Uint8 button;
    int bit;
  } cases[] = {{SDL_BUTTON_LEFT, 1}, {SDL_BUTTON_RIGHT, 2}, {SDL_BUTTON_MIDDLE, 4}};
  for (const auto &c : cases) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = c.button;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    EXPECT_EQ(MouseButtons(), c.bit);
    EXPECT_EQ(MouseButtons(), 0);
  }
}

TEST_F(WindowTest, TheFirstJoystickIsTheGamePortPluggedInOrNot) {
  EXPECT_EQ(GamePort(), 0xFF) << "no joystick: no button held";
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 6, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick *pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(GamePort(), 0xFF);
  SDL_JoystickSetVirtualButton(pad, 1, SDL_PRESSED); // button 2
  EXPECT_EQ(GamePort(), 0xDF);
  SDL_JoystickSetVirtualButton(pad, 1, SDL_RELEASED);
  SDL_JoystickSetVirtualButton(pad, 3, SDL_PRESSED); // button 4
  SDL_JoystickSetVirtualButton(pad, 5, SDL_PRESSED); // beyond the port's four
  EXPECT_EQ(GamePort(), 0x7F);
  // A press and release between two reads still counts once.
  SDL_JoystickSetVirtualButton(pad, 3, SDL_RELEASED);
  SDL_JoystickUpdate();
  SDL_JoystickSetVirtualButton(pad, 0, SDL_PRESSED);
  SDL_JoystickUpdate();
  SDL_JoystickSetVirtualButton(pad, 0, SDL_RELEASED);
  EXPECT_EQ(GamePort(), 0xEF);
  EXPECT_EQ(GamePort(), 0xFF);
  // Pulled out while a button is held: nothing is held.
  SDL_JoystickSetVirtualButton(pad, 2, SDL_PRESSED);
  EXPECT_EQ(GamePort(), 0xBF);
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  EXPECT_EQ(GamePort(), 0xFF);
}

TEST_F(WindowTest, TheBeepIsTwentyFiveHundredHertzForThreeMilliseconds) {
  int16_t wave[1024];
  const int n = WinAudio::Wave(44100, wave, 1024);
  EXPECT_EQ(n, 132); // 3 ms
  int flips = 0;
  for (int i = 1; i < n; i++)
    flips += (wave[i] > 0) != (wave[i - 1] > 0);
  EXPECT_EQ(flips, 14); // 7.5 periods: 15 half periods
  const int before = window.BeepsPlayed();
  Beep();
  EXPECT_EQ(window.BeepsPlayed(), before + 1);
  EXPECT_TRUE(window.AudioOpen());
  Beep(); // the next finds it open
  EXPECT_EQ(window.BeepsPlayed(), before + 2);
  // Once they have played, the device and the audio subsystem are closed:
  // either keeps a thread awake.
  window.Pump(1200);
  EXPECT_FALSE(window.AudioOpen());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  Beep(); // and opened again
  EXPECT_EQ(window.BeepsPlayed(), before + 3);
}

TEST_F(WindowTest, NoAudioDeviceIsNoBeepAndNoError) {
  setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  const int before = window.BeepsPlayed();
  Beep();
  Beep();
  EXPECT_EQ(window.BeepsPlayed(), before);
  EXPECT_FALSE(window.AudioOpen());
}

TEST_F(WindowTest, TheSystemsSoundDriversSayNothingOnTheStandardError) {
  // Wherever the machine has no sound card (a build machine, CI), ALSA is
  // what SDL finds, and it must not write about it.  The user has a home,
  // as a player does (a package build's may be missing, of which the sound
  // server's library writes a line).
  unsetenv("SDL_AUDIODRIVER");
  const char *home = std::getenv("HOME");
  const std::string kept = home ? home : "";
  char made[] = "/tmp/gorxhome.XXXXXX";
  ASSERT_NE(mkdtemp(made), nullptr);
  setenv("HOME", made, 1);
  ::testing::internal::CaptureStderr();
  Beep();
  window.Pump(300);
  const std::string said = ::testing::internal::GetCapturedStderr();
  if (home)
    setenv("HOME", kept.c_str(), 1);
  else
    unsetenv("HOME");
  std::filesystem::remove_all(made);
  EXPECT_EQ(said, "");
}

TEST_F(WindowTest, ThePictureIsDrawnOnlyWhenThePageChanged) {
  window.Present();
  window.Pump(0); // the window's own events (shown, exposed) show it again
  const int draws = window.Draws();
  window.Present();
  window.Pump(0);
  EXPECT_EQ(window.Draws(), draws);
  textpage[0] = 'A';
  window.Present();
  EXPECT_EQ(window.Draws(), draws + 1);
}

TEST_F(WindowTest, CellsAreNinePixelsWideWithTheLineGraphicsRule) {
  // Row 0: a horizontal line (0xC4, joined through the ninth column), a
  // full block (0xDB, joined), a vertical line (0xB3) and a shade (0xB1),
  // whose ninth column stays blank; bright white on blue.
  const uint8_t chars[] = {0xC4, 0xC4, 0xDB, 0xB3, 0xB1, 'A'};
  for (int i = 0; i < 6; i++) {
    textpage[i * 2] = chars[i];
    textpage[i * 2 + 1] = 0x1F;
  }
  window.Present();
  const uint32_t fg = VgaArgb(15), bg = VgaArgb(1);
  for (int i = 0; i < 6; i++) {
    for (int row = 0; row < kCellH; row++) {
      for (int col = 0; col < 8; col++)
        ASSERT_EQ(Pixel(i * 9 + col, row), kVgaFont[chars[i]][row] & (0x80 >> col) ? fg : bg)
            << "char " << int(chars[i]) << " row " << row << " col " << col;
      const bool joined = chars[i] >= 0xC0 && chars[i] <= 0xDF;
      ASSERT_EQ(Pixel(i * 9 + 8, row), joined && (kVgaFont[chars[i]][row] & 1) ? fg : bg)
          << "char " << int(chars[i]) << " row " << row << ": ninth column";
    }
  }
  // The line runs unbroken over both cells.
  int lineRow = -1;
  for (int row = 0; row < kCellH && lineRow < 0; row++)
    if (kVgaFont[0xC4][row] == 0xFF)
      lineRow = row;
  ASSERT_GE(lineRow, 0);
  for (int x = 0; x < 18; x++)
    EXPECT_EQ(Pixel(x, lineRow), fg) << x;
  // The palette's light grey on the default attribute elsewhere.
  EXPECT_EQ(VgaArgb(7), 0xFFAAAAAAu);
  EXPECT_EQ(VgaArgb(6), 0xFFAA5500u);
}

TEST_F(WindowTest, TheCursorIsAnUnderlineInTheCellsColourInAFieldOnly) {
  textpage[(3 * 80 + 10) * 2 + 1] = 0x1E; // yellow on blue
  gotoxy(11, 4);
  for (int i = 0; i < 10; i++) {
    window.Present();
    ASSERT_NE(Pixel(10 * 9 + 4, 3 * 16 + kCursorTop), VgaArgb(14)) << "outside a field: no cursor";
    window.Pump(30);
  }
  ShowCursor(true); // as the line editor does
  bool seenOn = false, seenOff = false;
  for (int i = 0; i < 40 && !(seenOn && seenOff); i++) {
    window.Present();
    const bool on = Pixel(10 * 9 + 4, 3 * 16 + kCursorTop) == VgaArgb(14);
    if (on) {
      for (int col = 0; col < 9; col++)
        for (int row = kCursorTop; row <= kCursorBottom; row++)
          EXPECT_EQ(Pixel(10 * 9 + col, 3 * 16 + row), VgaArgb(14));
      EXPECT_EQ(Pixel(10 * 9 + 4, 3 * 16 + kCursorTop - 1), VgaArgb(1));
    }
    seenOn |= on;
    seenOff |= !on;
    window.Pump(30);
  }
  EXPECT_TRUE(seenOn && seenOff) << "the cursor blinks";
  gotoxy(1, 25);
  for (int i = 0; i < 10; i++) {
    window.Present();
    ASSERT_NE(Pixel(4, 24 * 16 + kCursorTop), VgaArgb(7)) << "parked: no cursor";
    window.Pump(30);
  }
  ShowCursor(false);
}

// A text field's blinking cursor puts its cell on the screen alone, not
// the whole picture, and the window shows what the page holds.
TEST_F(WindowTest, ABlinkingCursorRedrawsItsCellAlone) {
  gotoxy(11, 4);
  ShowCursor(true);
  window.Present();
  window.Pump(0);
  const int draws = window.Draws();
  for (int i = 0; i < 20 && window.Draws() < draws + 2; i++) {
    window.Pump(kCursorBlinkMs / 2);
    window.Present();
  }
  ShowCursor(false);
  ASSERT_GE(window.Draws(), draws + 2) << "the cursor blinks";
  EXPECT_EQ(window.LastPainted(), (PixelRect{10 * kCellW, 3 * kCellH, kCellW, kCellH}));
  ASSERT_EQ(window.Width(), kPixW) << "the dummy display's window is the page's size";
  for (int y = 0; y < kPixH; y++)
    for (int x = 0; x < kPixW; x++)
      ASSERT_EQ(*window.Output(x, y) & 0xFFFFFF, Pixel(x, y) & 0xFFFFFF) << x << "," << y;
}

// Closing the window asks, as Esc does; closed again while the quit dialog
// asks, the program ends, and nothing is saved.
TEST_F(WindowTest, ClosingTheWindowIsAnEscAndInTheQuitDialogTheEnd) {
  const auto close = [] {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
  };
  close();
  EXPECT_EQ(getch(), 27);
  EXPECT_EQ(NextWord(), 0) << "one close, one Esc";
  EXPECT_EXIT(
      {
        CloseQuits(true);
        close();
        getch();
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(WindowTest, AMessageAfterTheWindowWasGivenBackIsShownUntilAKeyOrTheClose) {
  for (const bool key : {true, false}) {
    SetVideoMode3();
    window.Restore(); // as for a program to start
    ::testing::internal::CaptureStdout();
    window.Print("Pas de jeu!\nFin", 15);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Pas de jeu!\nFin");
    window.Restore(); // as before the exit: the message stays
    std::string row;
    for (int x = 0; x < 11; x++)
      row += static_cast<char>(textpage[x * 2]);
    EXPECT_EQ(row, "Pas de jeu!");
    EXPECT_EQ(textpage[1], 0x07) << "grey on black";
    EXPECT_EQ(textpage[kScreenCols * 2], 'F') << "a line end starts the next row at its first column";
    EXPECT_EQ(ConsoleCursorX(), 3);
    if (key)
      Key(SDL_SCANCODE_SPACE, 0, " ");
    else
      Push(SDL_QUIT); // a close ends the wait, and is no hang-up
    window.WaitOnMessage();
    EXPECT_EQ(NextWord(), 0);
    std::string leave;
    for (int x = 0; x < kScreenCols; x++)
      leave += static_cast<char>(textpage[(3 * kScreenCols + x) * 2]);
    EXPECT_EQ(leave.substr(0, leave.find_last_not_of(' ') + 1), "Press a key or close the window to leave.")
        << "a blank line below the message";
  }
}

// A message's lines longer than a row go on at the start of a word; a key
// still held from the menu (its repeats) does not end the wait, a press does.
TEST_F(WindowTest, AMessageWrapsAtBlanksAndWaitsForAPressNotARepeat) {
  using Rows = std::vector<std::string>;
  const std::string pad(60, '-');
  const std::string word(90, 'w');
  const Cases<std::vector<std::string>, Rows> cases = {
      {"a word that would reach over the edge",
       {pad + " No such file or directory\n"},
       {pad + " No such file or", "directory", ""}},
      {"blanks at the break are not carried over", {pad + " ends here       next\n"}, {pad + " ends here", "next", ""}},
      {"a line filling the row exactly", {std::string(80, 'x') + "\n"}, {std::string(80, 'x'), ""}},
      {"a word longer than the row is cut at the edge", {word + "\n"}, {word.substr(0, 80), word.substr(80), ""}},
      {"written on from where the last text ended",
       {pad + "-----", " DISPLAY is not set\n"},
       {pad + "----- DISPLAY is not", "set", ""}},
  };
  const auto row = [](int y) {
    std::string text;
    for (int x = 0; x < kScreenCols; x++)
      text += static_cast<char>(textpage[(y * kScreenCols + x) * 2]);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  cases.Run([&](const std::vector<std::string> &parts) {
    SetVideoMode3();
    window.Restore(); // as for a program to start
    ::testing::internal::CaptureStdout();
    for (const std::string &part : parts)
      window.Print(part.data(), static_cast<int>(part.size()));
    ::testing::internal::GetCapturedStdout();
    Rows rows;
    for (int y = 0; y <= ConsoleCursorY(); y++)
      rows.push_back(row(y));
    Key(SDL_SCANCODE_RETURN, 0, "\r", true); // held since the menu
    Key(SDL_SCANCODE_SPACE, 0, " ");
    window.WaitOnMessage();
    if (NextWord() != 0)
      rows.push_back("the press was left over: the repeat ended the wait");
    return rows;
  });
}

// Why a launch failed goes to the standard error, which a desktop start
// never shows: under the message in the window too, and a note alone opens
// no window.
TEST_F(WindowTest, TheReasonOfAFailedLaunchIsShownUnderItsMessage) {
  const auto row = [](int y) {
    std::string text;
    for (int x = 0; x < kScreenCols; x++)
      text += static_cast<char>(textpage[(y * kScreenCols + x) * 2]);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  SetVideoMode3();
  window.Restore(); // as for a program to start
  ::testing::internal::CaptureStderr();
  window.PrintError("gorxsetup: a note\n", 18);
  EXPECT_EQ(row(0), "") << "no window for a note";
  ::testing::internal::CaptureStdout();
  window.Print("Problem EXECing GORX II!\n", 25);
  ::testing::internal::GetCapturedStdout();
  window.PrintError("gorxsetup: could not start the DOS emulator\n", 44);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "gorxsetup: a note\ngorxsetup: could not start the DOS emulator\n");
  EXPECT_EQ(row(0), "Problem EXECing GORX II!");
  EXPECT_EQ(row(1), "gorxsetup: could not start the DOS emulator");
  Key(SDL_SCANCODE_SPACE, 0, " ");
  window.WaitOnMessage();
}

TEST(WindowKeys, EveryKeyOfThePcHasItsScanCode) {
  // The PC's set-1 codes (for the E0 keys the second byte), by SDL's names
  // of the keys: the keyboard table's USB column read as SDL reads it.
  const struct {
    SDL_Scancode sc;
    int scan;
  } keys[] = {
      {SDL_SCANCODE_ESCAPE, 0x01},
      {SDL_SCANCODE_1, 0x02},
      {SDL_SCANCODE_2, 0x03},
      {SDL_SCANCODE_3, 0x04},
      {SDL_SCANCODE_4, 0x05},
      {SDL_SCANCODE_5, 0x06},
      {SDL_SCANCODE_6, 0x07},
      {SDL_SCANCODE_7, 0x08},
      {SDL_SCANCODE_8, 0x09},
      {SDL_SCANCODE_9, 0x0A},
      {SDL_SCANCODE_0, 0x0B},
      {SDL_SCANCODE_MINUS, 0x0C},
      {SDL_SCANCODE_EQUALS, 0x0D},
      {SDL_SCANCODE_BACKSPACE, 0x0E},
      {SDL_SCANCODE_TAB, 0x0F},
      {SDL_SCANCODE_Q, 0x10},
      {SDL_SCANCODE_W, 0x11},
      {SDL_SCANCODE_E, 0x12},
      {SDL_SCANCODE_R, 0x13},
      {SDL_SCANCODE_T, 0x14},
      {SDL_SCANCODE_Y, 0x15},
      {SDL_SCANCODE_U, 0x16},
      {SDL_SCANCODE_I, 0x17},
      {SDL_SCANCODE_O, 0x18},
      {SDL_SCANCODE_P, 0x19},
      {SDL_SCANCODE_LEFTBRACKET, 0x1A},
      {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
      {SDL_SCANCODE_RETURN, 0x1C},
      {SDL_SCANCODE_LCTRL, 0x1D},
      {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_S, 0x1F},
      {SDL_SCANCODE_D, 0x20},
      {SDL_SCANCODE_F, 0x21},
      {SDL_SCANCODE_G, 0x22},
      {SDL_SCANCODE_H, 0x23},
      {SDL_SCANCODE_J, 0x24},
      {SDL_SCANCODE_K, 0x25},
      {SDL_SCANCODE_L, 0x26},
      {SDL_SCANCODE_SEMICOLON, 0x27},
      {SDL_SCANCODE_APOSTROPHE, 0x28},
      {SDL_SCANCODE_GRAVE, 0x29},
      {SDL_SCANCODE_LSHIFT, 0x2A},
      {SDL_SCANCODE_BACKSLASH, 0x2B},
      {SDL_SCANCODE_NONUSHASH, 0x2B},
      {SDL_SCANCODE_Z, 0x2C},
      {SDL_SCANCODE_X, 0x2D},
      {SDL_SCANCODE_C, 0x2E},
      {SDL_SCANCODE_V, 0x2F},
      {SDL_SCANCODE_B, 0x30},
      {SDL_SCANCODE_N, 0x31},
      {SDL_SCANCODE_M, 0x32},
      {SDL_SCANCODE_COMMA, 0x33},
      {SDL_SCANCODE_PERIOD, 0x34},
      {SDL_SCANCODE_SLASH, 0x35},
      {SDL_SCANCODE_RSHIFT, 0x36},
      {SDL_SCANCODE_KP_MULTIPLY, 0x37},
      {SDL_SCANCODE_LALT, 0x38},
      {SDL_SCANCODE_SPACE, 0x39},
      {SDL_SCANCODE_CAPSLOCK, 0x3A},
      {SDL_SCANCODE_F1, 0x3B},
      {SDL_SCANCODE_F2, 0x3C},
      {SDL_SCANCODE_F3, 0x3D},
      {SDL_SCANCODE_F4, 0x3E},
      {SDL_SCANCODE_F5, 0x3F},
      {SDL_SCANCODE_F6, 0x40},
      {SDL_SCANCODE_F7, 0x41},
      {SDL_SCANCODE_F8, 0x42},
      {SDL_SCANCODE_F9, 0x43},
      {SDL_SCANCODE_F10, 0x44},
      {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
      {SDL_SCANCODE_SCROLLLOCK, 0x46},
      {SDL_SCANCODE_KP_7, 0x47},
      {SDL_SCANCODE_KP_8, 0x48},
      {SDL_SCANCODE_KP_9, 0x49},
      {SDL_SCANCODE_KP_MINUS, 0x4A},
      {SDL_SCANCODE_KP_4, 0x4B},
      {SDL_SCANCODE_KP_5, 0x4C},
      {SDL_SCANCODE_KP_6, 0x4D},
      {SDL_SCANCODE_KP_PLUS, 0x4E},
      {SDL_SCANCODE_KP_1, 0x4F},
      {SDL_SCANCODE_KP_2, 0x50},
      {SDL_SCANCODE_KP_3, 0x51},
      {SDL_SCANCODE_KP_0, 0x52},
      {SDL_SCANCODE_KP_PERIOD, 0x53},
      {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
      {SDL_SCANCODE_F11, 0x57},
      {SDL_SCANCODE_F12, 0x58},
      // E0 keys.
      {SDL_SCANCODE_KP_ENTER, 0x1C},
      {SDL_SCANCODE_RCTRL, 0x1D},
      {SDL_SCANCODE_KP_DIVIDE, 0x35},
      {SDL_SCANCODE_PRINTSCREEN, 0x37},
      {SDL_SCANCODE_RALT, 0x38},
      {SDL_SCANCODE_HOME, 0x47},
      {SDL_SCANCODE_UP, 0x48},
      {SDL_SCANCODE_PAGEUP, 0x49},
      {SDL_SCANCODE_LEFT, 0x4B},
      {SDL_SCANCODE_RIGHT, 0x4D},
      {SDL_SCANCODE_END, 0x4F},
      {SDL_SCANCODE_DOWN, 0x50},
      {SDL_SCANCODE_PAGEDOWN, 0x51},
      {SDL_SCANCODE_INSERT, 0x52},
      {SDL_SCANCODE_DELETE, 0x53},
      {SDL_SCANCODE_LGUI, 0x5B},
      {SDL_SCANCODE_RGUI, 0x5C},
      {SDL_SCANCODE_APPLICATION, 0x5D},
      {SDL_SCANCODE_PAUSE, 0x1D}, // E1 1D 45
  };
  bool listed[SDL_NUM_SCANCODES] = {};
  for (const auto &k : keys) {
    const PcKey *row = PcKeyOfHid(k.sc);
    ASSERT_NE(row, nullptr) << SDL_GetScancodeName(k.sc);
    EXPECT_EQ(row->make, k.scan) << SDL_GetScancodeName(k.sc);
    listed[k.sc] = true;
  }
  // Every other key is none of the PC's.
  for (int sc = 0; sc < SDL_NUM_SCANCODES; sc++) {
    if (!listed[sc]) {
      EXPECT_EQ(PcKeyOfHid(sc), nullptr) << SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
    }
  }
}

TEST(WindowDisplay, TheWindowIsTakenWhenAskedOrWhenADesktopStartedIt) {
  const struct {
    const char *setting;
    bool tty, display;
    Display want;
  } cases[] = {
      {nullptr, true, true, Display::Terminal},   {nullptr, false, true, Display::Window},
      {nullptr, false, false, Display::Terminal}, {"", false, true, Display::Window},
      {"window", true, false, Display::Window},   {"terminal", false, true, Display::Terminal},
      {"other", true, true, Display::Unknown},    {"WINDOW", false, true, Display::Unknown},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ChooseDisplay(c.setting, c.tty, c.display), c.want)
        << (c.setting ? c.setting : "unset") << " tty " << c.tty << " display " << c.display;
}

// A bus is left to the session where it has one; where it has none, the
// address given can start none.
TEST(WindowDisplay, NoBusIsStartedWhereTheSessionHasNone) {
  const struct {
    const char *address;
    bool socket;
    const char *want;
  } cases[] = {
      {nullptr, false, "unix:path=/dev/null"},
      {"", false, "unix:path=/dev/null"},
      {nullptr, true, nullptr},
      {"unix:path=/run/user/1000/bus", false, nullptr},
  };
  for (const auto &c : cases)
    EXPECT_STREQ(UnlaunchedBus(c.address, c.socket), c.want)
        << (c.address ? c.address : "unset") << " socket " << c.socket;
}

// SDL's reason for a window that cannot open names what it was given (the
// video driver here): it is shown quoted, no control byte let through.
TEST(WindowStart, SdlsReasonIsQuoted) {
  setenv("SDL_VIDEODRIVER", "esc\x1b]2;owned\x07", 1);
  std::string why;
  EXPECT_FALSE(window.Start(ReadSettings(), &why));
  EXPECT_EQ(why, "\"esc?]2;owned? not available\"");
}

} // namespace
