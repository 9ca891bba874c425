// The window's pixels: its framebuffer, or a renderer's texture.
#include "platform/window/canvas.h"

#include "platform/quoted.h"
#include "platform/window/sdl.h"

namespace {

// Pixels as the page's are: 32 bits, red, green and blue a byte each.
bool OursAsTheyAre(const SDL_Surface *s) {
  return s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000 && s->format->Gmask == 0xFF00 &&
         s->format->Bmask == 0xFF && s->pitch % 4 == 0;
}

} // namespace

bool Canvas::Open(SDL_Window *w, std::string *why) {
  window = w;
  // SDL has no framebuffer of its own for a Wayland window (nor for one
  // asked to be drawn by the GPU): there a renderer shows a texture.
  surface = sdl.SDL_GetWindowSurface(window);
  if (!surface || !OursAsTheyAre(surface)) {
    surface = nullptr;
    renderer = sdl.SDL_CreateRenderer(window, -1, 0);
  }
  if ((surface || renderer) && Take(why))
    return true;
  if (why->empty())
    *why = Shown(sdl.SDL_GetError()).text;
  Close();
  return false;
}

bool Canvas::Take(std::string *why) {
  if (surface) {
    width = surface->w;
    height = surface->h;
    pitch = surface->pitch / 4;
    pixels = static_cast<uint32_t *>(surface->pixels);
    return true;
  }
  if (sdl.SDL_GetRendererOutputSize(renderer, &width, &height) != 0)
    return false;
  if (texture)
    sdl.SDL_DestroyTexture(texture);
  // Without an alpha channel: nothing to blend, which the renderer would
  // otherwise set up for.
  texture = sdl.SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture) {
    *why = Shown(sdl.SDL_GetError()).text;
    return false;
  }
  buffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
  pixels = buffer.data();
  pitch = width;
  return true;
}

bool Canvas::Sync() {
  std::string why;
  if (surface) {
    // SDL frees the window's surface when the window's size changes.
    SDL_Surface *now = sdl.SDL_GetWindowSurface(window);
    if (now == surface && now->w == width && now->h == height && now->pixels == pixels)
      return false;
    surface = now && OursAsTheyAre(now) ? now : nullptr;
    if (surface)
      return Take(&why);
    width = height = 0;
    pixels = nullptr;
    return true;
  }
  int w = 0, h = 0;
  if (!renderer || sdl.SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || (w == width && h == height))
    return false;
  if (!Take(&why))
    width = height = 0;
  return true;
}

void Canvas::Show(const PixelRect &r) {
  if (r.Empty() || width == 0)
    return;
  const SDL_Rect rect{r.x, r.y, r.w, r.h};
  if (surface) {
    sdl.SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    return;
  }
  sdl.SDL_UpdateTexture(texture, &rect, pixels + r.y * pitch + r.x, pitch * 4);
  sdl.SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  sdl.SDL_RenderPresent(renderer);
}

void Canvas::Close() {
  if (texture)
    sdl.SDL_DestroyTexture(texture);
  if (renderer)
    sdl.SDL_DestroyRenderer(renderer);
  texture = nullptr;
  renderer = nullptr;
  surface = nullptr;
  pixels = nullptr;
  buffer.clear();
  buffer.shrink_to_fit();
  width = height = pitch = 0;
}
