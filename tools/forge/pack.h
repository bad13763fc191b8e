#pragma once
// Packing members into the show's archive. Every picture and object is
// written by the show's own writers into a scratch folder and read back, so a
// member is byte for byte what those writers make. Each section adds its own
// members (members/*.cpp) with the methods it chooses.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/mesh.h"
#include "pictures/pictures.h"
#include "ziplib/zip_writer.h"

namespace forge {

// Removes the scratch folder however packing ends.
struct ScratchFolder {
  std::filesystem::path Path;
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
};

struct Pack {
  ScratchFolder Scratch;
  ziplib::ZipArchive Archive;
};

using ziplib::Method;
constexpr std::uint16_t ImplodeLarge = ziplib::ImplodeLargeDictionary;
constexpr std::uint16_t ImplodeLiterals = ziplib::ImplodeLiteralTree;

// name is the member's name inside the archive ("fly/land.pcx"). Each
// throws std::runtime_error naming the member when writing or adding fails.
void AddBytes(Pack& pack, const char* name, const std::vector<std::uint8_t>& bytes, Method method,
              std::uint16_t implodeFlags = 0);
void AddTarga(Pack& pack, const char* name, const Picture16& picture, Method method, std::uint16_t implodeFlags = 0);
void AddPcx(Pack& pack, const char* name, const IndexedPicture& picture, Method method,
            std::uint16_t implodeFlags = 0);
// The first count meshes, written with the show's own object writer.
void AddObjects(Pack& pack, const char* name, std::span<const engine::Mesh> meshes, std::int32_t count,
                Method method, std::uint16_t implodeFlags = 0);

}  // namespace forge
