/* Preloaded into the show by scripts/present-rate: counts the frames the
 * window presents (SDL_RenderPresent, the call that shows a view) and prints
 * at exit how long after the program's start the first two came (the loading
 * picture, then the show's first frame) and the show's frames' number and
 * rate, from its first frame to the last. The blank picture the window shows
 * when it opens is presented too and is not counted. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

static long presented;
static double started, first, second, last;

static double Seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

__attribute__((constructor)) static void Start(void) { started = Seconds(); }

void SDL_RenderPresent(void* renderer) {
  static void (*present)(void*);
  static int opened;
  if (present == NULL) *(void**)&present = dlsym(RTLD_NEXT, "SDL_RenderPresent");
  present(renderer);
  if (!opened) {
    opened = 1;
    return;
  }
  last = Seconds();
  if (presented == 0) first = last;
  if (presented == 1) second = last;
  ++presented;
}

__attribute__((destructor)) static void Report(void) {
  if (presented < 3) return;
  fprintf(stderr, "present-rate: loading picture after %.2f s, the show's first frame after %.2f s\n",
          first - started, second - started);
  fprintf(stderr, "present-rate: %ld frames of the show presented in %.1f s: %.1f per second\n", presented - 1,
          last - second, (double)(presented - 2) / (last - second));
}
