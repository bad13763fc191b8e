#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <deque>

#include "frame/picture_scale.h"
#include "platform/display_choice.h"
#include "platform/title_text.h"
#include "platform/window_icon.h"

namespace platform {

namespace {
constexpr int ClientWidth = 640;
constexpr int ClientHeight = 480;
constexpr int ViewLines = 360;
constexpr int DefaultRefreshRate = 60;  // where the display does not tell its own

SDL_Window* MainWindow = nullptr;
SDL_Renderer* Renderer = nullptr;
// The last view presented, kept by the renderer (to draw again after the
// window was uncovered): 640 x 360 pixels of the view's own format.
SDL_Texture* ViewTexture = nullptr;
bool HaveView = false;
WindowShape Shape;
bool DrawingReleased = false;
bool QuitPosted = false;
bool VideoStarted = false;
std::atomic<Uint32> FrameWakeEvent{0};
// Messages taken off SDL's queue during a pause, to be handled in order later.
std::deque<SDL_Event> Postponed;

// The pace of presentation, in performance-counter units: one display
// refresh, and the earliest moment for the next view. ViewExpected: a view
// may wait in the mailbox, as the clock thread announced one or the last look
// found one; while views keep coming the main thread looks once per refresh
// and is never woken for them.
Uint64 RefreshPeriod = 0;
Uint64 NextPresent = 0;
bool ViewExpected = false;

// Where the view goes in the renderer's output, worked out again whenever
// the output changes size.
struct Layout {
  int OutputWidth = -1;
  int OutputHeight = -1;
  SDL_Rect View{};
};
Layout Placed;

bool IsFrameWake(const SDL_Event& event) {
  const Uint32 wake = FrameWakeEvent.load(std::memory_order_relaxed);
  return wake != 0 && event.type == wake;
}

// A window shows the picture at its own scale, or smaller where the window
// system made the window smaller than asked; the full screen at the largest
// whole factor, or filtered with Smooth. Too small for a whole factor, the
// picture is fitted, filtered. Whole factors sample the nearest texel, so
// each pixel becomes an exact square block.
Layout PlaceView(int width, int height) {
  std::int32_t factor = frame::WholeFactor(width, height);
  if (!Shape.Fullscreen) factor = std::min(factor, Shape.Scale);
  if (Shape.Fullscreen && Shape.Smooth) factor = 0;
  SDL_SetTextureScaleMode(ViewTexture, factor == 0 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  const frame::PictureRect view = frame::ViewRect(frame::FitPicture(width, height, factor));
  Layout layout;
  layout.OutputWidth = width;
  layout.OutputHeight = height;
  layout.View = {view.X, view.Y, view.Width, view.Height};
  return layout;
}

// Draws the last view at its place on black and presents the whole output.
// Where the renderer synchronises with the display, presenting waits for the
// refresh. The next view may come one refresh after the moment this one was
// allowed (a steady pace even when a wake-up comes late), but never sooner
// than 7/8 of a refresh after this present ended, so that a late present is
// not followed at once by another; where presenting waits for the refresh,
// the 1/8 left is the next one's room to catch the following refresh.
void Render() {
  if (Renderer == nullptr || DrawingReleased) return;
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(Renderer, &width, &height) != 0) return;
  if (width != Placed.OutputWidth || height != Placed.OutputHeight) Placed = PlaceView(width, height);
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(Renderer);
  if (HaveView) SDL_RenderCopy(Renderer, ViewTexture, nullptr, &Placed.View);
  SDL_RenderPresent(Renderer);
  const Uint64 now = SDL_GetPerformanceCounter();
  NextPresent = std::max(NextPresent + RefreshPeriod, now + RefreshPeriod / 8 * 7);
}

// The OpenGL renderer draws into a window made for OpenGL; given another, it
// has SDL make the window again, as a new X window, under the eyes of anyone
// who found the first. So a window that SDL's renderer of choice (the one
// SDL_RENDER_DRIVER names, else the first it offers) will be OpenGL's is
// made for OpenGL from the start.
Uint32 RendererWindowFlags() {
  const char* name = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  SDL_RendererInfo first{};
  if ((name == nullptr || *name == '\0') && SDL_GetRenderDriverInfo(0, &first) == 0) name = first.name;
  return name != nullptr && SDL_strcasecmp(name, "opengl") == 0 ? SDL_WINDOW_OPENGL : 0;
}

// One refresh of the window's display; 60 per second where it gives no rate
// (a virtual X server).
Uint64 DisplayRefreshPeriod() {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(MainWindow);
  int rate = 0;
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) rate = mode.refresh_rate;
  if (rate <= 0) rate = DefaultRefreshRate;
  return SDL_GetPerformanceFrequency() / static_cast<Uint64>(rate);
}

KeyPress LastKey;

Key KeyName(SDL_Keycode code) {
  switch (code) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_HOME: return Key::Home;
    case SDLK_COMMA: return Key::Comma;
    case SDLK_PERIOD: return Key::Period;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_q: return Key::Q;
    default: return Key::Other;
  }
}

