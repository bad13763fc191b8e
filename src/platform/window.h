#pragma once
// The show's window over SDL2: created, shown, presented to and pumped on the
// main thread only. SDL on X11 breaks when window calls come from two
// threads, so the clock thread never calls in here except WakeMainThread.
#include <cstdint>
#include <string>

#include "frame/rgb565.h"

struct SDL_Window;

namespace platform {

// Starts SDL's video. Returns an empty text, or SDL's reason when there is no
// usable display.
std::string StartVideo();

// How the 640 x 480 picture is shown: in a window Scale times its size, or
// on the desktop's full screen, enlarged by the largest whole factor that
// fits (Smooth: to the largest 4:3 rectangle, filtered), centred on black.
struct WindowShape {
  bool Fullscreen = false;
  bool Smooth = false;
  std::int32_t Scale = 1;
};

// Creates and shows the window: title "Quorvane", a client area of Scale x
// 640 x 480 (or the full screen), black, fixed size, X11 class "ORVA.".
// Returns an empty text or SDL's reason.
std::string CreateMainWindow(const WindowShape& shape = {});

// The largest window scale, up to scale and at least 1, at which the window
// fits the display's usable area (the desktop less its panels), whose size
// comes with it.
struct ScreenFit {
  std::int32_t Scale = 1;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};
ScreenFit FitScaleToScreen(std::int32_t scale);

// The owner of the message boxes; null before the window exists.
SDL_Window* MainWindowHandle();

// Puts 360 lines of 640 pixels at client line 60 of the picture at once,
// enlarged as the window's shape says. For the pictures the main thread draws
// itself (the loading picture); the clock thread's views reach the window
// through WaitMessage and PauseForMessages, at the display's pace. A no-op
// once drawing is released.
void PresentView(const Rgb565* view);

// A full-screen window leaves the screen (it is hidden), so that a message
// box is not hidden behind it. A no-op for a plain window.
void LeaveFullscreen();

// Releases what presenting needs; nothing reaches the window afterwards.
void ReleaseWindowDrawing();

// Ends the window and SDL's video.
void CloseMainWindow();

// Safe from any thread: tells the main thread that a new view waits.
void WakeMainThread();

// Frame: a view of the clock thread's was presented; no window message, but
// a moment at which the loop may look at the show's state.
enum class Message { Quit, KeyDown, Close, Frame, Other };

// The keys a player of the show answers; every other key is Other.
enum class Key { Other, Space, Left, Right, PageUp, PageDown, Home, Comma, Period, Escape, Q };
struct KeyPress {
  Key Name = Key::Other;
  bool Shift = false;
};

// The key of the last KeyDown that WaitMessage returned.
KeyPress LastKeyPress();

// Sets the window's title (UTF-8). Unless PrepareUtf8Titles made UTF-8
// titles possible (platform/title_text.h), an em dash becomes a hyphen.
void SetWindowTitle(const std::string& title);

// Called on the main thread when the display is ready for a new picture and
// one may wait (the clock thread woke the main thread, or the last call gave
// one): the newest view (640 x 360 pixels), or null when none came since.
using NewestView = const Rgb565* (*)();

// Waits for the next message. Meanwhile the clock thread's views are
// presented at most once per display refresh, the newest one each time:
// synchronised with the refresh where the renderer offers it, and in any case
// no sooner than a timer at the display's refresh rate allows. A presented
// view comes back as Frame. Returns Quit once PostQuit was called. Keys held
// with Alt come back as Other: they are not handled.
Message WaitMessage(NewestView newestView);

// Lets milliseconds pass without handling messages (they stay queued, in
// order), still presenting views at the display's pace, so the picture keeps
// moving.
void PauseForMessages(std::uint32_t milliseconds, NewestView newestView);

void PostQuit();

// For work that keeps the main thread busy for seconds: takes the window
// system's events into the queue, where they wait in order to be handled
// later, and tells whether a key (not held with Alt) or the close box is
// among them.
bool EndRequested();

// The same for the close box alone: keys stay queued and do not count.
bool CloseRequested();

}  // namespace platform
