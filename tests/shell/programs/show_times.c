/* Preloaded into the show by the soak tests: notes the wall-clock time
 * (seconds since the epoch, as `date +%s.%N` gives it) when the clock thread
 * starts (it names itself "clock"), of every view the window presents
 * (SDL_RenderPresent) and when the show's end asks for its report box
 * (SDL_ShowSimpleMessageBox). When the box is asked for, before it shows,
 * everything is written to the file named by SHOW_TIMES, one event a line:
 * "clock T", "present T" for each view, "box T" (under another name first,
 * then renamed, so a reader never sees half of it). Nothing is written during
 * the show, so the shim costs the show no input or output. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Ten minutes of views at 60 a second; views beyond are counted, not kept. */
enum { MaxPresents = 36000 };

static double clockStarted;
static double presents[MaxPresents];
static long presented;

static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int pthread_setname_np(pthread_t thread, const char* name) {
  static int (*real)(pthread_t, const char*);
  if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "pthread_setname_np");
  if (strcmp(name, "clock") == 0 && clockStarted == 0) clockStarted = Now();
  return real(thread, name);
}

/* Only the main thread presents. */
void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*);
  if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
  real(renderer);
  if (presented < MaxPresents) presents[presented] = Now();
  ++presented;
}

int SDL_ShowSimpleMessageBox(uint32_t flags, const char* title, const char* message, void* window) {
  static int (*real)(uint32_t, const char*, const char*, void*);
  if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "SDL_ShowSimpleMessageBox");
  const double asked = Now();
  const char* path = getenv("SHOW_TIMES");
  char part[4096];
  FILE* out = NULL;
  if (path != NULL && snprintf(part, sizeof part, "%s.part", path) < (int)sizeof part) out = fopen(part, "w");
  if (out != NULL) {
    fprintf(out, "clock %.6f\n", clockStarted);
    for (long i = 0; i < presented && i < MaxPresents; ++i) fprintf(out, "present %.6f\n", presents[i]);
    fprintf(out, "box %.6f\n", asked);
    if (fclose(out) == 0) rename(part, path);
  }
  return real(flags, title, message, window);
}
