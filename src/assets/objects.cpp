/*
 * Reads and writes object files through the asset layer. LoadObjects checks the 6-byte file
 * header, then LoadObject decodes each object block into a Mesh, checks its counts and face
 * indices, and gives it a bounding box with SetBoundBox. A refusal is recorded on the reader with
 * FailRead, and the loop stops because each pass tests reader.Failure. SaveObjects builds the
 * whole file in memory with Put16 and Put32 and writes it only after every mesh has passed its
 * checks, so a refused mesh leaves no file written.
 */
#include "assets/objects.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "assets/asset_io.h"

namespace assets {

namespace {

constexpr char Magic[] = {'V', 'R', 'K', '3', 'D'};
// The five magic bytes and the object count, which sits at index 5.
constexpr std::uint32_t FileHeaderBytes = 6;
// A 16-bit vertex count, a textured flag byte and a 16-bit face count.
constexpr std::uint32_t BlockHeaderBytes = 5;
constexpr std::uint32_t VertexBytes = 12;
constexpr std::uint32_t TexCoordBytes = 8;
constexpr std::uint32_t FaceBytes = 6;
constexpr std::int32_t MaxObjects = 255;
// Starting values of the bounding box: coordinates are expected inside them.
constexpr std::int32_t BoxStart = 10000000;

// Bytes 0x34 0x12 give 0x1234.
std::uint32_t Le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::int32_t Le32(const std::uint8_t* p) {
  // The top byte is widened to unsigned before the shift by 24, so a byte of 128 or more does not
  // shift into an int's sign bit. The cast then reinterprets the bits: FF FF FF FF gives -1.
  return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
// Writes the low half first, so negative values read back through Le32 unchanged.
void Put32(std::string& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Corner c takes maximum X when bit 1 is set, maximum Y with bit 2 and
// maximum Z with bit 0.
void SetBoundBox(engine::Mesh& mesh) {
  engine::Vector3 low{BoxStart, BoxStart, BoxStart}, high{-BoxStart, -BoxStart, -BoxStart};
  for (std::int32_t i = 0; i < mesh.VertexCount; ++i) {
    const engine::Vector3& v = mesh.Vertices[i];
    low = {std::min(low.X, v.X), std::min(low.Y, v.Y), std::min(low.Z, v.Z)};
    high = {std::max(high.X, v.X), std::max(high.Y, v.Y), std::max(high.Z, v.Z)};
  }
  for (int corner = 0; corner < 8; ++corner) {
    // For example, corner 6 (binary 110) takes high X, high Y and low Z. With no vertices, every
    // corner gets the untouched start values.
    mesh.BoundBox[corner] = {corner & 2 ? high.X : low.X, corner & 4 ? high.Y : low.Y,
                             corner & 1 ? high.Z : low.Z};
  }
}

// Loads one object block into mesh; false when the file refuses it.
bool LoadObject(AssetReader& reader, engine::Mesh& mesh, std::vector<std::uint8_t>& buffer) {
  std::uint8_t header[BlockHeaderBytes];
  if (!ReadExact(reader, header, BlockHeaderBytes)) return false;
  const std::int32_t nv = static_cast<std::int32_t>(Le16(header));
  const bool textured = header[2] != 0;
  const std::int32_t nf = static_cast<std::int32_t>(Le16(header + 3));
  // Both counts come from 16 unsigned bits, so they lie in 0..65535 and only the upper bound needs
  // a check.
  if (nv > engine::MaxVertices || nf > engine::MaxFaces) {
    FailRead(reader, CountTooLarge);
    return false;
  }
  mesh.VertexCount = nv;
  mesh.FaceCount = nf;
  mesh.TexCoordCount = textured ? nv : 0;

  // The buffer is sized once for the largest section and reused by every object. Texture
  // coordinates need nv * 8 bytes, which is less than the vertex section, so they fit too.
  buffer.resize(std::max(std::size_t{engine::MaxVertices} * VertexBytes, std::size_t{engine::MaxFaces} * FaceBytes));
  if (!ReadExact(reader, buffer.data(), nv * VertexBytes)) return false;
  for (std::int32_t i = 0; i < nv; ++i) {
    const std::uint8_t* p = buffer.data() + i * VertexBytes;
    mesh.Vertices[i] = {Le32(p), Le32(p + 4), Le32(p + 8)};
  }
  if (textured) {
    if (!ReadExact(reader, buffer.data(), nv * TexCoordBytes)) return false;
    for (std::int32_t i = 0; i < nv; ++i) {
      const std::uint8_t* p = buffer.data() + i * TexCoordBytes;
      mesh.TexCoords[i] = {Le32(p), Le32(p + 4)};
    }
  } else {
    // Untextured meshes get every texture coordinate slot zeroed, not just the first nv.
    std::fill(std::begin(mesh.TexCoords), std::end(mesh.TexCoords), engine::TexCoord{});
  }
  if (!ReadExact(reader, buffer.data(), nf * FaceBytes)) return false;
  for (std::int32_t i = 0; i < nf; ++i) {
    const std::uint8_t* p = buffer.data() + i * FaceBytes;
    const engine::Face face{static_cast<std::uint16_t>(Le16(p)), static_cast<std::uint16_t>(Le16(p + 2)),
                            static_cast<std::uint16_t>(Le16(p + 4))};
    // An index is checked against this object's own vertex count. On refusal, the faces before i
    // are already stored.
    if (face.A >= nv || face.B >= nv || face.C >= nv) {
      FailRead(reader, BadFaceIndex);
      return false;
    }
    mesh.Faces[i] = face;
  }
  SetBoundBox(mesh);
  return true;
}

}  // namespace

std::int32_t LoadObjects(const std::string& name, std::span<engine::Mesh> meshes) {
  AssetReader reader;
  std::uint8_t header[FileHeaderBytes];
  std::int32_t count = 0;
  if (BeginRead(reader, name) && ReadExact(reader, header, FileHeaderBytes)) {
    count = header[5];
    // Refusing before the loop means no mesh is touched.
    if (static_cast<std::size_t>(count) > meshes.size()) FailRead(reader, TooManyObjects);
    std::vector<std::uint8_t> buffer;
    // The result of LoadObject is not used; the loop learns of a failure from reader.Failure.
    for (std::int32_t i = 0; i < count && reader.Failure == 0; ++i) LoadObject(reader, meshes[i], buffer);
  }
  EndRead(reader);
  // Any failure returns 0, even though the meshes loaded earlier keep their data.
  return reader.Failure == 0 ? count : 0;
}

void SaveObjects(const std::string& name, std::span<const engine::Mesh> meshes, std::int32_t count) {
  if (count < 0 || count > MaxObjects || static_cast<std::size_t>(count) > meshes.size())
    return SetAssetError(TooManyObjects);
  std::string out(Magic, sizeof Magic);
  // count is at most MaxObjects (255), so it fits the single count byte.
  out += static_cast<char>(count);
  for (std::int32_t m = 0; m < count; ++m) {
    const engine::Mesh& mesh = meshes[m];
    if (mesh.VertexCount < 0 || mesh.VertexCount > engine::MaxVertices || mesh.FaceCount < 0 ||
        mesh.FaceCount > engine::MaxFaces)
      return SetAssetError(CountTooLarge);
    // A block's texture coordinates are one per vertex; any other count
    // would not read back as written.
    if (mesh.TexCoordCount != 0 && mesh.TexCoordCount != mesh.VertexCount) return SetAssetError(TexCoordMismatch);
    Put16(out, static_cast<std::uint32_t>(mesh.VertexCount));
    // When the flag is 1, TexCoordCount equals VertexCount by the check above, matching what
    // LoadObject reads back.
    out += static_cast<char>(mesh.TexCoordCount > 0 ? 1 : 0);
    Put16(out, static_cast<std::uint32_t>(mesh.FaceCount));
    for (std::int32_t i = 0; i < mesh.VertexCount; ++i) {
      Put32(out, mesh.Vertices[i].X);
      Put32(out, mesh.Vertices[i].Y);
      Put32(out, mesh.Vertices[i].Z);
    }
    for (std::int32_t i = 0; i < mesh.TexCoordCount; ++i) {
      Put32(out, mesh.TexCoords[i].U);
      Put32(out, mesh.TexCoords[i].V);
    }
    for (std::int32_t i = 0; i < mesh.FaceCount; ++i) {
      Put16(out, mesh.Faces[i].A);
      Put16(out, mesh.Faces[i].B);
      Put16(out, mesh.Faces[i].C);
    }
  }
  WriteWholeFile(name, out);
}

}  // namespace assets
