// The water section.
#include "show/placeholder_fill.h"
#include "show/sections.h"

namespace show {

void LoadWaterAssets() {}

void WaterFrame() { FillView(0x07FF); }  // cyan

void AdvanceWater() {}

}  // namespace show
