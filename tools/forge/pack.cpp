/*
 * Writes each picture or object to a file in the pack's scratch folder with the show's own asset
 * writers, checks the asset layer's error code, reads the file back whole and adds those bytes as
 * an archive member. Every typed Add method runs those four steps in that order, and AddBytes
 * alone touches the archive. ScratchFolder creates a uniquely named temporary folder when built
 * and deletes it with its contents when destroyed.
 */
#include "pack.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "assets/asset_check.h"
#include "assets/asset_file.h"
#include "assets/images.h"
#include "assets/objects.h"

namespace forge {

ScratchFolder::ScratchFolder() {
  // mkdtemp rewrites the trailing XXXXXX in place and creates the folder, so the buffer must be
  // writable and afterwards holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-forge-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder in " + pattern);
  Path = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload keeps the destructor from throwing; a folder that cannot be removed is
  // left behind.
  std::error_code ignored;
  std::filesystem::remove_all(Path, ignored);
}

namespace {

std::vector<std::uint8_t> ReadBack(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot read back");
  // istreambuf_iterator copies every byte, whitespace included.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void CheckWriter(const std::filesystem::path& path) {
  // Read straight after a write; any nonzero code becomes an exception naming the file.
  const std::int32_t code = assets::AssetError();
  if (code != 0) throw std::runtime_error(path.string() + ": " + assets::AssetErrorText(code));
}

// The scratch file of a member: its name with the folders flattened, so
// "fly/land.pcx" becomes "fly_land.pcx".
std::filesystem::path ScratchFile(const Pack& pack, const char* name) {
  std::string flat = name;
  for (char& c : flat)
    if (c == '/' || c == '\\') c = '_';
  // Two names differing only in slash versus underscore share one file, which is harmless because
  // each member is read back before the next write.
  return pack.Scratch.Path / flat;
}

}  // namespace

void AddBytes(Pack& pack, const char* name, const std::vector<std::uint8_t>& bytes, Method method,
              std::uint16_t implodeFlags) {
  std::string error;
  if (!ziplib::AddMember(pack.Archive, name, bytes, method, implodeFlags, error))
    throw std::runtime_error(std::string(name) + ": " + error);
}

void AddTarga(Pack& pack, const char* name, const Picture16& picture, Method method, std::uint16_t implodeFlags) {
  const std::filesystem::path path = ScratchFile(pack, name);
  assets::SaveTga16Rle(picture.Pixels, path.string(), std::uint16_t(picture.Width), std::uint16_t(picture.Height));
  CheckWriter(path);
  AddBytes(pack, name, ReadBack(path), method, implodeFlags);
}

void AddPcx(Pack& pack, const char* name, const IndexedPicture& picture, Method method,
            std::uint16_t implodeFlags) {
  const std::filesystem::path path = ScratchFile(pack, name);
  // The fixed-extent span needs the palette array's size to equal assets::PaletteBytes.
  assets::SavePcx(picture.Indices, path.string(), std::uint16_t(picture.Width), std::uint16_t(picture.Height),
                  std::span<const std::uint8_t, assets::PaletteBytes>(picture.Palette));
  CheckWriter(path);
  AddBytes(pack, name, ReadBack(path), method, implodeFlags);
}

void AddObjects(Pack& pack, const char* name, std::span<const engine::Mesh> meshes, std::int32_t count,
                Method method, std::uint16_t implodeFlags) {
  const std::filesystem::path path = ScratchFile(pack, name);
  assets::SaveObjects(path.string(), meshes, count);
  CheckWriter(path);
  AddBytes(pack, name, ReadBack(path), method, implodeFlags);
}

}  // namespace forge
