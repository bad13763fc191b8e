/* Preloaded into the show by the soak tests: notes the wall-clock time
 * (seconds since the epoch, as `date +%s.%N` gives it) when the clock starts,
 * of every view the window presents (SDL_RenderPresent), of every sleep of
 * the clock thread under --gentle with the moment it sleeps until, and when
 * the show's end asks for its report box (SDL_ShowSimpleMessageBox).
 *
 * The clock's start is taken from the creation of its thread: the program
 * starts its tick account right before, and the thread names itself "clock"
 * once it runs. A gentle clock sleeps until the next tick of its account
 * falls due, base + ceil((N + 1) x 1000 / 60) ms after N ticks, so each
 * sleep tells how many ticks the clock has counted.
 *
 * When the box is asked for, before it shows, everything is written to the
 * file named by SHOW_TIMES, one event a line: "clock T", "present T" for
 * each view, "sleep T UNTIL", "box T" (under another name first, then
 * renamed, so a reader never sees half of it). Nothing is written during the
 * show, so the shim costs the show no input or output. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Ten minutes at 60 a second; events beyond are not kept. */
enum { MaxEvents = 36000 };

static double lastThreadCreated, clockStarted;
static double presents[MaxEvents];
static long presented;
static double sleeps[MaxEvents][2];
static long slept;
static __thread int isClockThread;

static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  static int (*real)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "pthread_create");
  lastThreadCreated = Now();
  return real(thread, attr, start, arg);
}

/* The clock thread names itself as it starts; its creation was the last. */
int pthread_setname_np(pthread_t thread, const char* name) {
  static int (*real)(pthread_t, const char*);
  if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "pthread_setname_np");
  if (strcmp(name, "clock") == 0 && pthread_equal(thread, pthread_self())) {
    isClockThread = 1;
    if (clockStarted == 0) clockStarted = lastThreadCreated;
  }
  return real(thread, name);
}

static void NoteSleep(const struct timespec* length) {
  if (!isClockThread || slept >= MaxEvents) return;
  const double now = Now();
  sleeps[slept][0] = now;
  sleeps[slept][1] = now + (double)length->tv_sec + (double)length->tv_nsec / 1e9;
  ++slept;
}

int nanosleep(const struct timespec* length, struct timespec* left) {
  static int (*real)(const struct timespec*, struct timespec*);
  if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "nanosleep");
  NoteSleep(length);
  return real(length, left);
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* length, struct timespec* left) {
  static int (*real)(clockid_t, int, const struct timespec*, struct timespec*);
  if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "clock_nanosleep");
  if (flags == 0) NoteSleep(length);
  return real(clock, flags, length, left);
}

/* Only the main thread presents. */
void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*);
  if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
  real(renderer);
  if (presented < MaxEvents) presents[presented++] = Now();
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
    for (long i = 0; i < presented; ++i) fprintf(out, "present %.6f\n", presents[i]);
    for (long i = 0; i < slept; ++i) fprintf(out, "sleep %.6f %.6f\n", sleeps[i][0], sleeps[i][1]);
    fprintf(out, "box %.6f\n", asked);
    if (fclose(out) == 0) rename(part, path);
  }
  return real(flags, title, message, window);
}
