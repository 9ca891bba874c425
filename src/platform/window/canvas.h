// The window's pixels, at its size in pixels (twice its size in points on
// a screen scaled by two): the window's own framebuffer where SDL has one
// (X11's shared image, updated a rectangle at a time), else a texture that
// a renderer shows (Wayland's, through OpenGL ES).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/scaler.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

class Canvas {
public:
  // False with the reason when the window has neither.
  bool Open(SDL_Window *window, std::string *why);
  void Close();
  // Takes the pixels again where the window's size in pixels changed (or
  // SDL let go of them): true when it did, and all is to be drawn again.
  bool Sync();
  int Width() const { return width; }
  int Height() const { return height; }
  uint32_t *Pixels() { return pixels; }
  int Pitch() const { return pitch; } // in pixels
  // Puts `r` of the pixels on the screen.
  void Show(const PixelRect &r);
  void ShowAll() { Show({0, 0, width, height}); }

private:
  bool Take(std::string *why);
  SDL_Window *window = nullptr;
  SDL_Surface *surface = nullptr; // the window's own, SDL's to free
  SDL_Renderer *renderer = nullptr;
  SDL_Texture *texture = nullptr;
  std::vector<uint32_t> buffer; // the texture's pixels
  uint32_t *pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
};
