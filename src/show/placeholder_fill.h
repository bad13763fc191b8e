#pragma once
// A section that does not draw itself yet fills its view with one flat
// colour, so the chain can be watched before every section is built.
#include <cstdint>

#include "frame/frame_buffer.h"

namespace show {

inline void FillView(Rgb565 colour) {
  frame::BeginFrame();
  const std::int32_t pixels = frame::ScreenWidth * frame::ViewHeight;
  for (std::int32_t i = 0; i < pixels; ++i) frame::ViewBase[i] = colour;
  frame::PresentFrame();
}

}  // namespace show
