#include "effects/water_ripple.h"

#include <algorithm>
#include <utility>

#include "shell/frame_buffer.h"

namespace effects {

std::int32_t* RippleLast = nullptr;
std::int32_t* RippleNext = nullptr;
const std::uint8_t* WaterImage = nullptr;
const Rgb565* WaterShades = nullptr;

// Each point becomes half the sum of its four neighbours in the newest surface
// minus its own height one step earlier, which makes waves travel outwards;
// losing an eighth per step lets them die away. Only RippleLast is read and
// only RippleNext written, so the order of the points does not matter. The
// light comes from the slope: the top-left pair of neighbours against the
// bottom-right pair picks the shade row, centred on FlatLevel.
void WaterRippleStep() {
  const std::int32_t screenWidth = shell::ScreenWidth;
  for (std::int32_t y = RippleTop; y <= RippleBottom; ++y) {
    const std::int32_t* above = RippleLast + (y - 1) * RippleWidth;
    const std::int32_t* row = RippleLast + y * RippleWidth;
    const std::int32_t* below = RippleLast + (y + 1) * RippleWidth;
    std::int32_t* next = RippleNext + y * RippleWidth;
    const std::uint8_t* image = WaterImage + y * RippleWidth;
    Rgb565* view = shell::ViewBase + y * screenWidth;
    for (std::int32_t x = RippleLeft; x <= RippleRight; ++x) {
      const std::int32_t topLeft = above[x] + row[x - 1];
      const std::int32_t bottomRight = below[x] + row[x + 1];
      const std::int32_t h = ((topLeft + bottomRight) >> 1) - next[x];
      next[x] = h - (h >> 3);
      const std::int32_t level = std::clamp(topLeft - bottomRight + FlatLevel, 0, 255);
      view[x] = WaterShades[(level << 8) + image[x]];
    }
  }
  std::swap(RippleLast, RippleNext);
}

}  // namespace effects
