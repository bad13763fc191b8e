#include "shell/lifecycle.h"

#include "assets/asset_check.h"
#include "assets/asset_file.h"
#include "effects/sprites.h"
#include "engine/transform.h"
#include "shell/clock.h"
#include "show/sections.h"
#include "show/sequencer.h"

namespace shell {

void StartSubsystems() {
  ResetClock();
  engine::InitEngine();
  effects::BuildAddTable();
}

// The archive's registration is not examined on its own: a missing archive
// shows itself in the first asset that cannot be found, and the failure then
// says that the archive did not open. Its error is taken off the layer so
// that it is not mistaken for the first loader's.
std::string LoadShow() {
  assets::ForgetAssetFailure();
  assets::Archive* showArchive = assets::OpenArchive("qvane.dat", 0);
  const std::int32_t archiveError = showArchive ? 0 : assets::AssetError();
  show::LoadIntroAssets();
  show::LoadLandscapeAssets();
  show::LoadTwirlAssets();
  show::LoadTunnelAssets();
  show::LoadWaterAssets();
  show::LoadSpaceAssets();
  if (showArchive != nullptr) assets::CloseArchive(showArchive);
  const assets::AssetFailure& failure = assets::FirstAssetFailure();
  if (failure.Code != 0) {
    std::string text = assets::AssetFailureMessage(failure);
    if (showArchive != nullptr) return text;
    if (archiveError == assets::AssetNotFound) return text + "; the archive qvane.dat is missing";
    text += "; the archive qvane.dat could not be opened (error " + std::to_string(archiveError) + ")";
    return text;
  }
  show::PrerenderLandscape();
  return {};
}

void PrepareShow() { show::InstallFirstSection(); }

void EnableShow() {
  TicksEnabled.store(true, std::memory_order_relaxed);
  FramesEnabled.store(true, std::memory_order_relaxed);
}

}  // namespace shell
