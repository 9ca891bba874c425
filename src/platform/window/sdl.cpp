// Loading SDL2 at run time.
#include "platform/window/sdl.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include "platform/catalogue.h"
#include "platform/quoted.h"

// Opens SDL2 with dlopen, fills the shared table by one symbol lookup per listed function, and
// finds the display connection's descriptor. LoadSdl has to succeed first, since DisplayFd itself
// calls through the table. After that success the library stays open and further calls return at
// once.
SdlApi sdl;

bool LoadSdl(std::string *why) {
  static void *lib = nullptr;
  if (lib)
    return true;
  void *handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char *e = dlerror();
    *why = e ? Shown(e).text : Tr("libSDL2-2.0.so.0 cannot be loaded");
    return false;
  }
#define GORX_SDL_FIND(f)                                                                                               \
  sdl.f = reinterpret_cast<decltype(&::f)>(dlsym(handle, #f));                                                         \
  if (!sdl.f) {                                                                                                        \
    *why = TrFormat("libSDL2-2.0.so.0 lacks %s", #f);                                                                  \
    dlclose(handle);                                                                                                   \
    return false;                                                                                                      \
  }
  // The handle goes into `lib` only once every name is found; a failed lookup closes it and
  // returns, so a later call starts again from dlopen.
  GORX_SDL_FUNCTIONS(GORX_SDL_FIND)
#undef GORX_SDL_FIND
  lib = handle;
  return true;
}

int DisplayFd(SDL_Window *window, bool *x11) {
  SDL_SysWMinfo info;
  *x11 = false;
  // SDL reads this version to learn which layout of `info` the caller was built with, so it is set
  // before the call.
  SDL_VERSION(&info.version);
  if (!sdl.SDL_GetWindowWMInfo(window, &info))
    return -1;
  if (info.subsystem == SDL_SYSWM_X11) {
    *x11 = true;
    return ConnectionNumber(info.info.x11.display);
  }
  if (info.subsystem == SDL_SYSWM_WAYLAND) {
    // SDL loaded the Wayland client library; only its handle is asked for.
    void *lib = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    auto getFd = lib ? reinterpret_cast<int (*)(wl_display *)>(dlsym(lib, "wl_display_get_fd")) : nullptr;
    const int fd = getFd ? getFd(info.info.wl.display) : -1;
    // RTLD_NOLOAD still adds a reference to a library it finds; this drops that one and leaves
    // SDL's own.
    if (lib)
      dlclose(lib);
    return fd;
  }
  return -1;
}
