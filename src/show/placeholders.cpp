// Temporary bodies of the section loaders and frame handlers: each frame
// handler draws its section as one flat colour, so the chain can be watched
// before the sections draw themselves. Every section's own work replaces its
// functions here.
#include <cstdint>

#include "engine/state.h"
#include "frame/frame_buffer.h"
#include "show/sections.h"

namespace show {

namespace {
void FillView(Rgb565 colour) {
  frame::BeginFrame();
  const std::int32_t pixels = frame::ScreenWidth * frame::ViewHeight;
  for (std::int32_t i = 0; i < pixels; ++i) frame::ViewBase[i] = colour;
  frame::PresentFrame();
}
}  // namespace

void LoadLandscapeAssets() {}
void LoadTunnelAssets() {}
void LoadWaterAssets() {}
void LoadSpaceAssets() {}

void PrerenderLandscape() {
  frame::LetterboxMode = true;
  engine::CameraMode = true;
  engine::LightEnabled = true;
}

void LandscapeFrame() { FillView(0x0400); }      // green
void TunnelFrame() { FillView(0x001F); }         // blue
void WaterFrame() { FillView(0x07FF); }          // cyan
void SpaceFrame() { FillView(0x0010); }          // navy

void AdvanceWater() {}

}  // namespace show
