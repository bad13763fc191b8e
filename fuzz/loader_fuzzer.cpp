// A picture or object loader on an arbitrary file, with destinations of the
// show's sizes. QV_FUZZ_LOADER: 1 LoadPcx, 2 LoadTga16, 3 LoadObjects.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "assets/asset_file.h"
#include "assets/images.h"
#include "assets/objects.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Entered only on the first input; every later run writes its file into the same directory,
  // where the loaders open it by relative name.
  fuzz::EnterScratchDirectory("qv-fuzz-loader");
  if constexpr (QV_FUZZ_LOADER == 1) {
    static std::vector<std::uint8_t> picture(640 * 480);
    fuzz::WriteScratchFile("f.pcx", data, size);
    assets::LoadPcx(picture, "f.pcx");
  } else if constexpr (QV_FUZZ_LOADER == 2) {
    static std::vector<Rgb565> picture(640 * 480);
    fuzz::WriteScratchFile("f.vrk", data, size);
    assets::LoadTga16(picture, "f.vrk", false);
    assets::AssetError();
    // The same file again, into just the first 64 × 64 pixels and with the last argument true, so
    // a destination smaller than the picture is exercised.
    assets::LoadTga16(std::span(picture).first(64 * 64), "f.vrk", true);
  } else {
    // Allocated once and reused by every input; the span below offers the loader all three meshes.
    static const std::unique_ptr<engine::Mesh[]> meshes(new engine::Mesh[3]);
    fuzz::WriteScratchFile("f.v3d", data, size);
    assets::LoadObjects("f.v3d", std::span(meshes.get(), 3));
  }
  assets::AssetError();
  return 0;
}
