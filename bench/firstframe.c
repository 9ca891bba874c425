/* Preloaded into a window program by bench/window.py: says on the standard
 * error when the program first puts an image into an X window (the
 * shared-memory put of SDL's framebuffer, or a plain one), in microseconds
 * of the real-time clock.  Declared here without Xlib's headers. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

static void Note(void) {
  static int done;
  struct timespec t;
  if (done++)
    return;
  clock_gettime(CLOCK_REALTIME, &t);
  fprintf(stderr, "first frame at %lld\n", (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000);
}

typedef int (*ShmPut)(void *, unsigned long, void *, void *, int, int, int, int, unsigned, unsigned, int);
typedef int (*Put)(void *, unsigned long, void *, void *, int, int, int, int, unsigned, unsigned);

int XShmPutImage(void *d, unsigned long w, void *gc, void *image, int sx, int sy, int dx, int dy, unsigned width,
                 unsigned height, int sendEvent) {
  static ShmPut real;
  if (!real)
    real = (ShmPut)dlsym(RTLD_NEXT, "XShmPutImage");
  Note();
  return real(d, w, gc, image, sx, sy, dx, dy, width, height, sendEvent);
}

int XPutImage(void *d, unsigned long w, void *gc, void *image, int sx, int sy, int dx, int dy, unsigned width,
              unsigned height) {
  static Put real;
  if (!real)
    real = (Put)dlsym(RTLD_NEXT, "XPutImage");
  Note();
  return real(d, w, gc, image, sx, sy, dx, dy, width, height);
}
