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
// then in the archive, or not there because the archive is missing from every
// place the data was looked for.
std::string NotFoundMessage(const assets::AssetFailure& failure, const std::string& archivePath, bool archiveOpened,
                            const DataFolder& data) {
  std::error_code error;
  const std::string here = platform::TextFromPath(std::filesystem::current_path(error));
  const std::string name = platform::DiskPath(failure.Name);
  std::string text = name + ": not found on disk in " + (error ? "the current directory" : here);
  if (archiveOpened) {
    text += " nor in " + archivePath;
  } else {
    text += std::string(", and ") + ShowArchiveName + " is missing";
    if (!data.LookedIn.empty()) {
      text += " (looked for it in " + here;
      for (std::size_t i = 0; i < data.LookedIn.size(); ++i)
        text += (i + 1 == data.LookedIn.size() ? " and in " : ", in ") + data.LookedIn[i];
      text += ")";
    }
  }
  if (platform::PathExists(name)) text += " (" + name + " on disk is not a regular file)";
  return text;
}

// The archive of the loading phase under way, and where it was looked for.
assets::Archive* ShowArchive = nullptr;
std::string ShowArchivePath;

// A missing archive is no failure by itself: loose files may stand in for
// all of it, and the first asset found nowhere says that the archive is
// missing. An archive that is there but cannot serve its members ends the
// start-up at once, naming the archive and the cause.
std::string OpenShowArchive(const DataFolder& data) {
  assets::ForgetAssetFailure();
  ShowArchivePath = data.Prefix + ShowArchiveName;
  ShowArchive = assets::OpenArchive(ShowArchivePath, 0);
  const std::int32_t archiveError = assets::AssetError();
  if (archiveError != 0 && !(ShowArchive == nullptr && archiveError == ENOENT)) {
    std::string problem = assets::ArchiveProblem(ShowArchivePath, ShowArchive, archiveError);
    if (ShowArchive != nullptr) assets::CloseArchive(ShowArchive);
    ShowArchive = nullptr;
    assets::AssetError();
    return problem;
  }
  return {};
}

std::string FinishLoading(const DataFolder& data) {
  const bool archiveOpened = ShowArchive != nullptr;
  if (archiveOpened) assets::CloseArchive(ShowArchive);
  ShowArchive = nullptr;
  const assets::AssetFailure& failure = assets::FirstAssetFailure();
  if (failure.Code == assets::AssetNotFound) return NotFoundMessage(failure, ShowArchivePath, archiveOpened, data);
  if (failure.Code != 0) return assets::AssetFailureMessage(failure);
  show::PrerenderLandscape();
  return {};
}

}  // namespace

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
