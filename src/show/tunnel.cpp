// The tunnel section.
#include "show/placeholder_fill.h"
#include "show/sections.h"

namespace show {

void LoadTunnelAssets() {}

void TunnelFrame() { FillView(0x001F); }  // blue

}  // namespace show
