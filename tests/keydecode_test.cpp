// The terminal input decoder: byte strings of the common terminals and the
// key words, mouse states and modifier changes they must give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "kit/cases.h"
#include "platform/input/keydecode.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace {

// Where a terminal says merely that Shift is down, the decoder is expected to answer with the left
// one, S. The right one has its own bit, KB_RSHIFT.
constexpr uint8_t S = KB_LSHIFT, C = KB_CTRL, A = KB_ALT;

// One expected keystroke. The word holds the scan code in its high byte and the character in its
// low byte: 0x1E61 is scan code 0x1E with 0x61, 'a'. The flags are the shift state that came with
// the key.
struct Key {
  uint16_t word;
  uint8_t flags;
  bool operator==(const Key &o) const { return word == o.word && flags == o.flags; }
};

std::ostream &operator<<(std::ostream &os, const Key &k) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "{0x%04X, %d}", k.word, k.flags);
  return os << buf;
}

// The keystrokes the decoder has ready.
std::vector<Key> KeysOf(KeyDecoder &d) {
  std::vector<Key> out;
  InputEvent e;
  // Next hands out one event at a time and returns false once none is left. Mouse, modifier and
  // reply events are taken out and thrown away here, so an empty list proves that no key came, not
  // that no event did.
  while (d.Next(&e))
    if (e.kind == InputEvent::Key)
      out.push_back({e.key.word, e.key.shift});
  return out;
}

// Feeds the chunks 1 ms apart (well inside the Esc delay), then lets the
// delay run out, and gives the keystrokes that came.
std::vector<Key> Keys(const std::vector<std::string> &chunks, bool utf8 = true, Layout layout = LAYOUT_US) {
  KeyDecoder d(25, utf8, layout);
  int64_t t = 1000;
  for (const std::string &c : chunks)
    d.Feed(reinterpret_cast<const uint8_t *>(c.data()), c.size(), t++);
  // t is already one past the last chunk's time. Three chunks arrive at 1000, 1001 and 1002, t
  // stands at 1003 and the tick falls at 1028, 26 ms after the last byte and so beyond the 25 ms
  // delay.
  d.Tick(t + 25);
  return KeysOf(d);
}

// Chunks fed, the keystrokes they give.
using KeyCases = Cases<std::vector<std::string>, std::vector<Key>>;

void Check(const KeyCases &cases, bool utf8 = true, Layout layout = LAYOUT_US) {
  SCOPED_TRACE(LayoutName(layout));
  cases.Run([&](const std::vector<std::string> &chunks) { return Keys(chunks, utf8, layout); });
}

// Built by length: a string made from the literal "\0" would stop at the NUL and be empty.
const std::string kNul(1, '\0');

TEST(KeyDecode, TypedCharactersAndControlKeys) {
  // The flags are worked out from the character, since the byte says nothing of Shift: '!' is on
  // the 1 key with Shift on the US layout, hence scan code 2, 0x21 and S. Control bytes are taken
  // back to their letter, 0x1A to Z's scan code 0x2C with C.
  Check({
      {"letter", {"a"}, {{0x1E61, 0}}},
      {"capital carries Shift", {"A"}, {{0x1E41, S}}},
      {"digit", {"1"}, {{0x0231, 0}}},
      {"shifted digit", {"!"}, {{0x0221, S}}},
      {"punctuation", {";/`"}, {{0x273B, 0}, {0x352F, 0}, {0x2960, 0}}},
      {"shifted punctuation", {":?~"}, {{0x273A, S}, {0x353F, S}, {0x297E, S}}},
      {"space", {" "}, {{key::Space, 0}}},
      {"Enter as CR", {"\r"}, {{key::Enter, 0}}},
      {"LF is Ctrl+J, no Enter", {"\n"}, {{0x240A, C}}},
      {"Tab", {"\t"}, {{key::Tab, 0}}},
      {"Backspace as DEL", {"\x7f"}, {{key::Backspace, 0}}},
      {"Backspace as BS", {"\x08"}, {{key::Backspace, 0}}},
      {"Ctrl+letter", {"\x01\x1a"}, {{0x1E01, C}, {0x2C1A, C}}},
      {"Ctrl+Space", {kNul}, {{0x3920, C}}},
      {"Ctrl+backslash and friends", {"\x1c\x1d\x1e\x1f"}, {{0x2B1C, C}, {0x1B1D, C}, {0x071E, C}, {0x0C1F, C}}},
      {"a burst keeps its order", {"ab\x1b[Bc"}, {{0x1E61, 0}, {0x3062, 0}, {key::Down, 0}, {0x2E63, 0}}},
  });
  // Where the terminal's Backspace sends DEL, BS can only be Ctrl+H.
  KeyDecoder d;
  // Without this call both 0x08 and 0x7F are read as Backspace, as the cases above expect. With
  // it, 0x08 gets H's scan code 0x23 and keeps the control code in the low byte.
  d.BackspaceIsDel(true);
  d.Feed("\x08\x7f", 0);
  EXPECT_EQ(KeysOf(d), (std::vector<Key>{{0x2308, C}, {key::Backspace, 0}}));
}