// Turns one SDL event into a message; wake-ups and repaints are answered here.
bool ToMessage(const SDL_Event& event, Message& message) {
  switch (event.type) {
    case SDL_QUIT:
      message = Message::Close;
      return true;
    case SDL_KEYDOWN:
      message = (event.key.keysym.mod & KMOD_ALT) ? Message::Other : Message::KeyDown;
      if (message == Message::KeyDown)
        LastKey = {KeyName(event.key.keysym.sym), (event.key.keysym.mod & KMOD_SHIFT) != 0};
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        message = Message::Close;
        return true;
      }
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        Render();
      message = Message::Other;
      return true;
    default:
      message = Message::Other;
      return true;
  }
}
// The forge's icon, where the build has one; a window without it keeps the
// system's (a taskbar could not match it to the menu entry by its picture).
void SetIcon() {
  const WindowIconPixels icon = WindowIcon();
  if (icon.Size <= 0 || icon.Rgba == nullptr) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.Rgba), icon.Size,
                                                            icon.Size, 32, icon.Size * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(MainWindow, surface);
  SDL_FreeSurface(surface);
}
}  // namespace

std::string StartVideo() {
  // The program has its own main (SDL_MAIN_HANDLED): SDL is told so.
  SDL_SetMainReady();
  // The X11 class the window is registered under; this SDL reads it from
  // its own environment variable.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", "ORVA.", 1);
  // Where the renderer is SDL's software one, it presents through the
  // window system's own image transfer, not through an OpenGL texture behind
  // the window's surface (which would make the window a second time).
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
  // A full-screen window is also made as large as the screen: where no
  // window manager answers the request for full screen (a bare X server),
  // the window covers the screen all the same.
  SDL_Rect place{static_cast<int>(SDL_WINDOWPOS_UNDEFINED), static_cast<int>(SDL_WINDOWPOS_UNDEFINED),
                 ClientWidth * Shape.Scale, ClientHeight * Shape.Scale};
  if (Shape.Fullscreen && SDL_GetDisplayBounds(0, &place) != 0) place = {0, 0, ClientWidth, ClientHeight};
  const Uint32 flags =
      SDL_WINDOW_SHOWN | RendererWindowFlags() | (Shape.Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  MainWindow = SDL_CreateWindow("Quorvane", place.x, place.y, place.w, place.h, flags);
  if (MainWindow == nullptr) return SDL_GetError();
  SetIcon();
  if (Shape.Fullscreen) SDL_ShowCursor(SDL_DISABLE);
  // Synchronised with the display's refresh where the renderer can be; any
  // renderer otherwise, paced by the timer alone.
  Renderer = SDL_CreateRenderer(MainWindow, -1, SDL_RENDERER_PRESENTVSYNC);
  if (Renderer == nullptr) Renderer = SDL_CreateRenderer(MainWindow, -1, 0);
  if (Renderer == nullptr) return SDL_GetError();
  // The view goes up as it is drawn: 16-bit pixels, converted (where the
  // renderer takes no such texture) by SDL's own conversion.
  ViewTexture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, ClientWidth,
                                  ViewLines);
  if (ViewTexture == nullptr) return SDL_GetError();
  RefreshPeriod = DisplayRefreshPeriod();
  Render();
  return {};
}

