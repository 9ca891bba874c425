// The modem files: the modem database and MODEM.CFG, the phone list, their
// scrolling lists and the demo game's samples.
#include <unistd.h>

#include "dialogs/modem.h"
#include "kit/dialog_fixture.h"
#include "kit/cases.h"
#include "state/modemfile.h"

namespace {

// Feeds small modem and phone files to the two parsers and the two list dialogs, then checks the
// global arrays, the screen, MODEM.CFG and the picked number. The parsers fill modems with
// numModems and phonelist with numInList, and sort by name; the dialogs read their file again on
// each call. Keys are queued before Call, which ends as Dry when they run out inside a dialog and
// as Returned when the dialog finishes. The arrays outlast a call, so some tests clear them first
// and others depend on what is left in them. After a Dry end, Again is needed before the next
// scenario, because the layer count and the page still belong to the open dialog.
class Modem : public DialogTest {
protected:
  // The base set-up comes first; the page is then filled so that cells a dialog leaves alone can
  // be told by their 77 attribute.
  void SetUp() override {
    DialogTest::SetUp();
    Blank();
  }

  // A page of blanks in the colours of the title's status row.
  static void Blank() { FillPage(' ', 0x77); }
  // Ends a scenario left waiting inside a dialog and starts afresh.
  void Again() {
    Fresh();
    Blank();
  }

