#include "shell/lifecycle.h"

#include "assets/asset_file.h"
#include "shell/clock.h"
#include "show/sections.h"
#include "show/sequencer.h"

namespace shell {

void StartSubsystems() {
  ResetClock();
  // Still to be wired as their owners land: the engine's trigonometric tables
  // with LightRange 100, the asset store's start-up and the AddTable build.
}

// A missing archive is not examined here: it shows itself in the assets that
// then cannot be found.
std::string LoadShow() {
  assets::Archive* showArchive = assets::OpenArchive("qvane.dat", 0);
  show::LoadIntroAssets();
  show::LoadLandscapeAssets();
  show::LoadTwirlAssets();
  show::LoadTunnelAssets();
  show::LoadWaterAssets();
  show::LoadSpaceAssets();
  // Still to be wired: the loaders' error check naming the failed asset.
  if (showArchive != nullptr) assets::CloseArchive(showArchive);
  show::PrerenderLandscape();
  return {};
}

void PrepareShow() { show::InstallFirstSection(); }

void EnableShow() {
  TicksEnabled.store(true, std::memory_order_relaxed);
  FramesEnabled.store(true, std::memory_order_relaxed);
}

}  // namespace shell
