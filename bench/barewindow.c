/* A bare SDL2 window, the yardstick of the window's first frame in
 * bench/window.py: opened as gorxsetup opens its own (720x400, resizable,
 * at the screen's pixels), one frame drawn into SDL's framebuffer, then
 * events waited for until it is killed. */
#include <SDL.h>

int main(void) {
  SDL_Window *w;
  SDL_Surface *s;
  SDL_Event e;
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    return 1;
  /* SDL's own framebuffer: X11's shared image, drawn by no GPU; on Wayland,
   * where SDL has none, a texture a renderer shows. */
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 720, 400,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  s = w ? SDL_GetWindowSurface(w) : NULL;
  if (!s)
    return 1;
  SDL_FillRect(s, NULL, SDL_MapRGB(s->format, 0, 0, 0xAA));
  SDL_UpdateWindowSurface(w);
  while (SDL_WaitEvent(&e))
    if (e.type == SDL_QUIT)
      break;
  SDL_Quit();
  return 0;
}
