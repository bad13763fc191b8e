#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>

#include "frame/picture_scale.h"
#include "platform/display_choice.h"

namespace platform {

namespace {
constexpr int ClientWidth = 640;
constexpr int ClientHeight = 480;
constexpr int ViewLines = 360;

SDL_Window* MainWindow = nullptr;
WindowShape Shape;
bool DrawingReleased = false;
bool QuitPosted = false;
bool VideoStarted = false;
std::atomic<Uint32> FrameWakeEvent{0};
// Messages taken off SDL's queue during a pause, to be handled in order later.
std::deque<SDL_Event> Postponed;
// The last view shown, to repaint after the window was uncovered, and an SDL
// surface over it.
Rgb565 LastView[ClientWidth * ViewLines];
bool HaveLastView = false;
SDL_Surface* ViewSurface = nullptr;

// Where the view goes in the window surface, worked out again whenever the
// surface changes size; Factor is its whole enlargement, 0 for a filtered one.
struct Layout {
  int SurfaceWidth = -1;
  int SurfaceHeight = -1;
  frame::PictureRect View;
  std::int32_t Factor = 1;
};
Layout Placed;
// An enlarged view is first converted to the window's pixel format here
// (by SDL, so its colours are those of an unscaled view), then enlarged.
SDL_Surface* Converted = nullptr;
frame::LinearScaleWork FilterWork;

bool IsFrameWake(const SDL_Event& event) {
  const Uint32 wake = FrameWakeEvent.load(std::memory_order_relaxed);
  return wake != 0 && event.type == wake;
}

// A window shows the picture at its own scale, or smaller where the window
// system made the window smaller than asked; the full screen at the largest
// whole factor, or filtered with Smooth. Too small for a whole factor, the
// picture is fitted, filtered.
Layout PlaceView(int width, int height) {
  std::int32_t factor = frame::WholeFactor(width, height);
  if (!Shape.Fullscreen) factor = std::min(factor, Shape.Scale);
  if (Shape.Fullscreen && Shape.Smooth) factor = 0;
  Layout layout;
  layout.SurfaceWidth = width;
  layout.SurfaceHeight = height;
  layout.Factor = factor;
  layout.View = frame::ViewRect(frame::FitPicture(width, height, factor));
  return layout;
}

// The enlarging loops take 32-bit pixels with one byte per channel.
bool ByteChannels(const SDL_PixelFormat* format) {
  if (format->BytesPerPixel != 4) return false;
  for (const Uint32 mask : {format->Rmask, format->Gmask, format->Bmask}) {
    if (mask != 0xFFu && mask != 0xFF00u && mask != 0xFF0000u && mask != 0xFF000000u) return false;
  }
  return true;
}

SDL_Surface* ConvertedView(const SDL_Surface* surface) {
  if (Converted != nullptr && Converted->format->format != surface->format->format) {
    SDL_FreeSurface(Converted);
    Converted = nullptr;
  }
  if (Converted == nullptr) {
    Converted = SDL_CreateRGBSurfaceWithFormat(0, ClientWidth, ViewLines, surface->format->BitsPerPixel,
                                               surface->format->format);
  }
  return Converted;
}

// Draws the last view into the window surface at its place. At the natural
// size SDL converts it straight into the surface; enlarged, SDL converts it
// once and our loops enlarge the converted pixels (SDL's own scaled blit is
// the fallback for pixel formats they do not take).
void DrawView(SDL_Surface* surface) {
  SDL_Rect target{Placed.View.X, Placed.View.Y, Placed.View.Width, Placed.View.Height};
  if (Placed.Factor == 1) {
    SDL_BlitSurface(ViewSurface, nullptr, surface, &target);
    return;
  }
  SDL_Surface* converted = ConvertedView(surface);
  if (converted == nullptr || SDL_BlitSurface(ViewSurface, nullptr, converted, nullptr) != 0) return;
  if (!ByteChannels(surface->format) || SDL_MUSTLOCK(surface)) {
    SDL_BlitScaled(converted, nullptr, surface, &target);
    return;
  }
  const auto* source = static_cast<const std::uint32_t*>(converted->pixels);
  const std::int32_t sourcePitch = converted->pitch / 4;
  const std::int32_t pitch = surface->pitch / 4;
  std::uint32_t* destination =
      static_cast<std::uint32_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(target.y) * pitch + target.x;
  if (Placed.Factor > 1) {
    frame::ScaleWhole(source, ClientWidth, ViewLines, sourcePitch, destination, pitch, Placed.Factor);
    return;
  }
  frame::ScaleLinear(source, ClientWidth, ViewLines, sourcePitch, destination, target.w, target.h, pitch,
                     FilterWork);
}

// The window surface as it is now; a surface of another size gets its layout
// worked out again and is cleared to black (changed is then set).
SDL_Surface* WindowSurface(bool& changed) {
  changed = false;
  SDL_Surface* surface = SDL_GetWindowSurface(MainWindow);
  if (surface == nullptr) return nullptr;
  if (surface->w != Placed.SurfaceWidth || surface->h != Placed.SurfaceHeight) {
    Placed = PlaceView(surface->w, surface->h);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    changed = true;
  }
  return surface;
}

void Repaint() {
  if (MainWindow == nullptr || DrawingReleased) return;
  bool changed = false;
  SDL_Surface* surface = WindowSurface(changed);
  if (surface == nullptr) return;
  if (!changed) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (HaveLastView) DrawView(surface);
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
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        Repaint();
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
  ChooseVideoDriver();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return NoDisplayText(SDL_GetError());
  // Without a display SDL falls back to drivers that show nothing; for the
  // show that is no display at all.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return NoDisplayText("");
  }
  VideoStarted = true;
  const Uint32 wake = SDL_RegisterEvents(1);
  if (wake == static_cast<Uint32>(-1)) return SDL_GetError();
  FrameWakeEvent.store(wake, std::memory_order_relaxed);
  return {};
}

std::string CreateMainWindow(const WindowShape& shape) {
  Shape = shape;
  Shape.Scale = std::max(1, shape.Scale);
  ViewSurface = SDL_CreateRGBSurfaceWithFormatFrom(LastView, ClientWidth, ViewLines, 16, ClientWidth * 2,
                                                   SDL_PIXELFORMAT_RGB565);
  if (ViewSurface == nullptr) return SDL_GetError();
  // A full-screen window is also made as large as the screen: where no
  // window manager answers the request for full screen (a bare X server),
  // the window covers the screen all the same.
  SDL_Rect place{static_cast<int>(SDL_WINDOWPOS_UNDEFINED), static_cast<int>(SDL_WINDOWPOS_UNDEFINED),
                 ClientWidth * Shape.Scale, ClientHeight * Shape.Scale};
  if (Shape.Fullscreen && SDL_GetDisplayBounds(0, &place) != 0) place = {0, 0, ClientWidth, ClientHeight};
  const Uint32 flags = SDL_WINDOW_SHOWN | (Shape.Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  MainWindow = SDL_CreateWindow("Quorvane", place.x, place.y, place.w, place.h, flags);
  if (MainWindow == nullptr) return SDL_GetError();
  if (Shape.Fullscreen) SDL_ShowCursor(SDL_DISABLE);
  Repaint();
  return {};
}

SDL_Window* MainWindowHandle() { return MainWindow; }

// Only the view's rectangle is sent to the window system, unless the surface
// was cleared for a new size.
void PresentView(const Rgb565* view) {
  if (MainWindow == nullptr || DrawingReleased) return;
  SDL_memcpy(LastView, view, sizeof LastView);
  HaveLastView = true;
  bool changed = false;
  SDL_Surface* surface = WindowSurface(changed);
  if (surface == nullptr) return;
  DrawView(surface);
  const SDL_Rect whole{0, 0, surface->w, surface->h};
  const SDL_Rect target{Placed.View.X, Placed.View.Y, Placed.View.Width, Placed.View.Height};
  SDL_UpdateWindowSurfaceRects(MainWindow, changed ? &whole : &target, 1);
}

// Hidden rather than made a plain window again, which would cover the screen
// all the same: the show is over or failing when a box comes.
void LeaveFullscreen() {
  if (MainWindow == nullptr || !Shape.Fullscreen) return;
  SDL_HideWindow(MainWindow);
  SDL_ShowCursor(SDL_ENABLE);
}

void ReleaseWindowDrawing() { DrawingReleased = true; }

void CloseMainWindow() {
  if (MainWindow != nullptr) SDL_DestroyWindow(MainWindow);
  MainWindow = nullptr;
  SDL_FreeSurface(Converted);
  Converted = nullptr;
  SDL_FreeSurface(ViewSurface);
  ViewSurface = nullptr;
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

bool EndRequested() {
  SDL_PumpEvents();
  for (const Uint32 type : {static_cast<Uint32>(SDL_QUIT), static_cast<Uint32>(SDL_WINDOWEVENT),
                            static_cast<Uint32>(SDL_KEYDOWN)}) {
    SDL_Event events[64];
    const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, type, type);
    for (int i = 0; i < count; ++i) {
      Message message = Message::Other;
      if (ToMessage(events[i], message) && (message == Message::KeyDown || message == Message::Close)) return true;
    }
  }
  return false;
}

}  // namespace platform
