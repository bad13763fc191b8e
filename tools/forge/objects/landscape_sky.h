#pragma once
// The landscape's sky dome and its picture share one table: the dome's rings
// from the zenith to 60 degrees below the horizon, and the height in the
// picture (its texture row before the helix's carry) that each ring reads.
// The rows crowd around the horizon, where the far mountains and the land
// beneath them stand: there a row spans under half a degree, overhead a
// little under one.
#include <array>
#include <cstddef>

namespace forge::objects {

struct SkyRing {
  double Elevation;  // degrees above the horizon
  double Height;     // picture height, 1 at the zenith to 254 at the rim
};

constexpr std::array<SkyRing, 16> SkyRings{{{90, 1},
                                            {75, 22},
                                            {60, 42},
                                            {45, 62},
                                            {30, 84},
                                            {18, 106},
                                            {10, 124},
                                            {5, 138},
                                            {0, 152},
                                            {-4, 164},
                                            {-9, 177},
                                            {-15, 190},
                                            {-23, 204},
                                            {-33, 220},
                                            {-45, 236},
                                            {-60, 254}}};

// The elevation a picture height shows, along the rings' straight steps;
// heights past either end keep the end's elevation.
constexpr double SkyElevationAt(double height) {
  if (height <= SkyRings.front().Height) return SkyRings.front().Elevation;
  for (std::size_t k = 1; k < SkyRings.size(); ++k) {
    const SkyRing &a = SkyRings[k - 1], &b = SkyRings[k];
    if (height <= b.Height) return a.Elevation + (b.Elevation - a.Elevation) * (height - a.Height) / (b.Height - a.Height);
  }
  return SkyRings.back().Elevation;
}

}  // namespace forge::objects
