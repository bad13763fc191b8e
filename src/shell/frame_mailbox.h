#pragma once
// The hand-over of finished views from the clock thread to the main thread,
// which alone talks to the window. The mailbox holds the newest view only: a
// view handed before the main thread took the previous one replaces it. The
// mailbox's own lock guards everything in it.
#include <cstdint>

#include "frame/rgb565.h"

namespace shell {

// Called (outside the lock) when a view arrives after the main thread found
// the mailbox empty, so the main thread wakes up; must be safe to call from
// any thread. While views keep coming, the main thread looks in once per
// display refresh and finds one each time: no wake-up is needed then.
using FrameWake = void (*)();
void SetFrameWake(FrameWake wake);

// Clock thread: copies lines (at most 360) of 640 pixels into the mailbox.
// Returns false, and copies nothing, once the mailbox is closed.
bool HandFrame(const Rgb565* pixels, std::int32_t lines);

// Main thread: when a view arrived since the last call, makes it available
// through view (640 x 360 pixels, valid until the next call) and returns true;
// otherwise asks for a wake-up with the next view.
bool TakeFrame(const Rgb565*& view);

// After a key press or the close box: later views are refused and a view
// still waiting is dropped, so nothing handed from now on reaches the window.
void CloseMailbox();
// An empty, open mailbox, as at start-up.
void OpenMailbox();

}  // namespace shell
