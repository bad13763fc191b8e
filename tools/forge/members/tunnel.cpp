// The tunnel section's members of the archive.
#include <memory>

#include "members/members.h"
#include "objects/tunnel.h"
#include "pictures/tunnel.h"
#include "show/tunnel.h"

namespace forge {

void AddTunnelMembers(Pack& pack) {
  // Runs before the rings and meshes below are made.
  show::BuildTunnelPaths();
  const std::vector<objects::TubeRing> rings = objects::TunnelRings();
  // Only two mesh slots are used. After tunnel.v3d is written, slot 0 is overwritten first by the
  // ball and then by the atom. Each AddObjects call must therefore finish with a mesh before the
  // next ToMesh replaces it.
  auto meshes = std::make_unique<engine::Mesh[]>(2);
  objects::ToMesh(objects::MakeTunnelTube(rings), meshes[0], true, "tunnel tube");
  objects::ToMesh(objects::MakeTunnelSky(rings.back()), meshes[1], true, "tunnel sky");
  AddObjects(pack, "tunnel/tunnel.v3d", {meshes.get(), 2}, 2, Method::Deflated);
  objects::ToMesh(objects::MakeTunnelBall(), meshes[0], true, "tunnel ball");
  // The span covers only slot 0, so the sky still held in slot 1 is not written into ball.v3d or
  // atom.v3d.
  AddObjects(pack, "tunnel/ball.v3d", {meshes.get(), 1}, 1, Method::Stored);
  objects::ToMesh(objects::MakeAtom(), meshes[0], true, "atom");
  AddObjects(pack, "tunnel/atom.v3d", {meshes.get(), 1}, 1, Method::Imploded, ImplodeLiterals);

  AddPcx(pack, "tunnel/tunnel.pcx", PaintTunnelWall(), Method::Imploded, ImplodeLarge | ImplodeLiterals);
  AddPcx(pack, "tunnel/stone.pcx", PaintTunnelMetal(), Method::Deflated);
  AddPcx(pack, "tunnel/sky.pcx", PaintTunnelSky(), Method::Imploded, ImplodeLarge);
  AddPcx(pack, "tunnel/tunnel1.pcx", PaintTunnelGlowPlate(), Method::Stored);
  AddTarga(pack, "tunnel/girl.vrk", PaintPortrait(), Method::Imploded, 0);
  AddTarga(pack, "tunnel/tunnel2.vrk", PaintTunnelCaption(), Method::Deflated);
}

}  // namespace forge
