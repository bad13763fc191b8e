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
// The owner of the message boxes; null before the window exists.
SDL_Window* MainWindowHandle();

// Puts 360 lines of 640 pixels at client line 60 of the picture, enlarged as
// the window's shape says. A no-op once drawing is released.
void PresentView(const Rgb565* view);

// A full-screen window leaves the screen (it is hidden), so that a message
// box is not hidden behind it. A no-op for a plain window.
void LeaveFullscreen();

// Releases what presenting needs; nothing reaches the window afterwards.
void ReleaseWindowDrawing();

// Ends the window and SDL's video.
void CloseMainWindow();

// Safe from any thread: wakes the main thread to take a frame.
void WakeMainThread();

// Frame: the clock thread woke the main thread and its frame was taken; no
// window message, but a moment at which the loop may look at the show's state.
enum class Message { Quit, KeyDown, Close, Frame, Other };

// Called on the main thread whenever the clock thread has woken it.
using FrameReady = void (*)();

// Waits for the next message. A wake-up from the clock thread is answered by
// calling frameReady and comes back as Frame. Returns Quit once PostQuit was
// called. Keys held with Alt come back as Other: they are not handled.
Message WaitMessage(FrameReady frameReady);

// Lets milliseconds pass without handling messages (they stay queued, in
// order), still answering every wake-up at once, so the picture keeps moving.
void PauseForMessages(std::uint32_t milliseconds, FrameReady frameReady);

void PostQuit();

// For work that keeps the main thread busy for seconds: takes the window
// system's events into the queue, where they wait in order to be handled
// later, and tells whether a key (not held with Alt) or the close box is
// among them.
bool EndRequested();

}  // namespace platform
