// Packs the pictures into "qvane.dat". The members are spread over every
// method the show's asset layer decodes (stored, shrunk, the four implode
// variants and deflated), so every start-up exercises every decoder. The
// pictures are written by the show's own picture writers into a scratch
// folder and read back, so the files are byte for byte what those writers make.
#include "archive.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "assets/asset_file.h"
#include "assets/asset_check.h"
#include "assets/images.h"
#include "pictures.h"
#include "ziplib/zip_writer.h"

namespace forge {

namespace {

using ziplib::Method;

// Removes the scratch folder however packing ends.
struct ScratchFolder {
  std::filesystem::path Path;
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-forge-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder in " + pattern);
    Path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
};

std::vector<std::uint8_t> ReadBack(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot read back");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void CheckWriter(const std::filesystem::path& path) {
  const std::int32_t code = assets::AssetError();
  if (code != 0) throw std::runtime_error(path.string() + ": " + assets::AssetErrorText(code));
}

std::vector<std::uint8_t> Targa(const ScratchFolder& scratch, const char* file, const Picture16& picture) {
  const std::filesystem::path path = scratch.Path / file;
  assets::SaveTga16Rle(picture.Pixels, path.string(), std::uint16_t(picture.Width), std::uint16_t(picture.Height));
  CheckWriter(path);
  return ReadBack(path);
}

std::vector<std::uint8_t> Pcx(const ScratchFolder& scratch, const char* file, const IndexedPicture& picture) {
  const std::filesystem::path path = scratch.Path / file;
  assets::SavePcx(picture.Indices, path.string(), std::uint16_t(picture.Width), std::uint16_t(picture.Height),
                  std::span<const std::uint8_t, assets::PaletteBytes>(picture.Palette));
  CheckWriter(path);
  return ReadBack(path);
}

void Add(ziplib::ZipArchive& archive, const char* name, const std::vector<std::uint8_t>& bytes, Method method,
         std::uint16_t implodeFlags = 0) {
  std::string error;
  if (!ziplib::AddMember(archive, name, bytes, method, implodeFlags, error))
    throw std::runtime_error(std::string(name) + ": " + error);
}

constexpr char Credits[] =
    "QUORVANE - a realtime show by ORVA.\n"
    "Every picture, object and note in this archive was made by code at build time.\n";

}  // namespace

std::vector<std::uint8_t> ForgeArchive() {
  const ScratchFolder scratch;
  ziplib::ZipArchive archive;
  constexpr std::uint16_t Large = ziplib::ImplodeLargeDictionary, Literals = ziplib::ImplodeLiteralTree;

  Add(archive, "2d/loading.vrk", Targa(scratch, "loading.vrk", PaintLoadingScreen()), Method::Deflated);
  Add(archive, "fly/orvatit.vrk", Targa(scratch, "orvatit.vrk", PaintGroupTitle()), Method::Imploded, 0);
  Add(archive, "fly/qvanetit.vrk", Targa(scratch, "qvanetit.vrk", PaintShowTitle()), Method::Imploded, Large);
  Add(archive, "fly/light.vrk", Targa(scratch, "light.vrk", PaintGlow()), Method::Imploded, Literals);
  Add(archive, "2d/twirl.vrk", Targa(scratch, "twirl.vrk", PaintTwirlPicture()), Method::Imploded,
      Large | Literals);
  Add(archive, "2d/wobble.pcx", Pcx(scratch, "wobble.pcx", PaintWobblePicture()), Method::Shrunk);
  const std::string credits = Credits;
  Add(archive, "qvane.txt", std::vector<std::uint8_t>(credits.begin(), credits.end()), Method::Stored);
  return ziplib::WriteArchive(archive);
}

}  // namespace forge
