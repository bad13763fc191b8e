// The water section's members of the archive: the letters and the closing
// emblem, the letters' texture, the water picture and the panels' animations.
#include <memory>
#include <string>

#include "members/members.h"
#include "objects/water_letters.h"
#include "pictures/water.h"

namespace forge {

namespace {

// One mesh per letter; this count sizes the array, the loop and the span passed to AddObjects.
constexpr std::int32_t LetterCount = 26;

void AddLetters(Pack& pack) {
  auto meshes = std::make_unique<engine::Mesh[]>(LetterCount);
  for (std::int32_t k = 0; k < LetterCount; ++k) {
    // k runs 0 to 25, so code runs 'a' to 'z': k = 2 gives 'c' and the name "water letter c".
    const char code = static_cast<char>('a' + k);
    const std::string what = std::string("water letter ") + code;
    objects::ToMesh(objects::MakeLetter(code), meshes[k], true, what.c_str());
  }
  // All 26 letter meshes go into the single member "water/abc.v3d".
  AddObjects(pack, "water/abc.v3d", std::span<const engine::Mesh>(meshes.get(), LetterCount), LetterCount,
             Method::Imploded, ImplodeLiterals);
  auto emblem = std::make_unique<engine::Mesh>();
  objects::ToMesh(objects::MakeEmblem(), *emblem, true, "water emblem");
  // The emblem is one mesh, so its span and count are both 1.
  AddObjects(pack, "water/ms.v3d", std::span<const engine::Mesh>(emblem.get(), 1), 1, Method::Deflated);
}

void AddPanels(Pack& pack) {
  constexpr const char* Stems[4] = {"water/anim", "water/house", "water/gryph", "water/nuke"};
  // Methods pairs with Stems by index, so all four frames of a stem share one method; the house
  // frames are Deflated.
  constexpr Method Methods[4] = {Method::Shrunk, Method::Deflated, Method::Imploded, Method::Stored};
  for (std::int32_t s = 0; s < 4; ++s)
    for (std::int32_t k = 0; k < 4; ++k) {
      // s = 2, k = 3 gives "water/gryph4.pcx", painted by PaintPanelFrame(2, 3).
      const std::string name = std::string(Stems[s]) + static_cast<char>('1' + k) + ".pcx";
      AddPcx(pack, name.c_str(), PaintPanelFrame(s, k), Methods[s]);
    }
}

}  // namespace

void AddWaterMembers(Pack& pack) {
  AddLetters(pack);
  AddPcx(pack, "water/tex.pcx", PaintLetterTexture(), Method::Imploded, ImplodeLarge);
  AddPcx(pack, "water/back.pcx", PaintWaterPicture(), Method::Deflated);
  AddPanels(pack);
}

}  // namespace forge
