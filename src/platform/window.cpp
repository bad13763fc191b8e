#include "platform/window.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <deque>

namespace platform {

namespace {
constexpr int ClientWidth = 640;
constexpr int ClientHeight = 480;
constexpr int ViewTop = 60;
constexpr int ViewLines = 360;

SDL_Window* MainWindow = nullptr;
bool DrawingReleased = false;
bool QuitPosted = false;
bool VideoStarted = false;
std::atomic<Uint32> FrameWakeEvent{0};
// Messages taken off SDL's queue during a pause, to be handled in order later.
std::deque<SDL_Event> Postponed;
// The last view shown, to repaint after the window was uncovered.
Rgb565 LastView[ClientWidth * ViewLines];
bool HaveLastView = false;

bool IsFrameWake(const SDL_Event& event) {
  const Uint32 wake = FrameWakeEvent.load(std::memory_order_relaxed);
  return wake != 0 && event.type == wake;
}

void Repaint() {
  if (MainWindow == nullptr || DrawingReleased) return;
  SDL_Surface* surface = SDL_GetWindowSurface(MainWindow);
  if (surface == nullptr) return;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (HaveLastView) {
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
        LastView, ClientWidth, ViewLines, 16, ClientWidth * 2, SDL_PIXELFORMAT_RGB565);
    if (view != nullptr) {
      SDL_Rect target{0, ViewTop, ClientWidth, ViewLines};
      SDL_BlitSurface(view, nullptr, surface, &target);
      SDL_FreeSurface(view);
    }
  }
  SDL_UpdateWindowSurface(MainWindow);
}

// Turns one SDL event into a message; wake-ups and repaints are answered here.
bool ToMessage(const SDL_Event& event, Message& message) {
  switch (event.type) {
    case SDL_QUIT:
      message = Message::Close;
      return true;
    case SDL_KEYDOWN:
      message = (event.key.keysym.mod & KMOD_ALT) ? Message::Other : Message::KeyDown;
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        message = Message::Close;
        return true;
      }
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) Repaint();
      message = Message::Other;
      return true;
    default:
      message = Message::Other;
      return true;
  }
}
}  // namespace

std::string StartVideo() {
  // The X11 class the window is registered under; this SDL reads it from
  // its own environment variable.
  setenv("SDL_VIDEO_X11_WMCLASS", "ORVA.", 1);
  // Present through the window system's own image transfer, not through an
  // OpenGL texture: one copy per frame, and no driver threads of its own.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SIGTERM and SIGINT are the shell's to handle, not a close request.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return SDL_GetError();
  // Without a display SDL falls back to drivers that show nothing; for the
  // show that is no display at all.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return "no display found";
  }
  VideoStarted = true;
  const Uint32 wake = SDL_RegisterEvents(1);
  if (wake == static_cast<Uint32>(-1)) return SDL_GetError();
  FrameWakeEvent.store(wake, std::memory_order_relaxed);
  return {};
}

std::string CreateMainWindow() {
  MainWindow = SDL_CreateWindow("Quorvane", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                ClientWidth, ClientHeight, SDL_WINDOW_SHOWN);
  if (MainWindow == nullptr) return SDL_GetError();
  Repaint();
  return {};
}

SDL_Window* MainWindowHandle() { return MainWindow; }

void PresentView(const Rgb565* view) {
  if (MainWindow == nullptr || DrawingReleased) return;
  SDL_Surface* surface = SDL_GetWindowSurface(MainWindow);
  if (surface == nullptr) return;
  SDL_memcpy(LastView, view, sizeof LastView);
  HaveLastView = true;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      LastView, ClientWidth, ViewLines, 16, ClientWidth * 2, SDL_PIXELFORMAT_RGB565);
  if (source == nullptr) return;
  SDL_Rect target{0, ViewTop, ClientWidth, ViewLines};
  SDL_BlitSurface(source, nullptr, surface, &target);
  SDL_FreeSurface(source);
  SDL_UpdateWindowSurfaceRects(MainWindow, &target, 1);
}

void ReleaseWindowDrawing() { DrawingReleased = true; }

void CloseMainWindow() {
  if (MainWindow != nullptr) SDL_DestroyWindow(MainWindow);
  MainWindow = nullptr;
  if (VideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  VideoStarted = false;
}

void WakeMainThread() {
  const Uint32 wake = FrameWakeEvent.load(std::memory_order_relaxed);
  if (wake == 0) return;
  SDL_Event event{};
  event.type = wake;
  SDL_PushEvent(&event);
}

Message WaitMessage(FrameReady frameReady) {
  Message message = Message::Other;
  for (;;) {
    if (QuitPosted) return Message::Quit;
    if (!Postponed.empty()) {
      const SDL_Event event = Postponed.front();
      Postponed.pop_front();
      if (ToMessage(event, message)) return message;
      continue;
    }
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) continue;
    if (IsFrameWake(event)) {
      frameReady();
      return Message::Frame;
    }
    if (ToMessage(event, message)) return message;
  }
}

namespace {

// Pointer motion waits as one event, the way mouse-move messages are kept
// elsewhere: a newer motion replaces the one still waiting. Every message
// costs the loop a pause, so a moving mouse must not pile up pauses ahead of
// a key press or the close box.
void Postpone(const SDL_Event& event) {
  if (event.type == SDL_MOUSEMOTION)
    for (SDL_Event& waiting : Postponed)
      if (waiting.type == SDL_MOUSEMOTION) {
        waiting = event;
        return;
      }
  Postponed.push_back(event);
}

}  // namespace

void PauseForMessages(std::uint32_t milliseconds, FrameReady frameReady) {
  const Uint64 deadline = SDL_GetTicks64() + milliseconds;
  for (;;) {
    const Uint64 now = SDL_GetTicks64();
    if (now >= deadline) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(deadline - now)) == 0) continue;
    if (IsFrameWake(event)) {
      frameReady();
    } else {
      Postpone(event);
    }
  }
}

void PostQuit() { QuitPosted = true; }

}  // namespace platform
