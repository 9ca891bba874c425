// Asking the Wayland compositor for its seat, through the client library
// loaded at run time as SDL loads it.
#include "platform/window/wayland.h"

#include <cstdint>
#include <cstring>
#include <dlfcn.h>

#include "platform/catalogue.h"

namespace {

// Opens a short connection of its own to the compositor and listens to the registry, which
// announces each global by interface name; a wl_seat among them turns the caller's flag true. The
// answer starts as true and becomes false only once a connection stands, so a missing library,
// symbol or compositor never counts as a missing seat.
struct wl_proxy;
struct wl_interface;

// The registry's events, as the protocol orders them.
struct RegistryListener {
  void (*global)(void *data, wl_proxy *registry, uint32_t name, const char *interface, uint32_t version);
  void (*globalRemove)(void *data, wl_proxy *registry, uint32_t name);
};

constexpr uint32_t kDisplayGetRegistry = 1; // wl_display's request

void Global(void *data, wl_proxy *, uint32_t, const char *interface, uint32_t) {
  if (std::strcmp(interface, "wl_seat") == 0)
    *static_cast<bool *>(data) = true;
}
// Does nothing, yet must be there: libwayland aborts on an event whose handler is null.
void GlobalRemove(void *, wl_proxy *, uint32_t) {}
RegistryListener listener = {Global, GlobalRemove};

} // namespace

bool WaylandSeatThere(std::string *why) {
  void *lib = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib)
    return true;
  auto connect = reinterpret_cast<wl_proxy *(*)(const char *)>(dlsym(lib, "wl_display_connect"));
  auto disconnect = reinterpret_cast<void (*)(wl_proxy *)>(dlsym(lib, "wl_display_disconnect"));
  auto roundtrip = reinterpret_cast<int (*)(wl_proxy *)>(dlsym(lib, "wl_display_roundtrip"));
  auto marshal = reinterpret_cast<wl_proxy *(*)(wl_proxy *, uint32_t, const wl_interface *, uint32_t, uint32_t, ...)>(
      dlsym(lib, "wl_proxy_marshal_flags"));
  auto version = reinterpret_cast<uint32_t (*)(wl_proxy *)>(dlsym(lib, "wl_proxy_get_version"));
  auto listen = reinterpret_cast<int (*)(wl_proxy *, void (**)(void), void *)>(dlsym(lib, "wl_proxy_add_listener"));
  auto destroy = reinterpret_cast<void (*)(wl_proxy *)>(dlsym(lib, "wl_proxy_destroy"));
  auto registryInterface = static_cast<const wl_interface *>(dlsym(lib, "wl_registry_interface"));
  bool seat = true;
  // One symbol missing, as wl_proxy_marshal_flags is in older libraries, skips the question and
  // leaves the answer true.
  if (connect && disconnect && roundtrip && marshal && version && listen && destroy && registryInterface) {
    if (wl_proxy *display = connect(nullptr)) {
      // The null stands for the new object's id, which the library fills in.
      wl_proxy *registry = marshal(display, kDisplayGetRegistry, registryInterface, version(display), 0, nullptr);
      seat = false;
      // The library reads the listener as an array of function pointers indexed by event number,
      // so the members' order matters.
      if (registry && listen(registry, reinterpret_cast<void (**)(void)>(&listener), &seat) == 0)
        roundtrip(display);
      else
        seat = true; // not told: SDL finds out
      // The registry's proxy belongs to the connection, so it goes before the disconnect.
      if (registry)
        destroy(registry);
      disconnect(display);
      if (!seat)
        *why = Tr("the Wayland compositor offers no seat: no keyboard and no pointer");
    }
  }
  dlclose(lib);
  return seat;
}
