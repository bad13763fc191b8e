// A picture or object loader on an arbitrary file, with destinations of the
// show's sizes. QV_FUZZ_LOADER: 1 LoadPcx, 2 LoadTga16, 3 LoadObjects.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "assets/asset_file.h"
#include "assets/images.h"
#include "assets/objects.h"

namespace {

void EnterScratchDirectory() {
  static bool entered = false;
  if (entered) return;
  char pattern[] = "/tmp/qv-fuzz-loader-XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
  entered = true;
}

void WriteFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr || std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnterScratchDirectory();
  if constexpr (QV_FUZZ_LOADER == 1) {
    static std::vector<std::uint8_t> picture(640 * 480);
    WriteFile("f.pcx", data, size);
    assets::LoadPcx(picture, "f.pcx");
  } else if constexpr (QV_FUZZ_LOADER == 2) {
    static std::vector<Rgb565> picture(640 * 480);
    WriteFile("f.vrk", data, size);
    assets::LoadTga16(picture, "f.vrk", false);
    assets::AssetError();
    assets::LoadTga16(std::span(picture).first(64 * 64), "f.vrk", true);
  } else {
    static const std::unique_ptr<engine::Mesh[]> meshes(new engine::Mesh[3]);
    WriteFile("f.v3d", data, size);
    assets::LoadObjects("f.v3d", std::span(meshes.get(), 3));
  }
  assets::AssetError();
  return 0;
}