  // Records "Modem 000", "Modem 001"... with init "ATZnn", hang-up "ATHnn" and
  // speed 1000 + n, so every row and speed tells which entry it shows.
  static std::string Records(int n) {
    // The three-digit names are already in byte order, so sorting leaves entry i at index i for up
    // to 1000 records.
    std::string s;
    for (int i = 0; i < n; i++) {
      char r[80];
      std::snprintf(r, sizeof r, "Modem %03d\r\nATZ%02d\r\nATH%02d\r\n%d\r\n\r\n", i, i, i, 1000 + i);
      s += r;
    }
    return s;
  }
  // The phone file's counterpart of Records: two lines and an empty one per entry, also in sorted
  // order.
  static std::string Entries(int n) {
    std::string s;
    for (int i = 0; i < n; i++) {
      char r[80];
      std::snprintf(r, sizeof r, "Player %03d\r\n555-01%02d\r\n\r\n", i, i);
      s += r;
    }
    return s;
  }
};

// Builds the name that Records or Entries gave entry i, for example "Modem 007" for 7 and the stem
// "Modem".
std::string Name(int i, const char *stem) {
  char s[32];
  std::snprintf(s, sizeof s, "%s %03d", stem, i);
  return s;
}

// ---- MODEM.STR -----------------------------------------------------------

struct ModemRec {
  // Copies of the fixed-size text fields, so that whole lists can be compared with ==.
  std::string name, init, hangup, baud;
  bool operator==(const ModemRec &) const = default;
};
// GoogleTest finds this by argument-dependent lookup; going through a vector of strings prints the
// fields quoted, with control characters escaped.
void PrintTo(const ModemRec &m, std::ostream *os) {
  *os << ::testing::PrintToString(std::vector<std::string>{m.name, m.init, m.hangup, m.baud});
}

TEST_F(Modem, ReadsModemStr) {
  const std::string longname(70, 'A');
  // Names within a case are in byte order, so the parser's sort does not disturb the expected
  // lists. The over-long case shows the field limits: 70 letters are cut to 63, and the nine
  // digits of the speed to seven, 1152000.
  const Cases<std::string, std::vector<ModemRec>> cases = {
      {"CR LF, records apart",
       "A\r\nATZ\r\nATH0\r\n9600\r\n\r\nB\r\nAT&F\r\nATH\r\n14400\r\n",
       {{"A", "ATZ", "ATH0", "9600"}, {"B", "AT&F", "ATH", "14400"}}},
      {"LF, no line end at the end",
       "A\nATZ\nATH0\n9600\n\nB\nAT&F\nATH\n14400",
       {{"A", "ATZ", "ATH0", "9600"}, {"B", "AT&F", "ATH", "14400"}}},
      {"trailing empty lines", "A\nATZ\nATH0\n9600\n\n\n\r\n\n", {{"A", "ATZ", "ATH0", "9600"}}},
      {"no empty line between records",
       "A\nATZ\nATH0\n9600\nB\nAT&F\nATH\n14400\n",
       {{"A", "ATZ", "ATH0", "9600"}, {"B", "AT&F", "ATH", "14400"}}},
      {"blanks: the first line keeps its own, others lose the leading ones",
       " A \n  ATZ \n\tATH0\n 9600  \n\n  B\nx\ny\nz\n",
       {{" A ", "ATZ ", "ATH0", "9600  "}, {"B", "x", "y", "z"}}},
      {"an empty or blank line inside a record moves the rest up",
       "A\n\nATZ\n   \nATH0\n9600\n",
       {{"A", "ATZ", "ATH0", "9600"}}},
      {"a first line that is empty gives an empty name and ends the reading",
       "\nA\nATZ\nATH0\n9600\n\nB\nx\ny\nz\n",
       {{"", "A", "ATZ", "ATH0"}}},
      {"an empty file gives one empty entry", "", {{"", "", "", ""}}},
      {"over-long lines are cut and their tails dropped",
       longname + "\nATZ\nATH0\n115200000\n\nB\nx\ny\nz\n",
       {{std::string(63, 'A'), "ATZ", "ATH0", "1152000"}, {"B", "x", "y", "z"}}},
      {"a lone CR ends a line",
       "A\rATZ\rATH0\r9600\r\rB\rx\ry\rz\r",
       {{"A", "ATZ", "ATH0", "9600"}, {"B", "x", "y", "z"}}},
      {"reading stops at Ctrl-Z", "A\nATZ\nATH0\n9600\n\x1A\nB\nx\ny\nz\n", {{"A", "ATZ", "ATH0", "9600"}}},
  };
  cases.Run([&](const std::string &file) {
    // A record cut short keeps older text in its slot, so without this a case could show fields
    // from the one before it.
    std::memset(modems, 0, sizeof modems);
    WriteFile("MODEM.STR", file);
    int read = 0;
    EXPECT_EQ(Call([&] { read = ParseMOGORX(); }), End::Returned) << ::testing::PrintToString(file);
    EXPECT_EQ(read, 1) << ::testing::PrintToString(file);
    std::vector<ModemRec> got;
    for (int i = 0; i < numModems; i++)
      got.push_back({modems[i].name, modems[i].init, modems[i].hangup, modems[i].baud});
    return got;
  });
}

TEST_F(Modem, ARecordCutShortKeepsWhatAnEarlierReadingLeft) {
  WriteFile("MODEM.STR", "A\nATZ\nATH0\n9600\n\nB\nAT&F\nATH\n14400\n");
  ASSERT_EQ(Call([] { ParseMOGORX(); }), End::Returned);
  // The second record stops after its init line. B and C both sort into slot 1, so the missing
  // hang-up and speed show the values B left there.
  WriteFile("MODEM.STR", "A\nATZ\nATH0\n9600\n\nC\nAT&C");
  ASSERT_EQ(Call([] { ParseMOGORX(); }), End::Returned);
  ASSERT_EQ(numModems, 2);
  EXPECT_STREQ(modems[1].name, "C");
  EXPECT_STREQ(modems[1].init, "AT&C");
  EXPECT_STREQ(modems[1].hangup, "ATH");
  EXPECT_STREQ(modems[1].baud, "14400");
}

TEST_F(Modem, KeepsTheFirst200Records) {
  // Five records more than the table holds; numbers 200 to 204 must be dropped without touching
  // the ones before them.
  WriteFile("MODEM.STR", Records(205));
  ASSERT_EQ(Call([] { ParseMOGORX(); }), End::Returned);
  ASSERT_EQ(numModems, 200);
  EXPECT_STREQ(modems[0].name, "Modem 000");
  EXPECT_STREQ(modems[199].name, "Modem 199");
  EXPECT_STREQ(modems[199].baud, "1199");
}

TEST_F(Modem, SortsByteWiseAndEqualNamesByTheExchanges) {
  WriteFile("MODEM.STR", "Zeta\n1\n1\n1\n\nalpha\n2\n2\n2\n\nBeta\n3\n3\n3\n\nAb\n4\n4\n4\n\nA\n5\n5\n5\n");
  ASSERT_EQ(Call([] { ParseMOGORX(); }), End::Returned);
  // Capitals come before small letters in byte order, so Zeta precedes alpha, and a name precedes
  // a longer one that begins with it.
  const char *order[] = {"A", "Ab", "Beta", "Zeta", "alpha"};
  for (int i = 0; i < 5; i++)
    EXPECT_STREQ(modems[i].name, order[i]);
  EXPECT_STREQ(modems[0].init, "5");

  // The first exchange carries b1 behind b2, and no later one puts it back.
  WriteFile("MODEM.STR", "b\n1\n1\n1\n\nb\n2\n2\n2\n\na\n3\n3\n3\n");
  ASSERT_EQ(Call([] { ParseMOGORX(); }), End::Returned);
  // The order goes from b1 b2 a3 to a3 b2 b1 by exchanging the first and last records. A stable
  // sort would give a3 b1 b2 and fail here.
  EXPECT_STREQ(modems[0].init, "3");
  EXPECT_STREQ(modems[1].init, "2");
  EXPECT_STREQ(modems[2].init, "1");
}

TEST_F(Modem, NoModemStrSaysSoWaitsAndShowsNoList) {
  WriteFile("MODEM.CFG", "old");
  // A made-up count, to show that a failed open leaves the earlier list's count alone.
  numModems = 3;
  hl.Key(key::Down); // any key, extended ones included, is taken whole
  EXPECT_EQ(Call([] { ChooseModem(); }), End::Returned);
  EXPECT_EQ(Text(24, 1), "There's no MODEM.STR file!  Press a key.");
  EXPECT_EQ(Headless::Attrs(24, 1, 1), "70");
  // The message is 40 characters long and fills columns 1 to 40, so the blanks start right behind
  // it.
  EXPECT_EQ(Headless::Row(24, 41, 22), std::string(22, ' '));
  EXPECT_EQ(hl.beeps, 1);
  EXPECT_EQ(numModems, 3);
  // No window was opened: the dialog gives up before drawing its list.
  EXPECT_EQ(layer, 0);
  EXPECT_TRUE(hl.ScriptDone());
  EXPECT_EQ(kbhit(), 0) << "no half of the key is left for the next read";
  EXPECT_EQ(ReadFile("MODEM.CFG"), "old");
}

// ---- MODEM.NUM -----------------------------------------------------------

struct Phone {
  std::string name, number;
  bool operator==(const Phone &) const = default;
};
void PrintTo(const Phone &p, std::ostream *os) {
  *os << ::testing::PrintToString(std::vector<std::string>{p.name, p.number});
}

TEST_F(Modem, ReadsModemNum) {
  // Limits here are 31 characters for a name and 15 for a number. Unlike a modem file, an empty
  // phone file gives no entry at all, and so does one whose first line is empty.
  const Cases<std::string, std::vector<Phone>> cases = {
      {"CR LF", "Bob\r\n555-0100\r\n\r\nCarol\r\n555-0101\r\n", {{"Bob", "555-0100"}, {"Carol", "555-0101"}}},
      {"LF, no line end at the end", "Bob\n555-0100\n\nCarol\n555-0101", {{"Bob", "555-0100"}, {"Carol", "555-0101"}}},
      {"trailing empty lines", "Bob\n555-0100\n\n\n\n", {{"Bob", "555-0100"}}},
      {"blanks at starts and ends",
       " Bob \n   (555) 0100 \n\n  Carol\n\t1\n",
       {{" Bob ", "(555) 0100 "}, {"Carol", "1"}}},
      {"an empty file is an empty list", "", {}},
      {"a first line that is empty is an empty list", "\nBob\n555-0100\n", {}},
      {"a file that ends on a name line lists it", "Bob\n555-0100\n\nCarol\n", {{"Bob", "555-0100"}, {"Carol", ""}}},
      {"over-long lines are cut and their tails dropped",
       std::string(40, 'A') + "\n1234567890123456789\n\nZed\n7\n",
       {{std::string(31, 'A'), "123456789012345"}, {"Zed", "7"}}},
  };
  cases.Run([&](const std::string &file) {
    // Clears the entries of the case before, so that each expected list rests on its own file.
    std::memset(phonelist, 0, sizeof phonelist);
    WriteFile("MODEM.NUM", file);
    int read = 0;
    EXPECT_EQ(Call([&] { read = ParseMOGORXList(); }), End::Returned) << ::testing::PrintToString(file);
    EXPECT_EQ(read, 1) << ::testing::PrintToString(file);
    std::vector<Phone> got;
    for (int i = 0; i < numInList; i++)
      got.push_back({phonelist[i].name, phonelist[i].number});
    return got;
  });
}

TEST_F(Modem, AnEntryWithoutItsNumberLineHasNoNumberFromAnEarlierReading) {
  WriteFile("MODEM.NUM", "Bob\n555-0100\n\nCarol\n555-0101\n");
  ASSERT_EQ(Call([] { ParseMOGORXList(); }), End::Returned);
  // The same set-up as for the cut modem record but with the opposite result: Carol's old number
  // in slot 1 must be emptied, or a pick would dial a number the file no longer has.
  WriteFile("MODEM.NUM", "Bob\n555-0100\n\nCarol\n");
  ASSERT_EQ(Call([] { ParseMOGORXList(); }), End::Returned);
  ASSERT_EQ(numInList, 2);
  EXPECT_STREQ(phonelist[1].name, "Carol");
  EXPECT_STREQ(phonelist[1].number, "");
}

TEST_F(Modem, PhoneListKeepsTheFirst40AndSortsLikeTheModems) {
  WriteFile("MODEM.NUM", Entries(45));
  ASSERT_EQ(Call([] { ParseMOGORXList(); }), End::Returned);
  EXPECT_EQ(numInList, 40);
  EXPECT_STREQ(phonelist[39].name, "Player 039");

  // The capital B sorts first; exchanging it with the first bob leaves the two equal names in
  // reverse file order, as in the modem list.
  WriteFile("MODEM.NUM", "bob\n1\n\nbob\n2\n\nBob\n3\n");
  ASSERT_EQ(Call([] { ParseMOGORXList(); }), End::Returned);
  ASSERT_EQ(numInList, 3);
  const char *order[][2] = {{"Bob", "3"}, {"bob", "2"}, {"bob", "1"}};
  for (int i = 0; i < 3; i++) {
    EXPECT_STREQ(phonelist[i].name, order[i][0]);
    EXPECT_STREQ(phonelist[i].number, order[i][1]);
  }
}

// ---- the two scrolling lists ---------------------------------------------

struct ListDialog {
  const char *name;
  const char *file;
  // Writes a file of n entries whose names start with stem, so Name can tell what each row should
  // show.
  std::string (*make)(int);
  const char *stem;
  int col, width; // the cells of a list row
  int maxentries;
  std::function<void()> run;
};

// The expected position after the keys: blitY is the index of the entry on the top row and hliteY
// the bar's row within the window, both from 0. Their sum is the selected entry, so 1 and 5 mean
// entry 6.
struct ScrollCase {
  int entries;
  std::vector<uint16_t> keys;
  int blitY, hliteY;
};

TEST_F(Modem, ScrollingFollowsTheSameRulesInBothLists) {
  using namespace key;
  // Gives n copies of k followed by the keys in then; calls nest, so repeat(Down, 30, repeat(Up,
  // 4)) is 30 Downs and 4 Ups.
  auto repeat = [](uint16_t k, int n, std::vector<uint16_t> then = {}) {
    std::vector<uint16_t> v(static_cast<size_t>(n), k);
    v.insert(v.end(), then.begin(), then.end());
    return v;
  };
  // The window has ten rows, so 25 entries scroll to a top of at most 15. A page moves the top by
  // 9 and keeps the bar's row: from 3 and 5, PgDn gives 12 and 5. A page that would pass an end
  // goes to the first or last entry instead: from 9 and 0 the top would be 18, so the result is 15
  // and 9.
  const ScrollCase cases[] = {
      // 3 entries: from the top, then from the last row.
      {3, {}, 0, 0},
      {3, {Up}, 0, 0},
      {3, {Down}, 0, 1},
      {3, {PgUp}, 0, 0},
      {3, {PgDn}, 0, 2},
      {3, repeat(Down, 5), 0, 2},
      {3, {Down, Down, Up}, 0, 1},
      {3, {Down, Down, PgUp}, 0, 0},
      {3, {Down, Down, PgDn}, 0, 2},
      // 7 entries: never scrolls.
      {7, repeat(Down, 3), 0, 3},
      {7, repeat(Down, 3, {Up}), 0, 2},
      {7, repeat(Down, 3, {PgUp}), 0, 0},
      {7, repeat(Down, 3, {PgDn}), 0, 6},
      {7, repeat(Down, 10), 0, 6},
      {7, repeat(Down, 6, {Up}), 0, 5},
      {7, {PgDn}, 0, 6},
      {7, {PgDn, PgUp}, 0, 0},
      // 10 entries: the window is the whole list.
      {10, repeat(Down, 12), 0, 9},
      {10, {PgDn}, 0, 9},
      {10, repeat(Down, 5), 0, 5},
      {10, repeat(Down, 5, {Up}), 0, 4},
      {10, repeat(Down, 5, {PgUp}), 0, 0},
      {10, repeat(Down, 5, {PgDn}), 0, 9},
      {10, {PgDn, Up}, 0, 8},
      {10, {PgDn, PgUp}, 0, 0},
      // 25 entries from the top: the bar rests on the sixth row while the list scrolls.
      {25, {Up}, 0, 0},
      {25, {PgUp}, 0, 0},
      {25, repeat(Down, 5), 0, 5},
      {25, repeat(Down, 6), 1, 5},
      {25, repeat(Down, 20), 15, 5},
      {25, repeat(Down, 21), 15, 6},
      {25, repeat(Down, 30), 15, 9},
      {25, {PgDn}, 9, 0},
      {25, {PgDn, PgDn}, 15, 9},
      // ... from the middle ...
      {25, repeat(Down, 8), 3, 5},
      {25, repeat(Down, 8, {Up}), 2, 5},
      {25, repeat(Down, 8, {Down}), 4, 5},
      {25, repeat(Down, 8, {PgUp}), 0, 0},
      {25, repeat(Down, 8, {PgDn}), 12, 5},
      {25, {Down, Down, PgDn, Up, Up, Up}, 6, 2},
      {25, {Down, Down, PgDn, Up, Up, Up, PgUp}, 0, 0},
      {25, {Down, Down, PgDn, Up, Up, Up, Down}, 6, 3},
      // ... and from the bottom, mirrored.
      {25, {PgDn, PgDn, Down}, 15, 9},
      {25, {PgDn, PgDn, PgDn}, 15, 9},
      {25, {PgDn, PgDn, Up}, 15, 8},
      {25, {PgDn, PgDn, PgUp}, 6, 9},
      {25, {PgDn, PgDn, PgUp, PgUp}, 0, 0},
      {25, repeat(Down, 30, repeat(Up, 4)), 15, 5},
      {25, repeat(Down, 30, repeat(Up, 5)), 14, 5},
      {25, repeat(Down, 30, repeat(Up, 19)), 0, 5},
      {25, repeat(Down, 30, repeat(Up, 20)), 0, 4},
      {25, repeat(Down, 30, repeat(Up, 30)), 0, 0},
      // Keys that are not the list's own do nothing.
      {25, {Down, Home, key::End, Left, Right, F1, 0x1E61, Space}, 0, 1},
  };
  // A modem row covers columns 26 to 52, and a phone row columns 16 to 63 with the name and the
  // number together.
  const ListDialog dialogs[] = {
      {"modem list", "MODEM.STR", Records, "Modem", 26, 27, 200, [] { ChooseModem(); }},
      {"phone list", "MODEM.NUM", Entries, "Player", 16, 48, 40, [] { ChooseOpponentInList(); }},
  };
  for (const ListDialog &d : dialogs) {
    for (const ScrollCase &c : cases) {
      std::string what = std::string(d.name) + ", " + std::to_string(c.entries) + " entries, " +
                         std::to_string(c.keys.size()) + " keys";
      WriteFile(d.file, d.make(c.entries));
      for (uint16_t k : c.keys)
        hl.Key(k);
      // Dry is required: none of these keys may close the list, and the screen must still show it
      // for the checks below.
      ASSERT_EQ(Call(d.run), End::Dry) << what;
      EXPECT_EQ(layer, 1) << what;
      // Rows that hold an entry: 3 for a list of three, 10 for 25 entries with the top at 15. Rows
      // below must be empty.
      const int shown = std::min(c.entries - c.blitY, 10);
      for (int k = 0; k < 10; k++) {
        const std::string want = k < shown ? Name(c.blitY + k, d.stem) : "";
        // 27 cells are the whole modem row but only part of the phone list's 32-cell name column,
        // so the number stays out of the comparison.
        EXPECT_EQ(Text(7 + k, d.col, 27), want) << what << ", row " << k;
        const uint8_t attr = k == c.hliteY ? 0x7F : 0x1B;
        // The full row width is compared, so a bar that is too short, or a second lit row, fails
        // as well.
        EXPECT_EQ(Headless::Attrs(7 + k, d.col, d.width),
                  [&] {
                    // Two hex digits and the terminating zero.
                    char hex[3];
                    std::snprintf(hex, sizeof hex, "%02X", attr);
                    std::string s;
                    for (int i = 0; i < d.width; i++)
                      s += hex;
                    return s;
                  }())
            << what << ", row " << k;
      }
      if (d.col == 26) { // the modem list shows the speed of the entry under the bar
        // The speed is 1000 plus the entry's index, so it also proves which entry is selected: 15
        // and 9 show 1024.
        EXPECT_EQ(Text(24, 69, 9), std::to_string(1000 + c.blitY + c.hliteY)) << what;
      }
      // The list was left open, so its layer and screen must go before the next case draws.
      Again();
    }
  }
}

// ---- the modem list on screen and MODEM.CFG --------------------------------

TEST_F(Modem, ModemListShowsNamesCutAtItsEdgeAndTheSpeedOnTheStatusRow) {
  // The first name is longer than the 27 cells of a row, and its five-digit speed is longer than
  // the 300 that replaces it after Down.
  WriteFile("MODEM.STR", "A modem whose name is far too long for the list\nATZ\nATH\n14400\n\n"
                         "B\nATZ\nATH\n300\n");
  hl.Key(key::Down);
  ASSERT_EQ(Call([] { ChooseModem(); }), End::Dry);
  EXPECT_NE(Text(5, 25, 29).find("Select modem"), std::string::npos);
  // Starts one cell left of the list and ends one cell right of it, so a name running over the
  // frame would show.
  EXPECT_EQ(Headless::Row(7, 25, 29), "│A modem whose name is far t│");
  EXPECT_EQ(Headless::Row(8, 26, 27), "B" + std::string(26, ' '));
  EXPECT_EQ(Headless::Attrs(7, 26, 1), "1B");
  EXPECT_EQ(Headless::Attrs(7, 53, 1), "1B") << "the frame keeps its colour";
  EXPECT_EQ(Headless::Row(24, 69, 9), "300      ") << "the two blanks take the longer speed's digits away";
  // "%s  ": the cells of the longer speed and its blanks are black on light
  // grey, the row's cells beyond them untouched.
  EXPECT_EQ(Headless::Attrs(24, 68, 10), "77707070707070707777");
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 25);
  Again();
  hl.Key(key::Esc);
  ASSERT_EQ(Call([] { ChooseModem(); }), End::Returned);
  EXPECT_EQ(layer, 0);
  EXPECT_EQ(Text(24), "") << "restoring the screen takes the status row back";
  EXPECT_FALSE(Exists("MODEM.CFG"));
}

