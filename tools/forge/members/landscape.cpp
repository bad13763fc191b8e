// The landscape section's members of the archive: its five textures, the four
// credit plates and the world's 83 objects, spread over the archive's methods.
#include <memory>

#include "members/members.h"
#include "objects/landscape.h"
#include "pictures/landscape.h"
#include "show/landscape.h"

namespace forge {

// The nine pictures use all four methods, and the imploded ones use all four combinations of the
// two implode flags (0 is passed explicitly for logo2).
void AddLandscapeMembers(Pack& pack) {
  AddPcx(pack, "fly/land.pcx", PaintLandTexture(), Method::Deflated);
  AddPcx(pack, "fly/stone.pcx", PaintStoneTexture(), Method::Shrunk);
  AddPcx(pack, "fly/sky.pcx", PaintSkyTexture(), Method::Imploded, ImplodeLarge);
  AddPcx(pack, "fly/myst.pcx", PaintMystTexture(), Method::Imploded, ImplodeLiterals);
  AddPcx(pack, "fly/knot.pcx", PaintKnotTexture(), Method::Imploded, ImplodeLarge | ImplodeLiterals);
  AddPcx(pack, "fly/logo1.pcx", PaintCreditPlate("ORVA", "A FLIGHT BY"), Method::Stored);
  AddPcx(pack, "fly/logo2.pcx", PaintCreditPlate("code", "WRITTEN IN C++"), Method::Imploded, 0);
  AddPcx(pack, "fly/logo3.pcx", PaintCreditPlate("graphics", "PAINTED BY CODE"), Method::Deflated);
  AddPcx(pack, "fly/logo4.pcx", PaintCreditPlate("music", "TRACKER MUSIC"), Method::Shrunk);

  const objects::LandscapeWorld world = objects::BuildLandscapeWorld();
  // One array of LandscapeObjectCount meshes is filled through a span by LandscapeObjectMeshes.
  // The same count is then given both as the span's length and as AddObjects' object count.
  const auto meshes = std::make_unique<engine::Mesh[]>(show::LandscapeObjectCount);
  objects::LandscapeObjectMeshes(world, std::span<engine::Mesh>(meshes.get(), show::LandscapeObjectCount));
  AddObjects(pack, "fly/land.v3d", std::span<const engine::Mesh>(meshes.get(), show::LandscapeObjectCount),
             show::LandscapeObjectCount, Method::Deflated);
}

}  // namespace forge
