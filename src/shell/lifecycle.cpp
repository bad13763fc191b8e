#include "shell/lifecycle.h"

#include <cerrno>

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

// A missing asset: where it was looked for on disk, and in the archive; or,
// when no folder holds the archive, the archive first, with every folder it
// was looked for in.
std::string NotFoundMessage(const assets::AssetFailure& failure, bool archiveOpened, const DataFolder& data) {
  const std::string name = platform::DiskPath(failure.Name);
  const std::string here = data.LookedIn.empty() ? std::string("the current directory") : data.LookedIn.front();
  std::string text;
  if (archiveOpened) {
    text = name + ": not found on disk in " + here + " nor in " + ArchivePath(data);
  } else {
    text = std::string(ShowArchiveName) + " not found: looked for it in " +
           (data.LookedIn.empty() ? here : FolderList(data.LookedIn)) + "; " + name + " is not on disk in " + here +
           " either";
  }
  if (platform::PathExists(name)) text += " (" + name + " on disk is not a regular file)";
  return text;
}

// The archive of the loading phase under way.
assets::Archive* ShowArchive = nullptr;

// A missing archive is no failure by itself: loose files may stand in for
// all of it, and the first asset found nowhere says that the archive is
// missing. An archive that is there but cannot serve its members ends the
// start-up at once, naming the archive and the cause.
std::string OpenShowArchive(const DataFolder& data) {
  assets::ForgetAssetFailure();
  const std::string path = ArchivePath(data);
  ShowArchive = assets::OpenArchive(path, 0);
  const std::int32_t archiveError = assets::AssetError();
  if (archiveError != 0 && !(ShowArchive == nullptr && archiveError == ENOENT)) {
    std::string problem = assets::ArchiveProblem(path, ShowArchive, archiveError);
    if (ShowArchive != nullptr) assets::CloseArchive(ShowArchive);
    ShowArchive = nullptr;
    assets::AssetError();
    return problem;
  }
  return {};
}

// A damaged member is named after the archive that holds it; a loose file on
// disk (which wins over the member) by its own name.
std::string FinishLoading(const DataFolder& data) {
  const bool archiveOpened = ShowArchive != nullptr;
  if (archiveOpened) assets::CloseArchive(ShowArchive);
  ShowArchive = nullptr;
  const assets::AssetFailure& failure = assets::FirstAssetFailure();
  if (failure.Code == assets::AssetNotFound) return NotFoundMessage(failure, archiveOpened, data);
  if (failure.Code != 0) {
    const bool member = archiveOpened && !platform::FileExists(platform::DiskPath(failure.Name));
    return (member ? ArchivePath(data) + ": " : std::string()) + assets::AssetFailureMessage(failure);
  }
  show::PrerenderLandscape();
  return {};
}

}  // namespace

std::string CheckShowArchive(const DataFolder& data) {
  if (!data.ArchiveFound) return {};
  std::string problem = OpenShowArchive(data);
  if (ShowArchive != nullptr) assets::CloseArchive(ShowArchive);
  ShowArchive = nullptr;
  assets::AssetError();
  return problem;
}

std::string LoadShowStep(int step, const DataFolder& data) {
  switch (step) {
    case 0: return OpenShowArchive(data);
    case 1: show::LoadIntroAssets(); return {};
    case 2: show::LoadLandscapeAssets(); return {};
    case 3: show::LoadTwirlAssets(); return {};
    case 4: show::LoadTunnelAssets(); return {};
    case 5: show::LoadWaterAssets(); return {};
    case 6: show::LoadSpaceAssets(); return {};
    default: return FinishLoading(data);
  }
}

std::string LoadShow(const DataFolder& data) {
  for (int step = 0; step < LoadingSteps; ++step) {
    if (std::string failure = LoadShowStep(step, data); !failure.empty()) return failure;
  }
  return {};
}

void PrepareShow() { show::InstallFirstSection(); }

void EnableShow() {
  TicksEnabled.store(true, std::memory_order_relaxed);
  FramesEnabled.store(true, std::memory_order_relaxed);
}

std::string StartHeadless(frame::BlitSink sink, const DataFolder& data) {
  frame::InitFrameBuffer();
  frame::SetBlitSink(sink);
  StartSubsystems();
  if (std::string failure = LoadShow(data); !failure.empty()) return failure;
  PrepareShow();
  EnableShow();
  return {};
}

}  // namespace shell