TEST_F(Modem, EnterWritesTheEntryToModemCfgAndEnds) {
  WriteFile("MODEM.STR", "Zeta 9600\nAT&F&C1&D2\nATH0\n9600\n\nAlpha 2400\nATZ\n+++ATH\n2400\n");
  WriteFile("MODEM.CFG", "an older modem\r\n");
  // Sorting puts Alpha first, so Down selects Zeta although it comes first in the file.
  hl.Keys({key::Down, key::Enter});
  ASSERT_EQ(Call([] { ChooseModem(); }), End::Returned);
  // The name moves from first in MODEM.STR to last here, after init, hang-up and speed, and an
  // empty line ends the record. The older text must be gone completely.
  EXPECT_EQ(ReadFile("MODEM.CFG"), "AT&F&C1&D2\r\nATH0\r\n9600\r\nZeta 9600\r\n\r\n");
  EXPECT_EQ(layer, 0);

  // Each visit opens at the top again.
  hl.Key(key::Enter);
  ASSERT_EQ(Call([] { ChooseModem(); }), End::Returned);
  EXPECT_EQ(ReadFile("MODEM.CFG"), "ATZ\r\n+++ATH\r\n2400\r\nAlpha 2400\r\n\r\n");
}

TEST_F(Modem, ModemCfgThatCannotBeWrittenKeepsTheListOpen) {
  // Two ways to make the write fail: a link into a directory that does not exist, and a directory
  // that already has the file's name.
  struct Fixture {
    const char *name;
    std::function<void()> make;
  };
  const Fixture fixtures[] = {
      {"cannot be opened", [] { ASSERT_EQ(symlink("no/such/dir/MODEM.CFG", "MODEM.CFG"), 0); }},
      {"cannot replace a directory", [] { std::filesystem::create_directory("MODEM.CFG"); }},
  };
  for (const Fixture &f : fixtures) {
    // Removes what the previous fixture put there; for a link this deletes the link itself, not
    // its target.
    std::filesystem::remove_all("MODEM.CFG");
    f.make();
    WriteFile("MODEM.STR", Records(12));
    layer = 0;
    // With 12 entries PgDn goes to the last one, with the top at 2 and the bar on the tenth row,
    // and Down changes nothing. The keys end at the error message, which is still waiting.
    hl.Keys({key::PgDn, key::Down, key::Enter});
    ASSERT_EQ(Call([] { ChooseModem(); }), End::Dry) << f.name;
    EXPECT_EQ(Text(24, 1, 40), "Error writing to MODEM.CFG. Press a key.") << f.name;
    Again();

    // The extra Right answers the message and is used up by it. The list must then return with
    // entry 2 on top, the bar on row 7 + 9 = 16 and the speed 1011.
    hl.Keys({key::PgDn, key::Down, key::Enter, key::Right});
    ASSERT_EQ(Call([] { ChooseModem(); }), End::Dry) << f.name;
    EXPECT_EQ(Text(7, 26, 27), "Modem 002") << f.name << ": the same list";
    EXPECT_TRUE(IsLit(26, 16)) << f.name << ": the same selection";
    EXPECT_EQ(Text(24, 69, 9), "1011") << f.name;
    Again();

    // After a failed write the list still takes keys: Space answers the message and Esc leaves
    // without a file.
    hl.Keys({key::Enter, key::Space, key::Esc});
    ASSERT_EQ(Call([] { ChooseModem(); }), End::Returned) << f.name;
    EXPECT_EQ(layer, 0) << f.name;
    EXPECT_FALSE(std::filesystem::is_regular_file("MODEM.CFG")) << f.name;
  }
  // Nothing was left beside it.
  int files = 0;
  // rfind with position 0 matches only at the start of a name. The dot at the end of the prefix
  // keeps MODEM.CFG itself out of the count.
  for (const auto &e : std::filesystem::directory_iterator("."))
    files += e.path().filename().string().rfind("MODEM.CFG.", 0) == 0;
  EXPECT_EQ(files, 0);
}