ScreenFit FitScaleToScreen(std::int32_t scale) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {std::max(1, scale), 0, 0};
  return {std::max(1, std::min(scale, frame::WholeFactor(usable.w, usable.h))), usable.w, usable.h};
}

SDL_Window* MainWindowHandle() { return MainWindow; }

void PresentView(const Rgb565* view) {
  if (Renderer == nullptr || DrawingReleased) return;
  if (SDL_UpdateTexture(ViewTexture, nullptr, view, ClientWidth * static_cast<int>(sizeof(Rgb565))) == 0)
    HaveView = true;
  Render();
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
  if (ViewTexture != nullptr) SDL_DestroyTexture(ViewTexture);
  ViewTexture = nullptr;
  if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
  Renderer = nullptr;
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

namespace {

// Presents the newest view when one may wait and the display is ready for
// it; true when one was presented.
bool PresentWhenDue(NewestView newestView) {
  if (!ViewExpected || SDL_GetPerformanceCounter() < NextPresent) return false;
  const Rgb565* view = newestView();
  ViewExpected = view != nullptr;
  if (view == nullptr) return false;
  PresentView(view);
  return true;
}

// How long to wait for an event, in whole milliseconds rounded up (so that
// the wait never ends just short of its moment and spins): until the next
// present when a view may wait, and no longer than until (0: no limit). -1
// waits for as long as it takes.
int EventTimeout(Uint64 until) {
  if (ViewExpected && (until == 0 || NextPresent < until)) until = NextPresent;
  if (until == 0) return -1;
  const Uint64 now = SDL_GetPerformanceCounter();
  if (until <= now) return 0;
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 milliseconds = ((until - now) * 1000 + frequency - 1) / frequency;
  return static_cast<int>(std::min<Uint64>(milliseconds, INT_MAX));
}

bool NextEvent(SDL_Event& event, int timeout) {
  return (timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout)) != 0;
}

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

Message WaitMessage(NewestView newestView) {
  Message message = Message::Other;
  for (;;) {
    if (QuitPosted) return Message::Quit;
    if (!Postponed.empty()) {
      const SDL_Event event = Postponed.front();
      Postponed.pop_front();
      if (ToMessage(event, message)) return message;
      continue;
    }
    if (PresentWhenDue(newestView)) return Message::Frame;
    SDL_Event event;
    if (!NextEvent(event, EventTimeout(0))) continue;
    if (IsFrameWake(event)) {
      ViewExpected = true;
      continue;
    }
    if (ToMessage(event, message)) return message;
  }
}

void PauseForMessages(std::uint32_t milliseconds, NewestView newestView) {
  const Uint64 end = SDL_GetPerformanceCounter() + milliseconds * SDL_GetPerformanceFrequency() / 1000;
  for (;;) {
    PresentWhenDue(newestView);
    if (SDL_GetPerformanceCounter() >= end) return;
    SDL_Event event;
    if (!NextEvent(event, EventTimeout(end))) continue;
    if (IsFrameWake(event)) {
      ViewExpected = true;
    } else {
      Postpone(event);
    }
  }
}

void PostQuit() { QuitPosted = true; }

KeyPress LastKeyPress() { return LastKey; }

void SetWindowTitle(const std::string& title) {
  if (MainWindow == nullptr) return;
  std::string text = title;
  constexpr char EmDash[] = "\xE2\x80\x94";
  if (!Utf8Titles())
    for (std::size_t at = text.find(EmDash); at != std::string::npos; at = text.find(EmDash)) text.replace(at, 3, "-");
  SDL_SetWindowTitle(MainWindow, text.c_str());
}

bool CloseRequested() {
  SDL_PumpEvents();
  for (const Uint32 type : {static_cast<Uint32>(SDL_QUIT), static_cast<Uint32>(SDL_WINDOWEVENT)}) {
    SDL_Event events[64];
    const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, type, type);
    for (int i = 0; i < count; ++i)
      if (events[i].type == SDL_QUIT ||
          (events[i].type == SDL_WINDOWEVENT && events[i].window.event == SDL_WINDOWEVENT_CLOSE))
        return true;
  }
  return false;
}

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
