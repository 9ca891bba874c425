// The launches of the game and the driver programs, as plans.
#include "state/launch.h"

#include <cstring>
#include <string>

#include "state/dialbook.h"
#include "state/modemfile.h"

int16_t nomonsters, respawn, deathmatch2;

namespace {

std::string Number(int n) { return std::to_string(n); }

// The plan's frame: entry 0, then the options, then the user's own
// arguments, however many there are.
launchplan_t Plan(const char *program, const char *arg0, std::vector<std::string> options, const commandline_t &line,
                  const dosmachine_t &pc, const settings_t &settings, const char *failure, int16_t status) {
  launchplan_t p{program, {arg0}, pc, settings.links, failure, status, {}};
  p.argv.insert(p.argv.end(), options.begin(), options.end());
  p.argv.insert(p.argv.end(), line.args.begin(), line.args.end());
  return p;
}

// -warp and the map, where a map was chosen.
void AddWarp(std::vector<std::string> &o, const warp_t &w) {
  if (w.map)
    o.insert(o.end(), {"-warp", Number(w.map)});
}

// The level warp's toggles, which count only with a map: -nomonsters,
// -respawn, and -altdeath where `altdeath` lets it.
void AddToggles(std::vector<std::string> &o, const warp_t &w, bool altdeath) {
  if (!w.map)
    return;
  if (w.nomonsters)
    o.push_back("-nomonsters");
  if (w.respawn)
    o.push_back("-respawn");
  if (w.deathmatch2 && altdeath)
    o.push_back("-altdeath");
}

// The drivers are given "-cdrom" first when the command line has it.
std::vector<std::string> DriverOptions(const commandline_t &line) {
  return line.cdrom ? std::vector<std::string>{"-cdrom"} : std::vector<std::string>{};
}

} // namespace

warp_t Warp(int map) { return {map, nomonsters, respawn, deathmatch2}; }

void ResetSetupState() {
  ResetDefaults();
  nomonsters = respawn = deathmatch2 = 0;
  std::memset(modems, 0, sizeof modems);
  numModems = 0;
  std::memset(phonelist, 0, sizeof phonelist);
  numInList = 0;
}

launchplan_t PlanGame(const DMXINFO &setup, const warp_t &warp, const commandline_t &line, const settings_t &settings,
                      bool gorx2) {
  const char *prog = gorx2 ? "gorx2.exe" : "gorx.exe";
  const dosmachine_t pc = DescribePC(setup, line.cdrom, PC_ALONE);
  if (!warp.map)
    return Plan(prog, prog, {}, line, pc, settings, "Problem EXECing GORX II!  Probably not in same directory!\n", 1);
  // The warp gives the map twice: as it was chosen and modulo 16.
  std::vector<std::string> o;
  if (warp.nomonsters)
    o.push_back("-nomonsters");
  if (warp.respawn)
    o.push_back("-respawn");
  o.insert(o.end(), {"-warp", Number(warp.map), Number(warp.map % 16)});
  if (line.cdrom)
    o.push_back("-cdrom");
  return Plan(prog, prog, o, line, pc, settings, "Problem EXECing GORX II for netplay. Need to be in same directory!",
              1);
}

launchplan_t PlanNet(const DMXINFO &setup, const net_t &game, const warp_t &warp, const commandline_t &line,
                     const settings_t &settings) {
  std::vector<std::string> o = DriverOptions(line);
  o.insert(o.end(), {"-nodes", Number(game.numberOfPlayers), "-skill", Number(game.skillLevel)});
  AddWarp(o, warp);
  if (game.networkSocket)
    o.insert(o.end(), {"-port", Number(game.networkSocket)});
  if (game.deathMatch)
    o.push_back("-deathmatch");
  // Unlike the serial games, -altdeath whether or not this is a deathmatch.
  AddToggles(o, warp, true);
  return Plan("netrig.exe", "netrig.exe", o, line, DescribePC(setup, line.cdrom, PC_IPX), settings,
              "Problem EXECing NETRIG for netplay. Need to be in same directory!", 1);
}

launchplan_t PlanComrig(const DMXINFO &setup, const serial_t &game, pcuse_t use, const warp_t &warp,
                        const commandline_t &line, const settings_t &settings) {
  std::vector<std::string> o = DriverOptions(line);
  o.insert(o.end(), {"-skill", Number(game.skillLevel + 1)});
  AddWarp(o, warp);
  if (game.deathMatch)
    o.push_back("-deathmatch");
  AddToggles(o, warp, game.deathMatch);
  o.push_back("-com" + Number(game.comport));
  if (use == PC_MODEM && game.comtype == 1)
    o.push_back("-answer");
  dosdial_t dial;
  if (use == PC_MODEM && game.comtype == 2) {
    dial = BookDial(game.phonenum, settings.links.modemport);
    o.insert(o.end(), {"-dial", DialString(game.phonenum, settings.links.modemport)});
    dial.arg = static_cast<int>(o.size()); // after entry 0
  }
  // COMRIG has always been handed its own name with a trailing blank.
  launchplan_t p = Plan("comrig.exe", "comrig.exe ", o, line, DescribePC(setup, line.cdrom, use, game.comport),
                        settings, "Problem EXECing COMRIG for netplay. Need to be in same directory!", 1);
  p.dial = dial;
  return p;
}
