#include "effects/texture_loader.h"

#include <cassert>
#include <memory>
#include <span>
#include <vector>

#include "assets/images.h"
#include "effects/colour_tables.h"

namespace effects {

namespace {

// Textures are loaded once and shared by every mesh that copies the record,
// so their tables are kept here for the whole run.
template <typename T>
T* KeepForRun(std::size_t count) {
  static std::vector<std::unique_ptr<T[]>> kept;
  kept.push_back(std::make_unique<T[]>(count));
  return kept.back().get();
}

}  // namespace

void LoadTexture(engine::Texture& texture, const std::string& name, std::int32_t size) {
  assert(size >= 1);
  const std::size_t n = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
  texture.Indexed = KeepForRun<std::uint8_t>(n);
  texture.Pixels = KeepForRun<Rgb565>(n);
  texture.TexelCount = static_cast<std::int32_t>(n);
  assets::LoadPcx(std::span<std::uint8_t>(texture.Indexed, n), name);
  IndexedToRgb565(texture.Indexed, texture.Pixels, static_cast<std::int32_t>(2 * n));
  texture.ShadeTable = KeepForRun<Rgb565>(ShadeTableEntries);
  texture.Ramp = KeepForRun<Rgb565>(RampEntries);
  BuildShadeTable(texture.ShadeTable);
  BuildRamp(texture.Ramp);
}

}  // namespace effects
