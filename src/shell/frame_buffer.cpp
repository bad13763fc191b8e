#include "shell/frame_buffer.h"

#include <cstring>
#include <memory>

namespace shell {

std::int32_t ScreenWidth = FrameWidth;
std::int32_t ViewHeight = FrameHeight;
Rgb565* FrameBuffer = nullptr;
Rgb565* ViewBase = nullptr;
bool LetterboxMode = false;
std::atomic<std::uint32_t> FrameCount{0};
bool MmxAvailable = false;

namespace {
std::atomic<BlitSink> CurrentSink{nullptr};
}

void InitFrameBuffer() {
  static std::unique_ptr<Rgb565[]> storage;
  if (!storage) storage = std::make_unique<Rgb565[]>(FrameWidth * FrameHeight);
  ScreenWidth = FrameWidth;
  ViewHeight = FrameHeight;
  FrameBuffer = storage.get();
  ViewBase = FrameBuffer;
}

// The view is the middle 360 lines: 9/16 of the width tall. ViewBase counts
// pixels, so the byte advance ScreenWidth * (ViewHeight - 360) of the original
// is a pixel advance of half that (60 lines).
void BeginFrame() {
  if (!LetterboxMode) return;
  const std::int32_t viewLines = (9 * ScreenWidth) / 16;
  ViewBase += ScreenWidth * (ViewHeight - viewLines) / 2;
  ViewHeight = viewLines;
}

void PresentFrame() {
  BlitToWindow(ViewBase);
  if (LetterboxMode) {
    ViewHeight = FrameHeight;
    ViewBase -= (ScreenWidth * ViewHeight - (ScreenWidth * ScreenWidth * 9) / 16) / 2;
  }
  FrameCount.fetch_add(1, std::memory_order_relaxed);
}

void BlitToWindow(const Rgb565* pixels) {
  if (BlitSink sink = CurrentSink.load(std::memory_order_acquire)) sink(pixels, ViewHeight);
}

void SetBlitSink(BlitSink sink) { CurrentSink.store(sink, std::memory_order_release); }

void FastCopy(const void* source, void* destination, std::uint32_t byteCount) {
  std::memcpy(destination, source, byteCount);
}

void FastZero(void* destination, std::uint32_t byteCount) { std::memset(destination, 0, byteCount); }

}  // namespace shell
