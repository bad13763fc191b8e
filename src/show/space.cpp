// The space section.
#include "show/placeholder_fill.h"
#include "show/sections.h"

namespace show {

void LoadSpaceAssets() {}

void SpaceFrame() { FillView(0x0010); }  // navy

}  // namespace show
