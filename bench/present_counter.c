/* Preloaded into the show by scripts/present-rate: counts the frames the
 * window presents (SDL_UpdateWindowSurfaceRects, the call that shows a view)
 * and prints their number and rate, from the first to the last, at exit. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

static long presented;
static double first, last;

static double Seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  static int (*update)(void*, const void*, int);
  if (update == NULL) *(void**)&update = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
  last = Seconds();
  if (presented++ == 0) first = last;
  return update(window, rects, count);
}

__attribute__((destructor)) static void Report(void) {
  if (presented < 2) return;
  fprintf(stderr, "present-rate: %ld frames presented in %.1f s: %.0f per second\n", presented,
          last - first, (double)(presented - 1) / (last - first));
}
