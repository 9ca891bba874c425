// What the emulated modem dials: the address book, the addresses typed, the
// digits-only form, and a modem game's launch with them.
#include <string>
#include <vector>

#include "dialogs/modem.h"
#include "kit/cases.h"
#include "kit/harness.h"

#include "state/dialbook.h"
#include "state/launch.h"

namespace {

class Dialling : public Scenario {
protected:
  void TearDown() override {
    unsetenv("GORX_MODEM_PORT");
    Scenario::TearDown();
  }
};

struct DialCase {
  const char *number;
  const char *answerport; // GORX_MODEM_PORT, nullptr for none
  const char *want;
};

// A book as a player writes it: numbers as on paper, blanks between, a line
// that is no entry, one with no valid address, CR LF ends.
const char kBook[] = "555-0142      10.0.0.1:2323\r\n"
                     "(555) 010-7731\tgorx.example.org:4000\r\n"
                     "just words\r\n"
                     "555 0199 not/an:address\r\n"
                     "555 0199 10.0.0.9\r\n"
                     "*70,5550100# 192.168.100.200:23456\r\n"
                     "1234 010.001.000.077:0080\r\n";

TEST_F(Dialling, DialStrings) {
  WriteFile("modem.adr", kBook); // found whatever its case
  const DialCase cases[] = {
      // Numbers of the book, however they are written.
      {"5550142", nullptr, "10.0.0.1:2323"},
      {"555-0142", "4000", "10.0.0.1:2323"},
      {"5550107731", nullptr, "gorx.example.org:4000"},
      {"*70,5550100#", nullptr, "192.168.100.200:23456"},
      {"5550199", nullptr, "10.0.0.9"},
      {"5550199", "2323", "10.0.0.9:2323"},
      {"1234", nullptr, "10.1.0.77:80"},
      // Plain numbers the book lacks go as they are.
      {"5550143", "2323", "5550143"},
      {"555 0101", nullptr, "555 0101"},
      {"12345678901", nullptr, "12345678901"},
      {"", "2323", ""},
      // Typed addresses: decimal parts, the answering port where none.
      {"10.0.0.1", "2323", "10.0.0.1:2323"},
      {"10.0.0.1", nullptr, "10.0.0.1"},
      {"10.0.0.1", "0", "10.0.0.1"},
      {"10.0.0.1:23", "2323", "10.0.0.1:23"},
      {"10.0.0.010", nullptr, "10.0.0.10"},
      {"127.1:2323", nullptr, "127.0.0.1:2323"},
      {"10.65535:99", nullptr, "10.0.255.255:99"},
      {"gorx2:2323", nullptr, "gorx2:2323"},
      {"gorx2", "4000", "gorx2:4000"},
      {"my-pc.lan", nullptr, "my-pc.lan"},
      // Digits alone: four parts of three, then the port.
      {"127000000001", "2323", "127.0.0.1:2323"},
      {"010000000001", nullptr, "10.0.0.1"},
      {"192168001010999", nullptr, "192.168.1.10:999"},
      {"256000000001", nullptr, "256000000001"},
      {"127000000001000", nullptr, "127000000001000"},
      // No address: as typed.
      {"10.0.0.256", "2323", "10.0.0.256"},
      {"1.2.3.4.5", nullptr, "1.2.3.4.5"},
      {"10.0.0.1:", nullptr, "10.0.0.1:"},
      {"10.0.0.1:0", nullptr, "10.0.0.1:0"},
      {"host:70000", nullptr, "host:70000"},
      {":2323", nullptr, ":2323"},
      {"a b", "2323", "a b"},
      {"gorx_2", "2323", "gorx_2"},
      {"%PATH%", "2323", "%PATH%"},
  };
  for (const DialCase &c : cases) {
    SCOPED_TRACE(std::string(c.number) + " with GORX_MODEM_PORT " + (c.answerport ? c.answerport : "unset"));
    EXPECT_EQ(DialString(c.number, c.answerport), c.want);
  }
}

TEST_F(Dialling, BookLinesOfEveryShape) {
  const std::string longline = "5550142 " + std::string(200, 'a') + ".org\r\n";
  // The book; what 5550142 dials with it (itself where the book has no
  // address for it).
  const Cases<std::string, std::string> cases = {
      {"no book", "", "5550142"},
      {"the first of two entries", "5550142 10.0.0.1\n5550142 10.0.0.2\n", "10.0.0.1"},
      {"LF ends, no end on the last line", "1 10.0.0.7\n5550142 10.0.0.8", "10.0.0.8"},
      {"blanks around", "   555-0142   10.0.0.3   \r\n", "10.0.0.3"},
      {"a line too long is dropped, not read as two", longline + "5550142 10.0.0.4\r\n", "10.0.0.4"},
      {"an address too long for the modem", "5550142 " + std::string(97, 'a') + ".org\r\n", "5550142"},
      {"a number alone", "5550142\r\n", "5550142"},
      {"Ctrl-Z at the end", "5550142 10.0.0.5\x1A", "10.0.0.5"},
  };
  cases.Run([this](const std::string &book) {
    std::filesystem::remove("MODEM.ADR");
    if (!book.empty())
      WriteFile("MODEM.ADR", book);
    return DialString("5550142", nullptr);
  });
}

// For an emulator with a phone book of its own: the number it is to dial
// and the book, each number by its dialable characters (the emulator
// matches what is dialled as it is, and takes no blank, dash or bracket in
// its book), each address as the driver would be handed it.
struct BookWant {
  std::string number, book;
  bool operator==(const BookWant &) const = default;
};
void PrintTo(const BookWant &w, std::ostream *os) { *os << "\"" << w.number << "\" book:\n" << w.book; }

TEST_F(Dialling, TheEmulatorsPhoneBook) {
  const std::string book = "5550142 10.0.0.1:2323\n"
                           "5550107731 gorx.example.org:4000\n"
                           "5550199 10.0.0.9:2323\n"
                           "*70,5550100# 192.168.100.200:23456\n"
                           "1234 10.1.0.77:80\n";
  // The number typed or picked, with GORX_MODEM_PORT 2323.
  const Cases<const char *, BookWant> cases = {
      {"a number as on paper", "555-0142", {"5550142", book}},
      {"the same, plain", "5550142", {"5550142", book}},
      {"brackets and blanks", "(555) 010-7731", {"5550107731", book}},
      {"the dialling marks kept", "*70,5550100#", {"*70,5550100#", book}},
      {"a number the book lacks: nothing", "5550143", {"", ""}},
      {"an address: nothing", "10.0.0.1", {"", ""}},
      {"twelve digits: nothing", "127000000001", {"", ""}},
      {"empty", "", {"", ""}},
  };
  WriteFile("MODEM.ADR", kBook);
  cases.Run([](const char *number) {
    const dosdial_t d = BookDial(number, "2323");
    return BookWant{d.number, d.book};
  });
  std::filesystem::remove("MODEM.ADR");
  EXPECT_EQ(BookDial("5550142", nullptr).book, "") << "no book, no phone book";
}

// The modem game's plan: the address for dosbox 0.74 in the driver's
// arguments, and for an engine with a phone book the number in its place.
TEST_F(Dialling, TheLaunchPlanCarriesTheNumberAndTheBook) {
  WriteFile("MODEM.ADR", "555-0142 10.0.0.1\r\n");
  serial_t game{.skillLevel = 1, .deathMatch = 0, .episode = 1, .comport = 2, .comtype = 2, .phonenum = "555-0142"};
  std::vector<std::string> keep = {"gorxsetup", "-cdrom"};
  std::vector<char *> argv = {keep[0].data(), keep[1].data(), nullptr};
  settings_t env{};
  env.links.modemport = "2323";
  DMXINFO setup{};
  setup.m = setup.d = DMXCARD{M_NONE, -1, -1, -1, -1};
  const launchplan_t p = PlanComrig(setup, game, PC_MODEM, Warp(0), ReadCommandLine(2, argv.data()), env);
  EXPECT_EQ(p.argv, (std::vector<std::string>{"comrig.exe ", "-cdrom", "-skill", "2", "-com2", "-dial",
                                               "10.0.0.1:2323", "-cdrom"}));
  EXPECT_EQ(p.dial.arg, 6);
  EXPECT_EQ(p.dial.number, "5550142");
  EXPECT_EQ(p.dial.book, "5550142 10.0.0.1:2323\n");
  game.comtype = 1;
  EXPECT_EQ(PlanComrig(setup, game, PC_MODEM, Warp(0), ReadCommandLine(2, argv.data()), env).dial.arg, 0)
      << "answering dials nothing";
}

// Every line of the sample book is an entry, for a number of the sample
// phone list.
TEST_F(Dialling, DemoBookCallsNumbersOfTheDemoList) {
  const std::string demo = std::string(PUP_SOURCE_DIR) + "/../../demo/";
  WriteFile("MODEM.ADR", ReadFile(demo + "MODEM.ADR"));
  const std::string list = ReadFile(demo + "MODEM.NUM");
  std::istringstream book(ReadFile("MODEM.ADR"));
  int entries = 0;
  for (std::string entry; std::getline(book, entry); entries++) {
    const std::string number = entry.substr(0, entry.find("  "));
    EXPECT_NE(list.find(number + "\r\n"), std::string::npos) << number;
    EXPECT_NE(DialString(number.c_str(), nullptr), number) << entry;
  }
  EXPECT_GE(entries, 2);
}

// The launch hands the driver what the modem is to dial, typed or picked;
// the field goes on showing the number.
TEST_F(Dialling, TheLaunchDialsTheAddress) {
  using namespace key;
  // The keys in the modem game; the driver's arguments.
  const Cases<Keys, std::vector<std::string>> cases = {
      {"typed, with the answering port",
       Downs(12) + Keys{Enter} + Typing("10.0.0.1") + Keys{Enter, F10},
       {"comrig.exe ", "-skill", "3", "-com1", "-dial", "10.0.0.1:2323"}},
      {"picked from the phone list, through the book",
       {F2, Enter, F10},
       {"comrig.exe ", "-skill", "3", "-com1", "-dial", "gorx.example.org:4000"}},
  };
  cases.Run([this](const Keys &keys) {
    Fresh();
    ResetProgram();
    Args({});
    SaveScreen();
    MakeProgram("comrig.exe");
    WriteFile("MODEM.NUM", "Bruno\r\n(555) 010-7731\r\n");
    WriteFile("MODEM.ADR", kBook);
    setenv("GORX_MODEM_PORT", "2323", 1);
    Press(keys);
    EXPECT_EQ(Call([&] { Started(ModemConfig()); }), End::Exec);
    return hl.execArgv;
  });
  EXPECT_STREQ(launched.serial.phonenum, "5550107731") << "the number stays the player's";
}

} // namespace
