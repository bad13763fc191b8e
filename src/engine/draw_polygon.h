#pragma once
// The one entry through which a triangle is drawn: the polygon type picks the
// filler and which of the corner values it receives.
#include <cstdint>

#include "engine/texture.h"
#include "frame/rgb565.h"

namespace engine {

// Draws one triangle of polygon type 1..11 (PolyDots..PolyTextureGouraudWide)
// into target (rows ScreenWidth pixels apart, ViewHeight rows). Types that use
// one colour level take the mean intensity; the shaded types draw a face whose
// intensities sum to 3 or less as a flat Ramp[0] triangle. Other types draw
// nothing.
void DrawPolygon(Rgb565* target, const engine::Texture& texture, std::int32_t xA,
                 std::int32_t yA, std::int32_t xB, std::int32_t yB, std::int32_t xC,
                 std::int32_t yC, std::int32_t uA, std::int32_t vA, std::int32_t uB,
                 std::int32_t vB, std::int32_t uC, std::int32_t vC, std::int32_t iA,
                 std::int32_t iB, std::int32_t iC, std::int32_t type);

}  // namespace engine