TEST(KeyDecode, CursorAndEditingKeys) {
  Check({
      {"arrows, normal mode",
       {"\x1b[A\x1b[B\x1b[C\x1b[D"},
       {{key::Up, 0}, {key::Down, 0}, {key::Right, 0}, {key::Left, 0}}},
      {"arrows, application mode",
       {"\x1bOA\x1bOB\x1bOC\x1bOD"},
       {{key::Up, 0}, {key::Down, 0}, {key::Right, 0}, {key::Left, 0}}},
      {"Home: xterm, SS3, vt220/screen/tmux, rxvt",
       {"\x1b[H\x1bOH\x1b[1~\x1b[7~"},
       {{key::Home, 0}, {key::Home, 0}, {key::Home, 0}, {key::Home, 0}}},
      {"End: xterm, SS3, vt220/screen/tmux, rxvt",
       {"\x1b[F\x1bOF\x1b[4~\x1b[8~"},
       {{key::End, 0}, {key::End, 0}, {key::End, 0}, {key::End, 0}}},
      {"Ins Del PgUp PgDn",
       {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
       {{key::Ins, 0}, {key::Del, 0}, {key::PgUp, 0}, {key::PgDn, 0}}},
      {"Shift+Tab", {"\x1b[Z"}, {{key::ShiftTab, S}}},
      {"keypad 5 without Num Lock: xterm, SS3, Linux console",
       {"\x1b[E\x1bOE\x1b[G"},
       {{key::Center, 0}, {key::Center, 0}, {key::Center, 0}}},
  });
}

TEST(KeyDecode, FunctionKeys) {
  // The numbers before the tilde have gaps: F5 is 15 and F6 is 17, F10 is 21 and F11 is 23. The
  // numbers 25 and 34 must come out as Shift+F3 and Shift+F10: F3's scan code 0x3D plus 25 is
  // 0x56, F10's 0x44 plus 25 is 0x5D.
  Check({
      {"F1-F4 SS3 (xterm, screen, tmux)",
       {"\x1bOP\x1bOQ\x1bOR\x1bOS"},
       {{key::F1, 0}, {key::F2, 0}, {key::F3, 0}, {key::F4, 0}}},
      {"F1-F5 Linux console",
       {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
       {{key::F1, 0}, {key::F2, 0}, {key::F3, 0}, {key::F4, 0}, {key::F5, 0}}},
      {"F1-F5 rxvt / vt220",
       {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"},
       {{key::F1, 0}, {key::F2, 0}, {key::F3, 0}, {key::F4, 0}, {key::F5, 0}}},
      {"F6-F12",
       {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"},
       {{key::F6, 0}, {key::F7, 0}, {key::F8, 0}, {key::F9, 0}, {key::F10, 0}, {key::F11, 0}, {key::F12, 0}}},
      {"rxvt / Linux Shift+F3..F10 as F13..F20", {"\x1b[25~\x1b[34~"}, {{0x5600, S}, {0x5D00, S}}},
      {"F3 as kitty 0.26 sends it, no parameters (a cursor report has two)", {"\x1b[R"}, {{key::F3, 0}}},
  });
}

TEST(KeyDecode, Modifiers) {
  // xterm's modifier number is one more than a sum of Shift 1, Alt 2 and Ctrl 4, so 5 is Ctrl and
  // 6 is Ctrl with Shift. With both down the flags keep both bits but the word is Ctrl's. rxvt
  // sends no number: it changes the final byte, '$' for Shift, '^' for Ctrl and '@' for both, or
  // sends the arrow's letter in lower case.
  Check({
      {"xterm Ctrl+Up", {"\x1b[1;5A"}, {{0x8D00, C}}},
      {"xterm Shift+PgUp", {"\x1b[5;2~"}, {{key::PgUp, S}}},
      {"xterm Alt+F1", {"\x1b[1;3P"}, {{0x6800, A}}},
      {"xterm Shift+F3 is not a position report", {"\x1b[1;2R"}, {{0x5600, S}}},
      {"xterm Ctrl+Shift+F5: Ctrl's word", {"\x1b[15;6~"}, {{0x6200, S | C}}},
      {"old xterm modifier inside SS3", {"\x1bO5P"}, {{0x5E00, C}}},
      {"xterm modifyOtherKeys Ctrl+a", {"\x1b[27;5;97~"}, {{0x1E01, C}}},
      {"rxvt Shift+Ins", {"\x1b[2$"}, {{key::Ins, S}}},
      {"rxvt Ctrl+F1", {"\x1b[11^"}, {{0x5E00, C}}},
      {"rxvt Ctrl+Shift+Del", {"\x1b[3@"}, {{0x9300, S | C}}},
      {"rxvt Shift+Up", {"\x1b[a"}, {{key::Up, S}}},
      {"rxvt Ctrl+Left", {"\x1bOd"}, {{0x7300, C}}},
      {"rxvt Alt+Up", {"\x1b\x1b[A"}, {{0x9800, A}}},
      {"Alt+SS3 key", {"\x1b\x1bOQ"}, {{0x6900, A}}},
  });
}

TEST(KeyDecode, AltGivesThePcAltWords) {
  // The Alt words here have a zero low byte: Alt+x is X's scan code 0x2D alone, and Alt+X differs
  // from it just in the flags. The split literals are needed because a hex escape swallows the hex
  // digits after it, so "\x1b1" would be one overlong escape. Esc followed by '[', 'O' or ']' may
  // still open a sequence, which is why those cases rest on the tick at the end of Keys.
  Check({
      {"Alt+letter", {"\x1bx"}, {{0x2D00, A}}},
      {"Alt+capital", {"\x1bX"}, {{0x2D00, A | S}}},
      {"Alt+digits",
       {"\x1b"
        "1",
        "\x1b"
        "0"},
       {{0x7800, A}, {0x8100, A}}},
      {"Alt+minus and equals", {"\x1b-\x1b="}, {{0x8200, A}, {0x8300, A}}},
      {"Alt+Enter, Tab, Backspace", {"\x1b\r\x1b\t\x1b\x7f"}, {{0x1C00, A}, {0xA500, A}, {0x0E00, A}}},
      {"Alt+Ctrl+letter", {"\x1b\x01"}, {{0x1E00, A | C}}},
      {"Alt+[ once the delay ran out", {"\x1b["}, {{0x1A00, A}}},
      {"Alt+O once the delay ran out", {"\x1bO"}, {{0x1800, A | S}}},
      {"Alt+] once the delay ran out", {"\x1b]"}, {{0x1B00, A}}},
      {"two Esc presses", {"\x1b\x1b"}, {{key::Esc, 0}, {key::Esc, 0}}},
      {"Esc, then Alt+[", {"\x1b\x1b["}, {{key::Esc, 0}, {0x1A00, A}}},
      {"Esc Esc x: Esc, then Alt+x", {"\x1b\x1bx"}, {{key::Esc, 0}, {0x2D00, A}}},
  });
}

TEST(KeyDecode, KeypadInApplicationMode) {
  // Digits keep the keypad's own scan codes, so 0 is 0x5230 and not the main row's 0x0B30. The
  // slash differs: it gives the main slash key's 0x352F.
  Check({
      {"digits", {"\x1bOp\x1bOq\x1bOu\x1bOy"}, {{0x5230, 0}, {0x4F31, 0}, {0x4C35, 0}, {0x4939, 0}}},
      {"Enter", {"\x1bOM"}, {{key::Enter, 0}}},
      {"operators",
       {"\x1bOj\x1bOk\x1bOm\x1bOo\x1bOn"},
       {{0x372A, 0}, {0x4E2B, 0}, {0x4A2D, 0}, {0x352F, 0}, {0x532E, 0}}},
  });
}

TEST(KeyDecode, SequencesSplitAcrossReads) {
  // Feed has to keep its place between calls. In the X10 mouse case the three bytes after "\x1b[M"
  // are data, not text, and they are split across chunks: ' ', '!' and '!' belong to the mouse,
  // and the 'a' behind them is the first key.
  Check({
      {"Esc | [ | A", {"\x1b", "[", "A"}, {{key::Up, 0}}},
      {"modifier split", {"\x1b[1;", "5", "A"}, {{0x8D00, C}}},
      {"SS3 split", {"\x1bO", "P"}, {{key::F1, 0}}},
      {"tilde split", {"\x1b[2", "4~"}, {{key::F12, 0}}},
      {"Linux F-key split", {"\x1b[", "[", "B"}, {{key::F2, 0}}},
      {"UTF-8 split", {"\xc3", "\xa9"}, {{0x0082, 0}}},
      {"kitty split", {"\x1b[97;", "5u"}, {{0x1E01, C}}},
      {"X10 mouse then a key", {"\x1b[M", " !", "!a"}, {{0x1E61, 0}}},
  });
}

TEST(KeyDecode, UnknownAndBrokenInputLeaksNoKeys) {
  // The 'x' or 'q' set behind a sequence shows where the decoder picks up again. Replies such as
  // "\x1b[?0u" give an empty list because KeysOf passes over other kinds of event. An Esc in the
  // middle of a sequence abandons it and opens a new one, and a sequence still unfinished when the
  // delay runs out is discarded.
  Check({
      {"unknown tilde key", {"\x1b[99~x"}, {{0x2D78, 0}}},
      {"paste markers", {"\x1b[200~a\x1b[201~"}, {{0x1E61, 0}}},
      {"cursor position report", {"\x1b[12;40R"}, {}},
      {"device attributes reply", {"\x1b[?62;22c"}, {}},
      {"kitty flags reply", {"\x1b[?0u"}, {}},
      {"OSC reply ended by BEL", {"\x1b]11;rgb:0000/0000/0000\x07q"}, {{0x1071, 0}}},
      {"DCS reply ended by ST", {"\x1bP>|xterm(390)\x1b\\q"}, {{0x1071, 0}}},
      {"long parameter list", {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12m"}, {}},
      {"huge number", {"\x1b[99999999999999999999~"}, {}},
      {"intermediate byte", {"\x1b[1 q"}, {}},
      {"sequence cut by a new one", {"\x1b[1;5\x1b[B"}, {{key::Down, 0}}},
      {"unfinished sequence at the end", {"\x1b[1;5"}, {}},
      {"focus reports", {"\x1b[I\x1b[O"}, {}},
      {"unknown SS3 key", {"\x1bOz"}, {}},
      {"mouse wheel", {"\x1b[<64;3;4M"}, {}},
  });
}

TEST(KeyDecode, Utf8AndLatin1) {
  // A character that no key of the layout types gets scan code 0, so é is 0x0082 on the US layout.
  // A broken UTF-8 sequence loses its own bytes but not the byte that broke it: 0xC3 followed by
  // 'z' still gives z.
  Check({
      {"é is CP437 0x82", {"é"}, {{0x0082, 0}}},
      {"ü, £, ß", {"ü£ß"}, {{0x0081, 0}, {0x009C, 0}, {0x00E1, 0}}},
      {"no CP437 glyph: dropped", {"€☃"}, {}},
      {"a glyph below 0x80 is not a control key", {"•"}, {}},
      {"stray continuation byte", {"\xa9z"}, {{0x2C7A, 0}}},
      {"invalid lead byte", {"\xffz"}, {{0x2C7A, 0}}},
      {"lead byte cut short", {"\xc3z"}, {{0x2C7A, 0}}},
      {"lead byte at the end", {"\xe2\x82"}, {}},
      {"Alt+é", {"\x1b\xc3\xa9"}, {{0x0082, A}}},
  });
  // With utf8 false one byte is one character, so 0xE9 is é at once instead of opening a
  // three-byte sequence.
  Check({{"Latin-1 é", {"\xe9"}, {{0x0082, 0}}}, {"Latin-1 without glyph", {"\xa4"}, {}}}, false);
}

TEST(KeyDecode, KittyKeyReports) {
  // The modifier field counts as xterm's does, so 7 is Ctrl and Alt, and Alt then decides the
  // word. Behind its colon stands the event type: 1 a press, 2 a repeat, 3 a release. A release
  // makes no keystroke, so three reports for 'a' give two keys. When the shifted key is left out,
  // the layout supplies it: 49 with Shift is '!'.
  Check({
      {"plain letter", {"\x1b[97u"}, {{0x1E61, 0}}},
      {"Shift+letter", {"\x1b[97;2u"}, {{0x1E41, S}}},
      {"Shift with the shifted key given", {"\x1b[49:33;2u"}, {{0x0221, S}}},
      {"Shift+digit on the US layout", {"\x1b[49;2u"}, {{0x0221, S}}},
      {"Ctrl+letter", {"\x1b[97;5u"}, {{0x1E01, C}}},
      {"Alt+letter", {"\x1b[97;3u"}, {{0x1E00, A}}},
      {"Ctrl+Alt+letter", {"\x1b[97;7u"}, {{0x1E00, A | C}}},
      {"Esc, Enter, Tab, Backspace",
       {"\x1b[27u\x1b[13u\x1b[9u\x1b[127u"},
       {{key::Esc, 0}, {key::Enter, 0}, {key::Tab, 0}, {key::Backspace, 0}}},
      {"Shift+Tab", {"\x1b[9;2u"}, {{key::ShiftTab, S}}},
      {"press, repeat, release", {"\x1b[97;1:1u\x1b[97;1:2u\x1b[97;1:3u"}, {{0x1E61, 0}, {0x1E61, 0}}},
      {"legacy form with event type", {"\x1b[1;5:1A\x1b[1;5:3A"}, {{0x8D00, C}}},
      {"F3 as kitty sends it", {"\x1b[13~"}, {{key::F3, 0}}},
      {"keypad",
       {"\x1b[57399u\x1b[57414u\x1b[57419u\x1b[57427u"},
       {{0x5230, 0}, {key::Enter, 0}, {key::Up, 0}, {key::Center, 0}}},
      {"F13 is Shift+F1", {"\x1b[57376u"}, {{0x5400, S}}},
      {"non-ASCII key", {"\x1b[233u"}, {{0x0082, 0}}},
      {"other private-use keys are dropped", {"\x1b[57358u\x1b[57428u"}, {}},
      {"a modifier key alone is no keystroke", {"\x1b[57441;2u\x1b[57441;1:3u"}, {}},
  });
}

TEST(KeyDecode, ModifiedKeysGiveThePcWords) {
  // The low byte alone can't tell Ctrl+M from Enter; the scan code does: 0x320D has M's 0x32,
  // where Enter has 0x1C. A code sent as a capital goes to the same key, so 65 with Ctrl and Shift
  // is A's 0x1E with control code 1.
  Check({
      {"Shift+F1, Ctrl+F1, Alt+F1", {"\x1b[1;2P\x1b[1;5P\x1b[1;3P"}, {{0x5400, S}, {0x5E00, C}, {0x6800, A}}},
      {"Shift+F10, Ctrl+F10, Alt+F10", {"\x1b[21;2~\x1b[21;5~\x1b[21;3~"}, {{0x5D00, S}, {0x6700, C}, {0x7100, A}}},
      {"Shift+arrow is the arrow", {"\x1b[1;2B"}, {{key::Down, S}}},
      {"Ctrl+arrows", {"\x1b[1;5B\x1b[1;5D"}, {{0x9100, C}, {0x7300, C}}},
      {"Alt+arrows", {"\x1b[1;3B\x1b[1;3A"}, {{0xA000, A}, {0x9800, A}}},
      {"Ctrl+Home, Ctrl+PgDn", {"\x1b[1;5H\x1b[6;5~"}, {{0x7700, C}, {0x7600, C}}},
      {"Shift+F12, Alt+F11", {"\x1b[24;2~\x1b[23;3~"}, {{0x8800, S}, {0x8B00, A}}},
      {"keypad / is the slash key", {"\x1bOo\x1b[57410u"}, {{0x352F, 0}, {0x352F, 0}}},
      {"Ctrl+J is no Enter", {"\n\x1b[106;5u"}, {{0x240A, C}, {0x240A, C}}},
      {"modifyOtherKeys: Ctrl+H, I, M, J, [",
       {"\x1b[27;5;104~\x1b[27;5;105~\x1b[27;5;109~\x1b[27;5;106~\x1b[27;5;91~"},
       {{0x2308, C}, {0x1709, C}, {0x320D, C}, {0x240A, C}, {0x1A1B, C}}},
      {"modifyOtherKeys: Ctrl+Enter, Ctrl+Tab, Alt+Backspace",
       {"\x1b[27;5;13~\x1b[27;5;9~\x1b[27;3;127~"},
       {{0x1C0A, C}, {0x9400, C}, {0x0E00, A}}},
      {"modifyOtherKeys: Shift+a as A, Ctrl+Shift+a", {"\x1b[27;2;65~\x1b[27;6;65~"}, {{0x1E41, S}, {0x1E01, S | C}}},
  });
}

// What a terminal sends as typed characters maps through the layout in use;
// kitty's base layout key names the physical key whatever the layout.
TEST(KeyDecode, PhysicalKeysOnEveryLayout) {
  // The flags are those the layout needs for the character: '1' takes Shift and '@' takes AltGr,
  // though the terminal sent just the character. AltGr keeps the character, 0x0B40, while Alt
  // proper clears it: Alt+a is 0x1000.
  Check(
      {
          {"'a' is the key labelled A: scan 16", {"a"}, {{0x1061, 0}}},
          {"'q' is scan 30", {"q"}, {{0x1E71, 0}}},
          {"capital", {"A"}, {{0x1041, S}}},
          {"digits need Shift", {"1"}, {{0x0231, S}}},
          {"é on the 2 key", {"é"}, {{0x0382, 0}}},
          {"AltGr's @ on the 0 key", {"@"}, {{0x0B40, A}}},
          {"Ctrl+A goes by the letter", {"\x01"}, {{0x1001, C}}},
          {"Alt+a goes by the key",
           {"\x1b"
            "a"},
           {{0x1000, A}}},
          {"m beside L", {"m"}, {{0x276D, 0}}},
          {"< on the 102nd key", {"<"}, {{0x563C, 0}}},
          {"kitty without the base key", {"\x1b[97u"}, {{0x1061, 0}}},
      },
      true, LAYOUT_FR);
  Check({{"z and y swap", {"zy"}, {{0x157A, 0}, {0x2C79, 0}}}, {"ü", {"ü"}, {{0x1A81, 0}}}}, true, LAYOUT_DE);
  Check({{"Latin-1 é on fr", {"\xe9"}, {{0x0382, 0}}}}, false, LAYOUT_FR);
  // A base key in the report settles the scan code without the layout, so the words must be equal
  // on all three. 97::113 is the character 'a' on the key where the US layout has q, scan code
  // 0x10. The report for 'e' has no base key and passes because these layouts have e in the same
  // place. Text, when sent, decides the character: 64 makes 0x0B40 on the 0 key, with no flag as
  // the report names no modifier.
  for (Layout l : {LAYOUT_US, LAYOUT_FR, LAYOUT_DE}) {
    Check(
        {
            {"kitty: A on AZERTY", {"\x1b[97::113u"}, {{0x1061, 0}}},
            {"kitty: Shift+A on AZERTY", {"\x1b[97:65:113;2u"}, {{0x1041, S}}},
            {"kitty: Ctrl+A on AZERTY", {"\x1b[97::113;5u"}, {{0x1001, C}}},
            {"kitty: Alt+A on AZERTY", {"\x1b[97::113;3u"}, {{0x1000, A}}},
            {"kitty: é on the 2 key", {"\x1b[233::50u"}, {{0x0382, 0}}},
            {"kitty: Shift+é gives 2", {"\x1b[233:50:50;2u"}, {{0x0332, S}}},
            {"kitty: Z on QWERTZ", {"\x1b[122::121u"}, {{0x157A, 0}}},
            {"kitty: same key on both layouts", {"\x1b[101u"}, {{0x1265, 0}}},
            {"kitty: AltGr's @ on the 0 key, by its text", {"\x1b[224::48;;64u"}, {{0x0B40, 0}}},
            {"kitty: text with Shift", {"\x1b[97:65:113;2;65u"}, {{0x1041, S}}},
            {"kitty: no code page 437 glyph for the text", {"\x1b[101;;8364u"}, {}},
        },
        true, l);
  }
}

// The counterpart of KeysOf for modifier events. It doesn't tick the clock, so the bytes must hold
// whole sequences.
std::vector<uint8_t> ModifierStates(const std::string &bytes) {
  KeyDecoder d;
  d.Feed(bytes.c_str(), 0);
  std::vector<uint8_t> out;
  InputEvent e;
  while (d.Next(&e))
    if (e.kind == InputEvent::Modifiers)
      out.push_back(e.mods);
  return out;
}

TEST(KeyDecode, KittyModifierKeysGiveTheShiftState) {
  // One entry per change, not per report. The two Ctrl keys share a bit, so with both down letting
  // go of one changes nothing; the Shift keys have a bit each, and the same steps give three
  // states. The decoder therefore has to remember which keys are down, not just the bits. An
  // ordinary key's modifier field corrects a stale state: 'a' with field 1 says that nothing is
  // held, which makes up for the lost Ctrl release.
  const Cases<std::string, std::vector<uint8_t>> cases = {
      {"right Ctrl press and release", "\x1b[57448;5:1u\x1b[57448;1:3u", {C, 0}},
      {"right Shift press, field without it", "\x1b[57447;1:1u", {KB_RSHIFT}},
      {"right Shift press, field with it", "\x1b[57447;2:1u", {KB_RSHIFT}},
      {"left Shift", "\x1b[57441;2:1u\x1b[57441;1:3u", {S, 0}},
      {"Alt and AltGr", "\x1b[57443;3:1u\x1b[57453;3:1u\x1b[57443;3:3u\x1b[57453;1:3u", {A, 0}},
      {"both Ctrls: one released, still held", "\x1b[57442;5u\x1b[57448;5u\x1b[57442;5:3u", {C}},
      {"both Shifts", "\x1b[57441;2u\x1b[57447;2u\x1b[57441;2:3u", {S, S | KB_RSHIFT, KB_RSHIFT}},
      {"a lost release heals on the next key", "\x1b[57448;5:1u\x1b[97;1:1u", {C, 0}},
      {"repeat changes nothing", "\x1b[57448;5:1u\x1b[57448;5:2u", {C}},
  };
  cases.Run(ModifierStates);
  KeyDecoder d;
  d.Feed("\x1b[57447;1:1u", 0);
  EXPECT_EQ(d.HeldModifiers(), KB_RSHIFT);
  // The field still says Shift, but the event type says release, and the release counts.
  d.Feed("\x1b[57447;2:3u", 0);
  EXPECT_EQ(d.HeldModifiers(), 0);
}

struct MouseState {
  uint8_t buttons;
  int x, y;
  bool operator==(const MouseState &o) const { return buttons == o.buttons && x == o.x && y == o.y; }
};

std::ostream &operator<<(std::ostream &os, const MouseState &m) {
  return os << "{" << int(m.buttons) << "," << m.x << "," << m.y << "}";
}

TEST(KeyDecode, MouseReports) {
  // On the wire 1 is the middle button and 2 the right one; the state has them as bits 4 and 2.
  // Held buttons add up, so right, then middle without a release, gives 2 and then 6. 32 added to
  // the button marks movement and 16 a modifier. X10 reports add 32 to their values: '"' and '**'
  // are button 2 at 10, 10, and '#' is 3, a release that names no button.
  const Cases<std::string, std::vector<MouseState>> cases = {
      {"SGR left press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", {{1, 10, 5}, {0, 10, 5}}},
      {"SGR right, middle", "\x1b[<2;1;2M\x1b[<1;3;4M", {{2, 1, 2}, {6, 3, 4}}},
      {"SGR drag keeps the button", "\x1b[<0;1;1M\x1b[<32;7;8M", {{1, 1, 1}, {1, 7, 8}}},
      {"SGR with modifiers", "\x1b[<16;200;100M", {{1, 200, 100}}},
      {"SGR wheel is no button", "\x1b[<65;1;1M", {}},
      // xfce4-terminal keeps the middle button's press to itself and
      // reports its release alone: still a click.
      {"SGR release never pressed", "\x1b[<1;41;12m", {{4, 41, 12}, {0, 41, 12}}},
      {"X10 press and release", "\x1b[M !!\x1b[M#\"#", {{1, 1, 1}, {0, 2, 3}}},
      {"X10 right button", "\x1b[M\"**", {{2, 10, 10}}},
  };
  cases.Run([](const std::string &bytes) {
    KeyDecoder d;
    d.Feed(bytes.c_str(), 0);
    std::vector<MouseState> got;
    InputEvent e;
    while (d.Next(&e)) {
      EXPECT_NE(e.kind, InputEvent::Key) << ::testing::PrintToString(bytes);
      if (e.kind == InputEvent::Mouse)
        got.push_back({e.buttons, e.x, e.y});
    }
    return got;
  });
}

// kitty, told to report base-layout keys, leaves the base key out where it
// is the key's own character: the key is then where the US layout has that
// character, whatever layout the characters are said to come from; the ISO
// key left of Z (base '<') is scan 86.
TEST(KeyDecode, KittyBaseKeysByPosition) {
  // No key at all comes out as {0, 0}.
  const Cases<std::string, Key> cases = {
      {"A under X's us", "\x1b[97u", {0x1E61, 0}},
      {"Z under X's us", "\x1b[122u", {0x2C7A, 0}},
      {"M under X's us", "\x1b[109u", {0x326D, 0}},
      {"Shift+1 under X's us", "\x1b[49:33;2u", {0x0221, S}},
      {"the ISO key under X's de: <", "\x1b[60u", {0x563C, 0}},
      {"Shift+ISO key under X's de: >", "\x1b[60:62;2u", {0x563E, S}},
      {"the ISO key under X's gb: \\ on base <", "\x1b[92::60u", {0x565C, 0}},
      {"A on AZERTY: base q told", "\x1b[97::113u", {0x1061, 0}},
  };
  for (Layout l : {LAYOUT_US, LAYOUT_FR, LAYOUT_DE}) {
    SCOPED_TRACE(LayoutName(l));
    cases.Run([l](const std::string &bytes) {
      KeyDecoder d(25, true, l);
      // This changes what a missing base key means. 97 alone gives 0x1E61 even with l at
      // LAYOUT_FR, where PhysicalKeysOnEveryLayout, without this call, expects 0x1061.
      d.BaseKeysTold(true);
      d.Feed(bytes.c_str(), 0);
      InputEvent e;
      return d.Next(&e) ? Key{e.key.word, e.key.shift} : Key{0, 0};
    });
  }
}

// After a key closed the capture: its repeats, and keys pressed while the
// Ctrl (or Alt, or right Shift) it left held is still down, give nothing
// until let go; Ctrl and then c is no interrupt.  Left Shift is not held back.
TEST(KeyDecode, KeysHeldFromTheCaptureAreHeldBack) {
  // One decoder runs through the whole test, since what it has been told is down is the thing
  // under test. The steps build on each other and can't be reordered.
  KeyDecoder d;
  auto keys = [&](const char *bytes) {
    d.Feed(bytes, 0);
    return KeysOf(d);
  };
  keys("\x1b[57442;5u"); // Ctrl pressed: the capture binds it
  d.HoldBack();
  EXPECT_EQ(keys("\x1b[99;5u\x1b[99;5:3u"), std::vector<Key>{}) << "Ctrl+C while Ctrl is held";
  EXPECT_EQ(keys("\x1b[1;5B"), std::vector<Key>{}) << "Ctrl+Down while Ctrl is held";
  keys("\x1b[57442;1:3u"); // Ctrl let go
  EXPECT_EQ(keys("\x1b[99;5u"), (std::vector<Key>{{0x2E03, C}})) << "Ctrl again";
  // The releases clear the state of the step before, so x is the one key down when HoldBack is
  // called.
  keys("\x1b[99;5:3u\x1b[57442;1:3u\x1b[120u"); // x pressed: the capture binds it
  d.HoldBack();
  EXPECT_EQ(keys("\x1b[120;1:2u\x1b[120;1:2u"), std::vector<Key>{}) << "its repeats";
  EXPECT_EQ(keys("\x1b[120;1:3u\x1b[120u"), (std::vector<Key>{{0x2D78, 0}})) << "pressed again";
  keys("\x1b[120;1:3u\x1b[57441;2u"); // left Shift held through a flush
  d.HoldBack();
  EXPECT_EQ(keys("\x1b[97:65;2u"), (std::vector<Key>{{0x1E41, S}}));
}

TEST(KeyDecode, TerminalRepliesAreReported) {
  KeyDecoder d;
  d.Feed("\x1b[?1u\x1b[?62;22c", 0);
  InputEvent e;
  ASSERT_TRUE(d.Next(&e));
  EXPECT_EQ(e.kind, InputEvent::Reply);
  EXPECT_EQ(e.prefix, '?');
  EXPECT_EQ(e.final, 'u');
  EXPECT_EQ(e.param, 1);
  ASSERT_TRUE(d.Next(&e));
  EXPECT_EQ(e.final, 'c');
  EXPECT_EQ(e.param, 62);
  EXPECT_FALSE(d.Next(&e));
  // A cursor report from below row 1; from row 1 it reads as F3 with
  // modifiers, as xterm sends them.
  d.Feed("\x1b[2;3R\x1b[1;2R", 0);
  ASSERT_TRUE(d.Next(&e));
  EXPECT_EQ(e.kind, InputEvent::Reply);
  EXPECT_EQ(e.prefix, 0);
  EXPECT_EQ(e.final, 'R');
  EXPECT_EQ(e.param, 2);
  EXPECT_EQ(e.param2, 3);
  ASSERT_TRUE(d.Next(&e));
  EXPECT_EQ(e.kind, InputEvent::Key);
  EXPECT_EQ(e.key.word, 0x5600); // Shift+F3
  EXPECT_EQ(e.key.shift, KB_LSHIFT);
}

// Palette entries as xterm (ST, four hex digits), others (BEL, two digits)
// and a malformed answer tell them; nothing of them is a key.
TEST(KeyDecode, PaletteAnswersAreReported) {
  KeyDecoder d;
  // Five answers go in and three come out: the one for entry 15 has two colour parts instead of
  // three, and the one that starts with 10 is no palette entry. Colours are packed with a byte
  // each for red, green and blue, whatever the digits: a8a8 gives A8, e5 gives E5 and the single f
  // is scaled up to FF.
  d.Feed("\x1b]4;248;rgb:a8a8/a8a8/a8a8\x1b\\\x1b]4;7;rgb:e5/e5/e5\x07\x1b]4;15;rgb:ffff/ffff\x07"
         "\x1b]10;rgb:0000/0000/0000\x07\x1b]4;1;rgb:f/0/0\x07",
         0);
  const std::vector<std::pair<int, int>> want = {{248, 0xA8A8A8}, {7, 0xE5E5E5}, {1, 0xFF0000}};
  std::vector<std::pair<int, int>> got;
  InputEvent e;
  while (d.Next(&e)) {
    ASSERT_EQ(e.kind, InputEvent::Reply);
    EXPECT_EQ(e.prefix, ']');
    EXPECT_EQ(e.final, '4');
    got.emplace_back(e.param, e.param2);
  }
  EXPECT_EQ(got, want);
}

TEST(KeyDecode, LoneEscWaitsForTheDelay) {
  KeyDecoder d(25);
  InputEvent e;
  EXPECT_EQ(d.WaitMs(0), -1);
  d.Feed("\x1b", 100);
  EXPECT_EQ(d.WaitMs(100), 25);
  EXPECT_EQ(d.WaitMs(110), 15);
  // The limit is exact: 24 ms after the Esc are too few, 25 are enough.
  d.Tick(124);
  EXPECT_FALSE(d.Next(&e)) << "Esc given before its delay ran out";
  d.Tick(125);
  ASSERT_TRUE(d.Next(&e));
  EXPECT_EQ(e.key.word, key::Esc);
  EXPECT_EQ(d.WaitMs(125), -1);

  // The delay counts from the last byte, so a slow sequence still decodes.
  d.Feed("\x1b", 200);
  d.Tick(220);
  d.Feed("[", 220);
  // 20 ms after the '[' but 40 after the Esc. Counted from the Esc, the delay would have run out
  // here and given Alt+[ and then a typed B.
  d.Tick(240);
  d.Feed("B", 240);
  ASSERT_TRUE(d.Next(&e));
  EXPECT_EQ(e.key.word, key::Down);
  EXPECT_FALSE(d.Next(&e));

  // A complete key needs no wait.
  d.Feed("\x1b[A", 300);
  EXPECT_EQ(d.WaitMs(300), -1);
  ASSERT_TRUE(d.Next(&e));
  EXPECT_EQ(e.key.word, key::Up);
}

// A flush of the key buffer reaches into the decoder: the key its waiting
// bytes begin is dropped when it completes, and nothing of it leaks.
TEST(KeyDecode, DroppingTheUnfinishedKey) {
  KeyDecoder d(25);
  InputEvent e;
  d.Feed("y\x1b", 0);
  ASSERT_TRUE(d.Next(&e));
  EXPECT_EQ(e.key.word, 0x1579);
  d.DropUnfinished();
  d.Tick(30);
  EXPECT_FALSE(d.Next(&e)) << "the waiting Esc was dropped";

  d.Feed("\x1b[1;", 100);
  d.DropUnfinished();
  // The decoder must go on parsing up to the final byte 'B' before it forgets the sequence. Had it
  // thrown away just the bytes it held, "5B" would be read as typed keys.
  d.Feed("5B", 101);
  d.Feed("q", 102);
  ASSERT_TRUE(d.Next(&e));
  EXPECT_EQ(e.key.word, 0x1071) << "the cut sequence's tail is no text";
  EXPECT_FALSE(d.Next(&e));

  d.DropUnfinished(); // nothing waits: the next key stays
  d.Feed("\x1b", 200);
  d.Tick(230);
  ASSERT_TRUE(d.Next(&e));
  EXPECT_EQ(e.key.word, key::Esc);
}

TEST(KeyDecode, EscDelayFromTheEnvironment) {
  // The whole text has to be a number of 0 or more, otherwise 25 applies. A null pointer is what
  // getenv returns for a variable that is not set.
  const Cases<const char *, int> cases = {
      {"unset", nullptr, 25}, {"a number", "100", 100}, {"none", "0", 0},
      {"negative", "-5", 25}, {"no number", "abc", 25}, {"a number with a tail", "10x", 25},
      {"empty", "", 25},
  };
  cases.Run(EscDelayFrom);
}

// Whatever arrives, the decoder never holds more than its buffer, and once
// the garbage is over a plain key comes through as itself.
TEST(KeyDecode, GarbageNeverJamsTheDecoder) {
  // A fixed seed feeds the same bytes in each run, so a failing round can be repeated.
  std::mt19937 rng(7);
  const char alphabet[] = "\x1b[O;:0123456789<?M~uAPa$^\x07\\\xc3\xa9\x80 ";
  for (int round = 0; round < 200; round++) {
    KeyDecoder d;
    int64_t t = 0;
    for (int chunk = 0; chunk < 20; chunk++) {
      std::string s;
      int len = static_cast<int>(rng() % 40);
      // About three bytes in four come from the alphabet, where the -1 leaves out the literal's
      // closing NUL. The rest are arbitrary and may be NUL, so Feed below is given the size.
      for (int i = 0; i < len; i++)
        s += rng() % 4 ? alphabet[rng() % (sizeof alphabet - 1)] : static_cast<char>(rng());
      d.Feed(reinterpret_cast<const uint8_t *>(s.data()), s.size(), t);
      t += rng() % 40;
      d.Tick(t);
    }
    // A second of silence ends whatever the last chunk left open, and the loop below empties the
    // queue, so that the z is the next event.
    d.Tick(t + 1000);
    InputEvent e;
    while (d.Next(&e)) {
    }
    d.Feed("z", t + 2000);
    d.Tick(t + 3000);
    ASSERT_TRUE(d.Next(&e)) << "round " << round;
    EXPECT_EQ(e.key.word, 0x2C7A) << "round " << round;
  }
  // One sequence longer than the buffer is dropped whole.
  KeyDecoder d;
  // The final byte arrives in a later Feed. Neither the digits nor the '~' that ends them may come
  // out as text: the first event has to be the q.
  std::string big = "\x1b[" + std::string(1000, '1');
  d.Feed(big.c_str(), 0);
  d.Feed("~q", 0);
  InputEvent e;
  ASSERT_TRUE(d.Next(&e));
  EXPECT_EQ(e.key.word, 0x1071);
}

} // namespace