// ---- the phone list ------------------------------------------------------

struct PickCase {
  const char *number;
  const char *picked;
};

TEST_F(Modem, PhonePickKeepsOnlyWhatCanBeDialled) {
  // Digits, commas, * and # are kept, and letters, blanks, brackets, dots and hyphens are dropped.
  // Thus "1-800-GORX-NOW" becomes 1800, and "ext. only" leaves nothing to dial.
  const PickCase cases[] = {
      {"(555) 010-4477", "5550104477"}, {"*70,555-0142#", "*70,5550142#"},
      {"1-800-GORX-NOW", "1800"},       {"ext. only", ""},
      {"9,,  555 0199 ", "9,,5550199"},
  };
  for (const PickCase &c : cases) {
    WriteFile("MODEM.NUM", std::string("Someone\n") + c.number + "\n");
    hl.Key(key::Enter);
    int got = -1;
    ASSERT_EQ(Call([&] { got = ChooseOpponentInList(); }), End::Returned) << c.number;
    EXPECT_STREQ(chosenPhoneNum, c.picked) << c.number;
    // The result is non-zero exactly when something is left to dial, so Enter on an entry without
    // digits counts as no pick.
    EXPECT_EQ(got != 0, *c.picked != 0) << c.number;
    EXPECT_EQ(layer, 0);
  }
}

