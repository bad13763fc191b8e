// The landscape flight.
#include "engine/state.h"
#include "frame/frame_buffer.h"
#include "show/placeholder_fill.h"
#include "show/sections.h"

namespace show {

void LoadLandscapeAssets() {}

void PrerenderLandscape() {
  frame::LetterboxMode = true;
  engine::CameraMode = true;
  engine::LightEnabled = true;
}

void LandscapeFrame() { FillView(0x0400); }  // green

}  // namespace show
