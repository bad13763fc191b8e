/*
 * Hands the newest finished view from the clock thread to the main thread through one static
 * Mailbox with two buffers. HandFrame fills Waiting and marks it Fresh, and TakeFrame swaps
 * Waiting with Shown and hands out Shown. CloseMailbox refuses views until OpenMailbox runs. The
 * wake callback fires only when the main thread last found nothing.
 */
#include "shell/frame_mailbox.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "frame/frame_buffer.h"

namespace shell {

namespace {
constexpr std::int32_t ViewPixels = frame::FrameWidth * frame::ViewLines;

// Two buffers: the clock thread copies into Waiting under the lock; the main
// thread swaps Waiting with Shown under the lock and reads Shown without it.
struct Mailbox {
  std::mutex Lock;
  std::unique_ptr<Rgb565[]> Waiting = std::make_unique<Rgb565[]>(ViewPixels);
  std::unique_ptr<Rgb565[]> Shown = std::make_unique<Rgb565[]>(ViewPixels);
  bool Fresh = false;
  bool Closed = false;
  bool WakeWanted = true;  // the main thread last found the mailbox empty
};

Mailbox& TheMailbox() {
  static Mailbox mailbox;
  return mailbox;
}

std::atomic<FrameWake> Wake{nullptr};
}  // namespace

void SetFrameWake(FrameWake wake) { Wake.store(wake, std::memory_order_release); }

bool HandFrame(const Rgb565* pixels, std::int32_t lines) {
  Mailbox& box = TheMailbox();
  // Lines beyond 360 are cut, and the part of the view below the copied lines is zeroed, so a
  // shorter view shows black underneath.
  const std::int32_t copied = std::clamp(lines, 0, frame::ViewLines);
  bool wake = false;
  {
    std::lock_guard<std::mutex> hold(box.Lock);
    if (box.Closed) return false;
    std::memcpy(box.Waiting.get(), pixels, static_cast<std::size_t>(copied) * frame::FrameWidth * sizeof(Rgb565));
    std::memset(box.Waiting.get() + copied * frame::FrameWidth, 0,
                static_cast<std::size_t>(frame::ViewLines - copied) * frame::FrameWidth * sizeof(Rgb565));
    // Only the first view after an empty TakeFrame asks for a wake; WakeWanted stays false until
    // the next empty look.
    wake = box.WakeWanted;
    box.WakeWanted = false;
    box.Fresh = true;
  }
  if (wake) {
    if (FrameWake wake = Wake.load(std::memory_order_acquire)) wake();
  }
  return true;
}

bool TakeFrame(const Rgb565*& view) {
  Mailbox& box = TheMailbox();
  std::lock_guard<std::mutex> hold(box.Lock);
  if (!box.Fresh || box.Closed) {
    box.WakeWanted = true;
    return false;
  }
  // Swapping pointers makes the view just shown the next Waiting buffer, so HandFrame can
  // overwrite it while the main thread reads Shown without the lock.
  box.Waiting.swap(box.Shown);
  box.Fresh = false;
  view = box.Shown.get();
  return true;
}

void CloseMailbox() {
  Mailbox& box = TheMailbox();
  std::lock_guard<std::mutex> hold(box.Lock);
  box.Closed = true;
  box.Fresh = false;
}

void OpenMailbox() {
  Mailbox& box = TheMailbox();
  std::lock_guard<std::mutex> hold(box.Lock);
  box.Closed = false;
  box.Fresh = false;
  box.WakeWanted = true;
}

}  // namespace shell