TEST_F(Modem, PhoneListShowsEntriesAsStoredAndEscPicksNothing) {
  WriteFile("MODEM.NUM", "Zoe Martin  \n555-0188\n\nadam\n555 0100\n\nAdam\n(555) 0101\n");
  // An old pick, planted to show that opening the list empties it even before a key is accepted.
  std::strcpy(chosenPhoneNum, "123");
  hl.Key(key::Down);
  ASSERT_EQ(Call([] { ChooseOpponentInList(); }), End::Dry);
  EXPECT_NE(Text(5, 15, 50).find("Select who to call"), std::string::npos);
  // A row is 32 cells of name and 16 of number, each filled up with blanks. Brackets are shown
  // here although a pick drops them.
  EXPECT_EQ(Headless::Row(7, 16, 48), "Adam" + std::string(28, ' ') + "(555) 0101      ");
  EXPECT_EQ(Headless::Row(8, 16, 48), "Zoe Martin  " + std::string(20, ' ') + "555-0188        ");
  EXPECT_EQ(Headless::Row(9, 16, 32), "adam" + std::string(28, ' '));
  EXPECT_EQ(Text(10, 16, 48), "");
  EXPECT_EQ(Headless::AttrAt(16, 7), 0x1B);
  // Columns 16 and 63 are the first and last cells of the row, so the bar reaches both ends.
  EXPECT_TRUE(IsLit(16, 8) && Lit(63, 8));
  EXPECT_EQ(Headless::AttrAt(64, 8), 0x1B) << "the bar ends inside the frame";
  EXPECT_STREQ(chosenPhoneNum, "") << "emptied on opening";
  Again();

  hl.Keys({key::Down, key::Esc});
  // Starts as something other than 0, so the 0 checked below must come from the call.
  int got = -1;
  ASSERT_EQ(Call([&] { got = ChooseOpponentInList(); }), End::Returned);
  EXPECT_EQ(got, 0);
  EXPECT_STREQ(chosenPhoneNum, "");
  EXPECT_EQ(layer, 0);

  // Read afresh on every call.
  WriteFile("MODEM.NUM", "Bea\n555-0111\n");
  hl.Key(key::Enter);
  ASSERT_EQ(Call([&] { got = ChooseOpponentInList(); }), End::Returned);
  EXPECT_STREQ(chosenPhoneNum, "5550111");
  // Down from the three entries of the file before, so the old list was replaced and not added to.
  EXPECT_EQ(numInList, 1);
}

