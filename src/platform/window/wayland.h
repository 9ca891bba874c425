// What the window asks of a Wayland compositor itself, before SDL meets it.
#pragma once

#include <string>

// Whether the compositor WAYLAND_DISPLAY names offers a seat (a keyboard, a
// pointer).  SDL 2.26 crashes on one that offers none (a headless
// compositor); false then, with what was found.  True where it cannot be
// told (no client library): SDL is left to find out.
bool WaylandSeatThere(std::string *why);
