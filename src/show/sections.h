#pragma once
// The sections' loaders and frame handlers, and the water section's per-tick
// work. The tick handlers are the sequencer's (show/sequencer.h).

namespace show {

// Loaders, called in this order while the show's archive is registered.
void LoadIntroAssets();
void LoadLandscapeAssets();
void LoadTwirlAssets();  // also loads the grid-warp pictures
void LoadTunnelAssets();
void LoadWaterAssets();
void LoadSpaceAssets();

// Draws the landscape's first frame for the intro's crossfade, after the
// archive is closed; also sets the letterbox and the engine's camera and
// lighting switches for the show.
void PrerenderLandscape();

// The transform of the landscape's 83 scene meshes with their turns and
// places, as LandscapeFrame and PrerenderLandscape do it (benchmarks time it
// alone).
void TransformLandscapeScene();

// Frame handlers, in the order of the chain.
void GroupTitleFrame();
void LandscapeFadeFrame();
void LandscapeFrame();
void ShowTitleFrame();
void WhiteFadeFrame();
void TwirlFrame();
void WarpFrame();
void TunnelFrame();
void WaterFrame();
void SpaceFrame();

// The water section's work of one tick between counting WaterTicks and its
// end test: the scrolling panels and the greeting letters.
void AdvanceWater();

}  // namespace show