TEST_F(Modem, EmptyPhoneListOpensAndPicksNothing) {
  // A file with nothing in it and one whose first line is empty both read as no entries; Bob is
  // not reached in the second.
  for (const char *file : {"", "\n\nBob\n555-0100\n"}) {
    WriteFile("MODEM.NUM", file);
    // With no entries there is no last row to go to, and these keys must not move the bar off the
    // first row or above it.
    hl.Keys({key::PgDn, key::Down, key::PgUp});
    ASSERT_EQ(Call([] { ChooseOpponentInList(); }), End::Dry);
    EXPECT_EQ(numInList, 0);
    EXPECT_TRUE(IsLit(16, 7)) << "the bar stays on the first row";
    for (int row = 7; row < 17; row++)
      EXPECT_EQ(Text(row, 16, 48), "") << row;
    EXPECT_EQ(Headless::AttrAt(16, 6), 0x1B) << "nothing painted above the list";
    Again();

    // Enter on the empty list must close it like Esc does: result 0 and no number.
    hl.Keys({key::PgDn, key::Enter});
    int got = -1;
    ASSERT_EQ(Call([&] { got = ChooseOpponentInList(); }), End::Returned);
    EXPECT_EQ(got, 0);
    EXPECT_STREQ(chosenPhoneNum, "");
  }
}

