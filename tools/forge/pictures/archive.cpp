// Packs the pictures and objects into "qvane.dat". The members are spread over
// every method the show's asset layer decodes (stored, shrunk, the four
// implode variants and deflated), so every start-up exercises every decoder.
#include "archive.h"

#include <string>

#include "members/members.h"
#include "pack.h"
#include "pictures.h"

namespace forge {

namespace {

constexpr char Credits[] =
    "QUORVANE - a realtime show by ORVA.\n"
    "Every picture, object and note in this archive was made by code at build time.\n";

}  // namespace

std::vector<std::uint8_t> ForgeArchive() {
  Pack pack;
  AddTarga(pack, "2d/loading.vrk", PaintLoadingScreen(), Method::Deflated);
  AddTarga(pack, "fly/orvatit.vrk", PaintGroupTitle(), Method::Imploded, 0);
  AddTarga(pack, "fly/qvanetit.vrk", PaintShowTitle(), Method::Imploded, ImplodeLarge);
  AddTarga(pack, "fly/light.vrk", PaintGlow(), Method::Imploded, ImplodeLiterals);
  AddTarga(pack, "2d/twirl.vrk", PaintTwirlPicture(), Method::Imploded, ImplodeLarge | ImplodeLiterals);
  AddPcx(pack, "2d/wobble.pcx", PaintWobblePicture(), Method::Shrunk);
  AddLandscapeMembers(pack);
  AddTunnelMembers(pack);
  AddWaterMembers(pack);
  AddSpaceMembers(pack);
  const std::string credits = Credits;
  AddBytes(pack, "qvane.txt", std::vector<std::uint8_t>(credits.begin(), credits.end()), Method::Stored);
  return ziplib::WriteArchive(pack.Archive);
}

}  // namespace forge
