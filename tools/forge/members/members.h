#pragma once
// Each 3D section's members of the archive: its pictures and object files,
// forged and packed with the methods the section chooses.
#include "pack.h"

namespace forge {

void AddLandscapeMembers(Pack& pack);
void AddTunnelMembers(Pack& pack);
void AddWaterMembers(Pack& pack);
void AddSpaceMembers(Pack& pack);

}  // namespace forge