TEST_F(Modem, NoModemNumSaysSoAndGivesNothing) {
  // Answers the message and must not be taken as a pick.
  hl.Key(key::Enter);
  int got = -1;
  ASSERT_EQ(Call([&] { got = ChooseOpponentInList(); }), End::Returned);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(Text(24, 1), "There's no MODEM.NUM file!  Press a key.");
  EXPECT_EQ(hl.beeps, 1);
  EXPECT_EQ(layer, 0);
  EXPECT_TRUE(hl.ScriptDone());
}

// ---- the sample files of the demo game directory --------------------------

TEST_F(Modem, DemoFilesReadAsCompleteRecords) {
  const std::string demo = std::string(PUP_SOURCE_DIR) + "/../../demo/";
  // Copied under the same names into the test's directory, where the parsers look for them.
  WriteFile("MODEM.STR", ReadFile(demo + "MODEM.STR"));
  WriteFile("MODEM.NUM", ReadFile(demo + "MODEM.NUM"));
  ASSERT_EQ(Call([] { ParseMOGORX(); }), End::Returned);
  // The window shows ten rows, so more than ten entries are needed before the list scrolls.
  EXPECT_GT(numModems, 10) << "enough to scroll";
  for (int i = 0; i < numModems; i++) {
    const modem_t &m = modems[i];
    EXPECT_TRUE(*m.name && *m.init && *m.hangup) << i;
    EXPECT_LE(std::strlen(m.name), 27u) << m.name << " fits the list";
    // Equal lengths mean that the speed holds nothing but digits; an empty speed passes too.
    EXPECT_EQ(std::strspn(m.baud, "0123456789"), std::strlen(m.baud)) << m.name << ": " << m.baud;
    EXPECT_EQ(std::strncmp(m.init, "AT", 2), 0) << m.name;
  }
  ASSERT_EQ(Call([] { ParseMOGORXList(); }), End::Returned);
  EXPECT_GT(numInList, 10);
  // Each number needs at least one digit, or picking the entry could leave nothing to dial.
  for (int i = 0; i < numInList; i++)
    EXPECT_NE(std::strpbrk(phonelist[i].number, "0123456789"), nullptr) << phonelist[i].name;
}

} // namespace
