/*
 * Holds the page's copy of the client area; each sink overwrites it and raises a flag that
 * TakeNewFrame returns and clears, so each change is reported only once.
 */
#include "web/client_area.h"

#include <cstring>
#include <utility>

#include "frame/frame_buffer.h"

namespace web {

namespace {
Rgb565 Pixels[frame::FrameWidth * frame::FrameHeight];
bool NewFrame = false;
}  // namespace

void ClientAreaSink(const Rgb565* pixels, std::int32_t lines) {
  frame::LetterboxIntoClientArea(Pixels, pixels, lines);
  NewFrame = true;
}

void SetClientArea(const Rgb565* clientArea) {
  std::memcpy(Pixels, clientArea, sizeof Pixels);
  NewFrame = true;
}

const Rgb565* ClientArea() { return Pixels; }

bool TakeNewFrame() { return std::exchange(NewFrame, false); }

}  // namespace web
