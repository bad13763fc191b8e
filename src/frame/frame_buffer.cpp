#include "frame/frame_buffer.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace frame {

std::int32_t ScreenWidth = FrameWidth;
std::int32_t ViewHeight = FrameHeight;
Rgb565* FrameBuffer = nullptr;
Rgb565* ViewBase = nullptr;
bool LetterboxMode = false;
std::atomic<std::uint32_t> FrameCount{0};
bool MmxAvailable = false;

namespace {
std::atomic<BlitSink> CurrentSink{nullptr};

// Pixel offset of p inside the FrameBuffer, or -1 when p lies outside it.
// Compared as addresses so that no pointer outside the buffer is ever formed.
std::int64_t OffsetInFrameBuffer(const Rgb565* p) {
  if (FrameBuffer == nullptr) return -1;
  const auto first = reinterpret_cast<std::uintptr_t>(FrameBuffer);
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  if (at < first) return -1;
  const std::uintptr_t bytes = at - first;
  if (bytes >= static_cast<std::uintptr_t>(FrameBytes) || bytes % sizeof(Rgb565) != 0) return -1;
  return static_cast<std::int64_t>(bytes / sizeof(Rgb565));
}
}  // namespace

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

// A frame handler that presents without its BeginFrame would move ViewBase 60
// lines in front of the buffer; the view then snaps back to the buffer's start,
// where every frame begins anyway.
void EndFrame() {
  if (!LetterboxMode) return;
  ViewHeight = FrameHeight;
  const std::int64_t back = (ScreenWidth * ViewHeight - (ScreenWidth * ScreenWidth * 9) / 16) / 2;
  const std::int64_t at = OffsetInFrameBuffer(ViewBase);
  ViewBase = (at >= back) ? FrameBuffer + (at - back) : FrameBuffer;
}

void PresentFrame() {
  BlitToWindow(ViewBase);
  EndFrame();
  FrameCount.fetch_add(1, std::memory_order_relaxed);
}

void BlitToWindow(const Rgb565* pixels) {
  BlitSink sink = CurrentSink.load(std::memory_order_acquire);
  const std::int64_t at = OffsetInFrameBuffer(pixels);
  if (sink == nullptr || at < 0 || ScreenWidth != FrameWidth) return;
  const std::int64_t linesLeft = (FrameWidth * FrameHeight - at) / FrameWidth;
  const std::int64_t lines = ViewHeight < linesLeft ? ViewHeight : linesLeft;
  if (lines > 0) sink(pixels, static_cast<std::int32_t>(lines));
}

void SetBlitSink(BlitSink sink) { CurrentSink.store(sink, std::memory_order_release); }

void LetterboxIntoClientArea(Rgb565* clientArea, const Rgb565* pixels, std::int32_t lines) {
  const std::int32_t shown = lines < 0 ? 0 : (lines > ViewLines ? ViewLines : lines);
  Rgb565* view = clientArea + LetterboxTop * FrameWidth;
  std::memcpy(view, pixels, static_cast<std::size_t>(shown) * FrameWidth * sizeof(Rgb565));
  std::memset(view + shown * FrameWidth, 0, static_cast<std::size_t>(ViewLines - shown) * FrameWidth * sizeof(Rgb565));
}

void FastCopy(const void* source, void* destination, std::uint32_t byteCount) {
  std::memcpy(destination, source, byteCount);
}

void FastZero(void* destination, std::uint32_t byteCount) { std::memset(destination, 0, byteCount); }

}  // namespace frame
