// Loading SDL2 at run time.
#include "platform/window/sdl.h"

#include <dlfcn.h>

#include "platform/quoted.h"

SdlApi sdl;

bool LoadSdl(std::string *why) {
  static void *lib = nullptr;
  if (lib)
    return true;
  void *handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char *e = dlerror();
    *why = e ? Shown(e).text : "libSDL2-2.0.so.0 cannot be loaded";
    return false;
  }
#define GORX_SDL_FIND(f)                                                                                               \
  sdl.f = reinterpret_cast<decltype(&::f)>(dlsym(handle, #f));                                                         \
  if (!sdl.f) {                                                                                                        \
    *why = "libSDL2-2.0.so.0 lacks " #f;                                                                               \
    dlclose(handle);                                                                                                   \
    return false;                                                                                                      \
  }
  GORX_SDL_FUNCTIONS(GORX_SDL_FIND)
#undef GORX_SDL_FIND
  lib = handle;
  return true;
}
