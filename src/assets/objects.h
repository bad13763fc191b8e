#pragma once
// Object files (".v3d"): the magic "VRK3D", an object count, and per object
// its vertices, optional per-vertex texture coordinates and triangles, all
// little-endian. The outcome of each call is left in the layer error
// (AssetError).
#include <cstdint>
#include <span>
#include <string>

#include "engine/mesh.h"

namespace assets {

// Fills one Mesh per object, with its bounding box, and returns the object
// count. Refused (result 0, layer error set) when the file is short
// (FileTooShort), an object exceeds MaxVertices or MaxFaces (CountTooLarge),
// there are more objects than meshes (TooManyObjects) or a face names a
// vertex at or beyond the object's count (BadFaceIndex); the records loaded
// before the bad one keep what they got.
std::int32_t LoadObjects(const std::string& name, std::span<engine::Mesh> meshes);
// Writes the first count meshes.
void SaveObjects(const std::string& name, std::span<const engine::Mesh> meshes, std::int32_t count);

}  // namespace assets
