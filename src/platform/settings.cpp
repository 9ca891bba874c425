// The environment read once: a table of the variables and where each goes.
#include "platform/settings.h"

#include <cstdlib>
#include <iterator>

// Pairs each variable's name with the settings_t member that takes its value, so that ReadSettings
// fills most of the record in one loop. The three link variables have no row here: they go into
// the nested links record, by position, after the loop.
const settingname_t kSettingNames[] = {
    {"GORX_DISPLAY", &settings_t::display},
    {"GORX_GAME_DIR", &settings_t::gamedir},
    {"GORX_KEYBOARD", &settings_t::keyboard},
    {"GORX_JOYSTICK", &settings_t::joystick},
    {"GORX_DRIVE_C", &settings_t::drivec},
    {"GORX_DOSBOX", &settings_t::dosbox},
    {"GORX_DOSBOX_DIALECT", &settings_t::dosboxDialect},
    {"GORX_DOSBOX_SANDBOX", &settings_t::dosboxSandbox},
    {"GORX_SEQ_CLIENTS", &settings_t::seqclients},
    {"GORX_COLORS", &settings_t::colors},
    {"GORX_CURSOR", &settings_t::cursor},
    {"GORX_CONSOLE_KEYS", &settings_t::consolekeys},
    {"GORX_FOLLOW_LINKS", &settings_t::followLinks},
    {"ESCDELAY", &settings_t::escdelay},
    {"TERM", &settings_t::term},
    {"COLORTERM", &settings_t::colorterm},
    {"TMUX", &settings_t::tmux},
    {"STY", &settings_t::sty},
    {"LC_ALL", &settings_t::lcAll},
    {"LC_CTYPE", &settings_t::lcCtype},
    {"LANG", &settings_t::lang},
    {"DISPLAY", &settings_t::x11},
    {"WAYLAND_DISPLAY", &settings_t::wayland},
    {"SDL_VIDEODRIVER", &settings_t::sdlVideo},
    {"SDL_VIDEO_X11_WMCLASS", &settings_t::sdlX11Class},
    {"SDL_VIDEO_WAYLAND_WMCLASS", &settings_t::sdlWaylandClass},
    {"LP_NUM_THREADS", &settings_t::lpThreads},
    {"MESA_SHADER_CACHE_DISABLE", &settings_t::mesaCache},
    {"HOME", &settings_t::home},
    {"PATH", &settings_t::path},
    {"XDG_DATA_HOME", &settings_t::dataHome},
    {"XDG_STATE_HOME", &settings_t::stateHome},
    {"XDG_RUNTIME_DIR", &settings_t::runtimeDir},
    {"DBUS_SESSION_BUS_ADDRESS", &settings_t::sessionBus},
    {"XDG_CONFIG_HOME", &settings_t::configHome},
    {"XDG_CACHE_HOME", &settings_t::cacheHome},
};
// Taken from the array itself, so a new row is counted without a second edit; the link variables
// are not in it.
const int kSettingCount = static_cast<int>(std::size(kSettingNames));

// The record holds getenv's own pointers, not copies: null for an unset variable, and open to
// change if the environment is modified later.
settings_t ReadSettings() {
  // The braces leave a member without a row null, not indeterminate.
  settings_t s{};
  // For the HOME row, s.*n.field is s.home.
  for (const settingname_t &n : kSettingNames)
    s.*n.field = std::getenv(n.name);
  // The synthesizer is found at the launch.
  s.links = {std::getenv("GORX_IPX"), std::getenv("GORX_SERIAL"), std::getenv("GORX_MODEM_PORT"), nullptr};
  return s;
}
