#include "shell/lifecycle.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "assets/asset_check.h"
#include "assets/asset_file.h"
#include "effects/sprites.h"
#include "engine/transform.h"
#include "platform/files.h"
#include "platform/system_files.h"
#include "shell/clock.h"
#include "show/sections.h"
#include "show/sequencer.h"

namespace shell {

void StartSubsystems() {
  ResetClock();
  engine::InitEngine();
  effects::BuildAddTable();
}

namespace {

constexpr char ShowArchiveName[] = "qvane.dat";

// Where a missing asset was looked for: on disk from the current directory,
// then in the archive, or not there because the archive is missing.
std::string NotFoundMessage(const assets::AssetFailure& failure, bool archiveOpened) {
  std::error_code error;
  const std::string here = platform::TextFromPath(std::filesystem::current_path(error));
  const std::string name = platform::DiskPath(failure.Name);
  std::string text = name + ": not found on disk in " + (error ? "the current directory" : here);
  text += archiveOpened ? std::string(" nor in ") + ShowArchiveName : std::string(", and ") + ShowArchiveName + " is missing";
  if (platform::PathExists(name)) text += " (" + name + " on disk is not a regular file)";
  return text;
}

}  // namespace

// A missing archive is no failure by itself: loose files may stand in for
// all of it, and the first asset found nowhere says that the archive is
// missing. An archive that is there but cannot serve its members ends the
// start-up at once, naming the archive and the cause.
std::string LoadShow() {
  assets::ForgetAssetFailure();
  assets::Archive* showArchive = assets::OpenArchive(ShowArchiveName, 0);
  const std::int32_t archiveError = assets::AssetError();
  if (archiveError != 0 && !(showArchive == nullptr && archiveError == ENOENT)) {
    std::string problem = assets::ArchiveProblem(ShowArchiveName, showArchive, archiveError);
    if (showArchive != nullptr) assets::CloseArchive(showArchive);
    assets::AssetError();
    return problem;
  }
  show::LoadIntroAssets();
  show::LoadLandscapeAssets();
  show::LoadTwirlAssets();
  show::LoadTunnelAssets();
  show::LoadWaterAssets();
  show::LoadSpaceAssets();
  if (showArchive != nullptr) assets::CloseArchive(showArchive);
  const assets::AssetFailure& failure = assets::FirstAssetFailure();
  if (failure.Code == assets::AssetNotFound) return NotFoundMessage(failure, showArchive != nullptr);
  if (failure.Code != 0) return assets::AssetFailureMessage(failure);
  show::PrerenderLandscape();
  return {};
}

void PrepareShow() { show::InstallFirstSection(); }

void EnableShow() {
  TicksEnabled.store(true, std::memory_order_relaxed);
  FramesEnabled.store(true, std::memory_order_relaxed);
}

std::string StartHeadless(frame::BlitSink sink) {
  frame::InitFrameBuffer();
  frame::SetBlitSink(sink);
  StartSubsystems();
  if (std::string failure = LoadShow(); !failure.empty()) return failure;
  PrepareShow();
  EnableShow();
  return {};
}

}  // namespace shell
