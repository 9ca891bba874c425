// Every launch as a plan: the program, its argument vector, the PC it runs
// on and its links, made from the setup's state with no screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "kit/cases.h"
#include "state/launch.h"

namespace {

using Argv = std::vector<std::string>;

// What a case starts: the game (map 0 for a plain start), or a driver's.
struct Plan {
  // Make picks the planner by this value; net is read for GAME_IPX alone, serial for both
  // GAME_SERIAL and GAME_MODEM, so the cases leave the unused one as {}.
  game_t game;
  // In order: the map, no monsters, respawn, -altdeath. Map 0 means no warp, and the expected
  // vectors then hold none of the toggles even when they are set.
  warp_t warp;
  net_t net;
  serial_t serial;
  Argv args; // the utility's own arguments after its name
};

// A case as its failure shows it: the game and the user's arguments.
void PrintTo(const Plan &p, std::ostream *os) {
  *os << "game " << p.game << ", map " << p.warp.map << ", arguments " << ::testing::PrintToString(p.args);
}

struct Want {
  std::string program;
  Argv argv;
  bool ipx;
  // Entry 0 is COM1, so a game on COM2 is expected at index 1.
  std::array<comlink_t, 4> com;
  int16_t status;
  // Compares every member, so a changed argument order or a link on another port makes two values
  // unequal.
  bool operator==(const Want &) const = default;
};

// GoogleTest finds this through the argument's namespace, so it must stay in the same namespace as
// Want to be used in failure messages.
void PrintTo(const Want &w, std::ostream *os) {
  *os << w.program << " " << ::testing::PrintToString(w.argv) << (w.ipx ? ", IPX" : "") << ", COM";
  for (comlink_t c : w.com)
    *os << " " << int(c);
  *os << ", status " << w.status;
}

constexpr warp_t kPlain{0, 0, 0, 0};
// The skill goes out as it stands (3 gives "-skill 3"), and socket 0 gives no -port.
constexpr net_t kNet{.numberOfPlayers = 3, .skillLevel = 3, .deathMatch = 1, .networkSocket = 0, .episode = 1};
// Here the skill counts from zero, unlike in kNet: 2 becomes "-skill 3".
constexpr serial_t kSerial{.skillLevel = 2, .deathMatch = 0, .episode = 1, .comport = 2, .comtype = 0, .phonenum = ""};

// A copy of kSerial for the modem cases: comtype 2 dials the number, 1 waits for a call, 0 is
// connected already. The number and its ending zero must fit in phonenum.
serial_t Modem(int16_t comtype, const char *number) {
  serial_t s = kSerial;
  s.comtype = comtype;
  std::strcpy(s.phonenum, number);
  return s;
}

// The three links differ from each other, so a plan that swapped two of them would fail the checks
// in EveryLaunchVector.
const settings_t kSettings = [] {
  settings_t s{};
  s.links = {"10.0.0.2", "/dev/ttyS1", "2323"};
  return s;
}();

// Builds the command line as the program would receive it, its own name first, and hands it to the
// planner of the chosen game. gorx2 matters only to PlanGame.
launchplan_t Make(const Plan &p, bool gorx2 = true) {
  std::vector<std::string> store = {"gorxsetup"};
  store.insert(store.end(), p.args.begin(), p.args.end());
  // Static, so that pointers into the strings outlive this call; the next call replaces them, so a
  // plan should be checked before another is made.
  static std::vector<std::string> keep;
  static std::vector<char *> argv;
  keep = store;
  argv.clear();
  // The pointers are taken only once keep is filled, as a later change to it could move the
  // strings.
  for (std::string &a : keep)
    argv.push_back(a.data());
  // The closing null is what C promises after the last argument; the count passed below leaves it
  // out.
  argv.push_back(nullptr);
  const commandline_t line = ReadCommandLine(static_cast<int>(keep.size()), argv.data());
  DMXINFO setup{};
  // The same empty setup for every case, so plans differ only by the Plan and gorx2.
  setup.m = setup.d = DMXCARD{M_NONE, -1, -1, -1, -1};
  switch (p.game) {
  case GAME_IPX: return PlanNet(setup, p.net, p.warp, line, kSettings);
  case GAME_SERIAL: return PlanComrig(setup, p.serial, PC_CABLE, p.warp, line, kSettings);
  case GAME_MODEM: return PlanComrig(setup, p.serial, PC_MODEM, p.warp, line, kSettings);
  default: return PlanGame(setup, p.warp, line, kSettings, gorx2);
  }
}

// Short names that keep the port tables readable: {N, C, N, N} is a cable on COM2.
constexpr comlink_t N = COM_NOTHING, C = COM_CABLE, M = COM_MODEM;

TEST(LaunchPlan, EveryLaunchVector) {
  // Each row is a name, the Plan and the Want. A warp to 17 gives "17", "1" since 17 modulo 16 is
  // 1, while 9 stays "9", "9". With a user's -cdrom, a warp or network plan shows it twice: once
  // from the planner, once among the forwarded arguments. COMRIG's first argument ends in a blank,
  // its program name does not.
  const Cases<Plan, Want> cases = {
      // The game from the main menu: no option, not even -cdrom.
      {"game", {GAME_ALONE, kPlain, {}, {}, {}}, {"gorx2.exe", {"gorx2.exe"}, false, {N, N, N, N}, 1}},
      {"game with the user's arguments",
       {GAME_ALONE, kPlain, {}, {}, {"-cdrom", "-x", "y z"}},
       {"gorx2.exe", {"gorx2.exe", "-cdrom", "-x", "y z"}, false, {N, N, N, N}, 1}},
      // The level warp: the map twice, as chosen and modulo 16, then -cdrom.
      {"warp to 17 respawning, with -cdrom",
       {GAME_ALONE, {17, 0, 1, 1}, {}, {}, {"-cdrom"}},
       {"gorx2.exe", {"gorx2.exe", "-respawn", "-warp", "17", "1", "-cdrom", "-cdrom"}, false, {N, N, N, N}, 1}},
      {"warp to 9 with both toggles",
       {GAME_ALONE, {9, 1, 1, 0}, {}, {}, {}},
       {"gorx2.exe", {"gorx2.exe", "-nomonsters", "-respawn", "-warp", "9", "9"}, false, {N, N, N, N}, 1}},
      // NETRIG.
      {"network, plain",
       {GAME_IPX, kPlain, kNet, {}, {}},
       {"netrig.exe", {"netrig.exe", "-nodes", "3", "-skill", "3", "-deathmatch"}, true, {N, N, N, N}, 1}},
      {"network, warp to 7 on socket 5000 without monsters, with -cdrom",
       {GAME_IPX, {7, 1, 0, 0}, {2, 3, 0, 5000, 1}, {}, {"-cdrom"}},
       {"netrig.exe",
        {"netrig.exe", "-cdrom", "-nodes", "2", "-skill", "3", "-warp", "7", "-port", "5000", "-nomonsters", "-cdrom"},
        true,
        {N, N, N, N},
        1}},
      {"network: -altdeath with the warp whatever the deathmatch",
       {GAME_IPX, {5, 0, 0, 1}, {2, 1, 0, 0, 1}, {}, {}},
       {"netrig.exe", {"netrig.exe", "-nodes", "2", "-skill", "1", "-warp", "5", "-altdeath"}, true, {N, N, N, N}, 1}},
      {"network: the toggles only with a map",
       {GAME_IPX, {0, 1, 1, 1}, {2, 1, 0, 0, 1}, {}, {}},
       {"netrig.exe", {"netrig.exe", "-nodes", "2", "-skill", "1"}, true, {N, N, N, N}, 1}},
      // COMRIG on a cable.
      {"serial, plain on COM2",
       {GAME_SERIAL, kPlain, {}, kSerial, {}},
       {"comrig.exe", {"comrig.exe ", "-skill", "3", "-com2"}, false, {N, C, N, N}, 1}},
      {"serial, warp to 12 deathmatch respawning with DeathMatch 2.0 on COM1",
       {GAME_SERIAL, {12, 0, 1, 1}, {}, {.skillLevel = 2, .deathMatch = 1, .episode = 1, .comport = 1}, {}},
       {"comrig.exe",
        {"comrig.exe ", "-skill", "3", "-warp", "12", "-deathmatch", "-respawn", "-altdeath", "-com1"},
        false,
        {C, N, N, N},
        1}},
      {"serial: -altdeath only in a deathmatch",
       {GAME_SERIAL, {12, 0, 0, 1}, {}, kSerial, {"-cdrom"}},
       {"comrig.exe",
        {"comrig.exe ", "-cdrom", "-skill", "3", "-warp", "12", "-com2", "-cdrom"},
        false,
        {N, C, N, N},
        1}},
      // COMRIG on a modem.
      {"modem, dialling on COM2",
       {GAME_MODEM, kPlain, {}, Modem(2, "5550100"), {}},
       {"comrig.exe", {"comrig.exe ", "-skill", "3", "-com2", "-dial", "5550100"}, false, {N, M, N, N}, 1}},
      {"modem, dialling with no number gives an empty entry",
       {GAME_MODEM, kPlain, {}, Modem(2, ""), {}},
       {"comrig.exe", {"comrig.exe ", "-skill", "3", "-com2", "-dial", ""}, false, {N, M, N, N}, 1}},
      {"modem, waiting for a call, warp to 3",
       {GAME_MODEM, {3, 1, 0, 0}, {}, Modem(1, ""), {"-x"}},
       {"comrig.exe",
        {"comrig.exe ", "-skill", "3", "-warp", "3", "-nomonsters", "-com2", "-answer", "-x"},
        false,
        {N, M, N, N},
        1}},
      {"modem, connected already: neither -answer nor -dial",
       {GAME_MODEM, kPlain, {}, Modem(0, ""), {}},
       {"comrig.exe", {"comrig.exe ", "-skill", "3", "-com2"}, false, {N, M, N, N}, 1}},
  };
  cases.Run([](const Plan &in) {
    const launchplan_t p = Make(in);
    // The PC gets its CD-ROM only when the user's own arguments ask for it.
    EXPECT_EQ(p.pc.cdrom, std::find(in.args.begin(), in.args.end(), "-cdrom") != in.args.end());
    // The links are checked for every game, even those that use no network or port.
    EXPECT_STREQ(p.links.ipx, kSettings.links.ipx);
    EXPECT_STREQ(p.links.serial, kSettings.links.serial);
    EXPECT_STREQ(p.links.modemport, kSettings.links.modemport);
    return Want{p.program, p.argv, p.pc.ipx, {p.pc.com[0], p.pc.com[1], p.pc.com[2], p.pc.com[3]}, p.status};
  });
}

// A command line of any length goes on whole, past the old sixteen entries.
TEST(LaunchPlan, TheWholeCommandLineGoesOn) {
  Argv many;
  for (int i = 0; i < 40; i++)
    many.push_back("-a" + std::to_string(i));
  // All options on: the name, then -nodes, -skill, -warp and -port with a value each, make 9
  // entries; -deathmatch, -nomonsters, -respawn and -altdeath make 13.
  const launchplan_t p = Make({GAME_IPX, {30, 1, 1, 1}, {4, 4, 1, 65535, 1}, {}, many});
  // An ASSERT, because the iterator begin() + 13 below needs at least that many entries.
  ASSERT_EQ(p.argv.size(), 13u + many.size());
  EXPECT_EQ(Argv(p.argv.begin() + 13, p.argv.end()), many);
  // The highest 16-bit socket must come out unsigned, not as -1.
  EXPECT_EQ(p.argv[8], "65535");
}

TEST(LaunchPlan, TheGameIsGorxExeWithoutGorx2AndTheFailuresAreTheirOwn) {
  EXPECT_STREQ(Make({GAME_ALONE, kPlain, {}, {}, {}}, false).program, "gorx.exe");
  EXPECT_EQ(Make({GAME_ALONE, kPlain, {}, {}, {}}, false).argv, Argv{"gorx.exe"});
  EXPECT_STREQ(Make({GAME_ALONE, kPlain, {}, {}, {}}).failure,
               "Problem EXECing GORX II!  Probably not in same directory!\n");
  // The same game as above, but map 1 instead of 0 selects the other message.
  EXPECT_STREQ(Make({GAME_ALONE, {1, 0, 0, 0}, {}, {}, {}}).failure,
               "Problem EXECing GORX II for netplay. Need to be in same directory!");
  EXPECT_STREQ(Make({GAME_IPX, kPlain, kNet, {}, {}}).failure,
               "Problem EXECing NETRIG for netplay. Need to be in same directory!");
  EXPECT_STREQ(Make({GAME_SERIAL, kPlain, {}, kSerial, {}}).failure,
               "Problem EXECing COMRIG for netplay. Need to be in same directory!");
}

} // namespace
