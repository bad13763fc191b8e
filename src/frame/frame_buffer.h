#pragma once
// The software frame buffer every renderer draws into, and the two steps that
// frame each drawing: BeginFrame moves the view into the letterbox, PresentFrame
// hands it to the window and moves it back.
#include <atomic>
#include <cstdint>

#include "frame/rgb565.h"

namespace frame {

constexpr std::int32_t FrameWidth = 640;
constexpr std::int32_t FrameHeight = 480;
constexpr std::int32_t FrameBytes = FrameWidth * FrameHeight * 2;  // 614400
constexpr std::int32_t LetterboxTop = 60;  // view lines sit at window lines 60..419
constexpr std::int32_t ViewLines = 360;    // lines of the letterboxed view

extern std::int32_t ScreenWidth;  // pixels per line, 640
extern std::int32_t ViewHeight;   // 480 between frames, 360 while a letterboxed frame is drawn
extern Rgb565* FrameBuffer;       // 640 x 480 pixels, line after line
extern Rgb565* ViewBase;          // where renderers draw
extern bool LetterboxMode;
extern std::atomic<std::uint32_t> FrameCount;  // frames presented since start-up
extern bool MmxAvailable;

// Allocates the frame buffer (once) and sets the between-frames values.
void InitFrameBuffer();

void BeginFrame();
void PresentFrame();
// PresentFrame's move back alone: ends a frame drawn only in part, which is
// neither handed on nor counted.
void EndFrame();

// Hands ViewHeight lines of 640 pixels starting at pixels to wherever frames
// go: the window's mailbox in the show, the shot writer in --shot mode. Only
// lines inside the FrameBuffer are handed on, so a stray ViewBase never makes
// it read outside the buffer.
void BlitToWindow(const Rgb565* pixels);
using BlitSink = void (*)(const Rgb565* pixels, std::int32_t lines);
void SetBlitSink(BlitSink sink);

// What a sink does with a view to show it as the window does: the lines
// (clamped to the view's 360) go into the 640 x 480 clientArea at line 60,
// and the view's lines below them turn black. The bands are left as they are.
void LetterboxIntoClientArea(Rgb565* clientArea, const Rgb565* pixels, std::int32_t lines);

// Block copy and clear of an even byte count; source and destination never overlap.
void FastCopy(const void* source, void* destination, std::uint32_t byteCount);
void FastZero(void* destination, std::uint32_t byteCount);

}  // namespace frame
