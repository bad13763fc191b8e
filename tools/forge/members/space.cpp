// The space section's members of the archive: the scene, the damaged moon and
// the asteroid, five textures, the explosion's frames and the closing message.
#include <string>
#include <vector>

#include "members/members.h"
#include "objects/space.h"
#include "pictures/space.h"

namespace forge {

namespace {

using objects::ToMesh;

// One object file: the builders' objects into meshes, written by the show's writer.
void AddObjectFile(Pack& pack, const char* name, const std::vector<objects::ObjectBuilder>& objects,
                   Method method, std::uint16_t implodeFlags = 0) {
  std::vector<engine::Mesh> meshes(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) ToMesh(objects[i], meshes[i], true, name);
  AddObjects(pack, name, meshes, static_cast<std::int32_t>(meshes.size()), method, implodeFlags);
}

}  // namespace

void AddSpaceMembers(Pack& pack) {
  using namespace objects;
  AddObjectFile(pack, "space/space.v3d", {MakeEarth(), MakeMoon(), MakeSun(), MakeSky()}, Method::Deflated);
  AddObjectFile(pack, "space/moon.v3d", {MakeDamagedMoon()}, Method::Imploded, ImplodeLarge);
  AddObjectFile(pack, "space/ast.v3d", {MakeAsteroid()}, Method::Shrunk);

  AddPcx(pack, "space/earth.pcx", PaintEarth(), Method::Deflated);
  AddPcx(pack, "space/moon.pcx", PaintMoonSurface(), Method::Imploded, ImplodeLarge | ImplodeLiterals);
  AddPcx(pack, "space/sky.pcx", PaintSky(), Method::Shrunk);
  AddPcx(pack, "space/sun.pcx", PaintSun(), Method::Imploded, ImplodeLiterals);
  AddPcx(pack, "space/ast.pcx", PaintAsteroidRock(), Method::Stored);

  for (int frame = 1; frame <= ExplosionFrames; ++frame) {
    const std::string name = "space/ex" + std::to_string(frame) + ".vrk";
    AddTarga(pack, name.c_str(), PaintExplosion(frame), frame % 2 == 0 ? Method::Deflated : Method::Imploded);
  }
  AddPcx(pack, "space/message.pcx", PaintMessage(), Method::Stored);
}

}  // namespace forge
