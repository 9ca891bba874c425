// SDL2 as the window uses it, loaded when a window is to open: a run in the
// terminal does not load the fifty libraries SDL brings.
#pragma once

#include <SDL.h>

#include <string>

// From SDL_syswm.h, which brings the X11 and Wayland headers with it.
struct SDL_SysWMinfo;
// Turns one list of SDL function names into a table of pointers that is filled at run time.
// GORX_SDL_FUNCTIONS applies the macro it is given to each name: SdlApi uses it to declare the
// pointers and LoadSdl to look them up, so the two cannot drift apart. SDL's headers supply types
// and constants, while calls go through the shared `sdl` object, whose pointers are null until
// LoadSdl fills them. LoadSdl must therefore return true before anything is called through it,
// DisplayFd included. SDL_GetWindowWMInfo is declared by hand because the table needs its type and
// the header that has it is kept out of here.
extern "C" SDL_bool SDL_GetWindowWMInfo(SDL_Window *window, SDL_SysWMinfo *info);

// Every SDL function the window calls.
#define GORX_SDL_FUNCTIONS(X)                                                                                          \
  X(SDL_CloseAudioDevice)                                                                                              \
  X(SDL_CreateRGBSurfaceWithFormatFrom)                                                                                \
  X(SDL_CreateRenderer)                                                                                                \
  X(SDL_CreateTexture)                                                                                                 \
  X(SDL_CreateWindow)                                                                                                  \
  X(SDL_DestroyRenderer)                                                                                               \
  X(SDL_DestroyTexture)                                                                                                \
  X(SDL_DestroyWindow)                                                                                                 \
  X(SDL_FreeSurface)                                                                                                   \
  X(SDL_GetCurrentAudioDriver)                                                                                         \
  X(SDL_GetDisplayUsableBounds)                                                                                        \
  X(SDL_GetError)                                                                                                      \
  X(SDL_GetModState)                                                                                                   \
  X(SDL_GetRendererOutputSize)                                                                                         \
  X(SDL_GetWindowFlags)                                                                                                \
  X(SDL_GetWindowSize)                                                                                                 \
  X(SDL_GetWindowSurface)                                                                                              \
  X(SDL_GetWindowWMInfo)                                                                                               \
  X(SDL_Init)                                                                                                          \
  X(SDL_InitSubSystem)                                                                                                 \
  X(SDL_JoystickClose)                                                                                                 \
  X(SDL_JoystickGetButton)                                                                                             \
  X(SDL_JoystickInstanceID)                                                                                            \
  X(SDL_JoystickNumButtons)                                                                                            \
  X(SDL_JoystickOpen)                                                                                                  \
  X(SDL_JoystickUpdate)                                                                                                \
  X(SDL_NumJoysticks)                                                                                                  \
  X(SDL_OpenAudioDevice)                                                                                               \
  X(SDL_PauseAudioDevice)                                                                                              \
  X(SDL_PeepEvents)                                                                                                    \
  X(SDL_PollEvent)                                                                                                     \
  X(SDL_QueueAudio)                                                                                                    \
  X(SDL_Quit)                                                                                                          \
  X(SDL_QuitSubSystem)                                                                                                 \
  X(SDL_RenderCopy)                                                                                                    \
  X(SDL_RenderPresent)                                                                                                 \
  X(SDL_SetHint)                                                                                                       \
  X(SDL_SetHintWithPriority)                                                                                           \
  X(SDL_SetWindowFullscreen)                                                                                           \
  X(SDL_SetWindowIcon)                                                                                                 \
  X(SDL_SetWindowMinimumSize)                                                                                          \
  X(SDL_SetWindowSize)                                                                                                 \
  X(SDL_StartTextInput)                                                                                                \
  X(SDL_UpdateTexture)                                                                                                 \
  X(SDL_UpdateWindowSurfaceRects)                                                                                      \
  X(SDL_WaitEventTimeout)                                                                                              \
  X(SDL_WasInit)

// Each member bears the name of the function it points to, so a call reads sdl.SDL_GetError() and
// differs from a direct one only by the prefix. The members have no initialisers: `sdl` starts out
// all null because it has static storage, which a local SdlApi would not. To use another SDL
// function, add its name to the list; the member and the lookup both follow from that, and LoadSdl
// then fails where the library lacks the symbol.
struct SdlApi {
// decltype takes the pointer's type from SDL's own prototype, so arguments and results are checked
// as in a direct call. Its operand is not evaluated, so naming the function here does not make the
// program link against SDL. The :: picks the global function, not the member of the same name.
#define GORX_SDL_POINTER(f) decltype(&::f) f;
  // One member comes out per name, for example const char *(*SDL_GetError)(). No semicolon follows
  // because each expansion brings its own.
  GORX_SDL_FUNCTIONS(GORX_SDL_POINTER)
#undef GORX_SDL_POINTER
};
// LoadSdl writes this table without a lock, so it must have finished before another thread calls
// through it. Go by its result and not by whether a member is null: when a lookup fails, the
// members found before it stay set although the library's handle has been closed.
extern SdlApi sdl;

// Loads the library and finds every function; false with the reason.
bool LoadSdl(std::string *why);
// The descriptor of the window's connection to the display (X11 or
// Wayland), for a wait on it beside descriptors of our own; -1 where there
// is none to be had; `x11` tells which.  A wait on it is sound only right
// after SDL's events were read empty (SDL_PollEvent found none).
int DisplayFd(SDL_Window *window, bool *x11);
