// The archive walk and member reads on an arbitrary file: OpenArchive, then
// every member opened and read whole (up to 1 MB) and once more from its
// middle, through the asset layer as the loaders read.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "assets/asset_file.h"
#include "scratch_file.h"

namespace {

constexpr std::int32_t MaxRead = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterScratchDirectory("qv-fuzz-archive");
  fuzz::WriteScratchFile("fuzz.dat", data, size);

  static std::vector<std::uint8_t> buffer(MaxRead + 1);
  assets::Archive* archive = assets::OpenArchive("fuzz.dat", 0);
  assets::AssetError();
  if (archive != nullptr) {
    const std::vector<assets::ArchiveMember> members = archive->Members;
    for (const assets::ArchiveMember& member : members) {
      assets::AssetFile file;
      assets::AssignAsset(file, member.Name);
      assets::OpenAsset(file, 1);
      if (assets::AssetError() != 0) continue;
      const std::int32_t size32 = assets::AssetSize(file);
      const std::int32_t want = std::clamp(size32, 0, MaxRead);
      buffer[want] = 0x5A;
      std::int32_t got = 0;
      assets::ReadAsset(file, buffer.data(), want, &got);
      if (got < 0 || got > want || buffer[want] != 0x5A) std::abort();
      assets::AssetError();
      assets::SeekAsset(file, want / 2);
      assets::ReadAsset(file, buffer.data(), std::min(want, 300), &got);
      assets::AssetError();
      assets::CloseAsset(file);
      assets::AssetError();
    }
  }
  assets::CloseAllArchives();
  assets::AssetError();
  return 0;
}
