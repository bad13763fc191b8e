#include "web/client_area.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "frame/frame_buffer.h"

namespace web {

namespace {
Rgb565 Pixels[frame::FrameWidth * frame::FrameHeight];
bool NewFrame = false;
}  // namespace

void ClientAreaSink(const Rgb565* pixels, std::int32_t lines) {
  const std::int32_t shown = std::clamp(lines, 0, frame::ViewLines);
  Rgb565* view = Pixels + frame::LetterboxTop * frame::FrameWidth;
  std::memcpy(view, pixels, static_cast<std::size_t>(shown) * frame::FrameWidth * sizeof(Rgb565));
  std::memset(view + shown * frame::FrameWidth, 0,
              static_cast<std::size_t>(frame::ViewLines - shown) * frame::FrameWidth * sizeof(Rgb565));
  NewFrame = true;
}

void SetClientArea(const Rgb565* clientArea) {
  std::memcpy(Pixels, clientArea, sizeof Pixels);
  NewFrame = true;
}

const Rgb565* ClientArea() { return Pixels; }

bool TakeNewFrame() { return std::exchange(NewFrame, false); }

}  // namespace web
