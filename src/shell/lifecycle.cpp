#include "shell/lifecycle.h"

#include "shell/clock.h"
#include "show/sections.h"
#include "show/sequencer.h"

namespace shell {

void StartSubsystems() {
  ResetClock();
  // Still to be wired as their owners land: the engine's trigonometric tables
  // with LightRange 100, the asset store's start-up and the AddTable build.
}

std::string LoadShow() {
  // Still to be wired: registering "qvane.dat" before the loaders, closing it
  // after them, and the loaders' error check naming the failed asset.
  show::LoadIntroAssets();
  show::LoadLandscapeAssets();
  show::LoadTwirlAssets();
  show::LoadTunnelAssets();
  show::LoadWaterAssets();
  show::LoadSpaceAssets();
  show::PrerenderLandscape();
  return {};
}

void PrepareShow() { show::InstallFirstSection(); }

void EnableShow() {
  TicksEnabled.store(true, std::memory_order_relaxed);
  FramesEnabled.store(true, std::memory_order_relaxed);
}

}  // namespace shell
