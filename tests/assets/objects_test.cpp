// Object files: loading into meshes, bounding boxes, refusals, and writing.
#include <memory>

#include "assets/objects.h"
#include "zip_fixture.h"

namespace {

using namespace assets;
using engine::Mesh;
using engine::Vector3;
using fixture::Put16;
using fixture::Put32;
using fixture::WriteFile;

// Each call to Meshes replaces the previous vector, so a reference taken from an earlier call must
// not be used after the next one.
class ObjectsTest : public fixture::TempDirTest {
 protected:
  // Meshes are large; keep them off the stack and start them with junk so
  // that untouched and overwritten fields can be told apart.
  std::vector<Mesh>& Meshes(std::size_t n) {
    meshes_ = std::make_unique<std::vector<Mesh>>(n);
    for (Mesh& m : *meshes_) {
      // A count of -5 cannot come from a file, so it marks a record the loader left alone.
      m.VertexCount = m.FaceCount = m.TexCoordCount = -5;
      std::fill(std::begin(m.TexCoords), std::end(m.TexCoords), engine::TexCoord{55, 66});
      std::fill(std::begin(m.Vertices), std::end(m.Vertices), Vector3{7, 7, 7});
      m.DrawType = 42;
    }
    return *meshes_;
  }
  std::unique_ptr<std::vector<Mesh>> meshes_;
};

// One object block of a file as V3d writes it: header counts, then vertices, texture coordinates
// and face indices.
struct Object {
  std::vector<Vector3> Vertices;
  std::vector<engine::TexCoord> TexCoords;  // empty: no texture flag
  std::vector<std::array<std::uint16_t, 3>> Faces;
  int CountOverride = -1;                   // NV written in place of the real count
};

// Layout: the magic, a count byte, then per object a 16-bit vertex count, a texture byte of 3 or
// 0, a 16-bit face count, each vertex as three 32-bit values, each coordinate pair as two, each
// face as three 16-bit indices; e.g. three textured vertices and one face take 5 + 36 + 24 + 6 =
// 71 bytes.
std::string V3d(const std::vector<Object>& objects, std::string magic = "VRK3D", int count = -1) {
  std::string out = magic;
  // Only the low eight bits of the count are written, and count lets a file promise objects it
  // does not hold.
  out += static_cast<char>(count < 0 ? objects.size() : count);
  for (const Object& o : objects) {
    Put16(out, o.CountOverride < 0 ? o.Vertices.size() : o.CountOverride);
    out += static_cast<char>(o.TexCoords.empty() ? 0 : 3);
    Put16(out, o.Faces.size());
    for (const Vector3& v : o.Vertices) {
      Put32(out, v.X);
      Put32(out, v.Y);
      Put32(out, v.Z);
    }
    for (const auto& t : o.TexCoords) {
      Put32(out, t.U);
      Put32(out, t.V);
    }
    for (const auto& f : o.Faces)
      for (std::uint16_t i : f) Put16(out, i);
  }
  return out;
}

bool Same(const Vector3& a, const Vector3& b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }

TEST_F(ObjectsTest, TwoObjectsFillTwoRecords) {
  const Object textured{{{1, -2, 3}, {-4, 5, -6}, {7, 8, 9}}, {{10, 11}, {12, 13}, {-14, 15}}, {{0, 1, 2}, {2, 1, 0}}};
  const Object plain{{{100, 200, 300}}, {}, {{0, 0, 0}}};
  WriteFile("o.v3d", V3d({textured, plain}, "XXXXX"));  // the magic is not compared
  auto& meshes = Meshes(3);
  // The return value is the number of records filled, 2 here although three were offered.
  EXPECT_EQ(LoadObjects("o.v3d", meshes), 2);
  EXPECT_EQ(AssetError(), 0);

  const Mesh& a = meshes[0];
  EXPECT_EQ(a.VertexCount, 3);
  EXPECT_EQ(a.FaceCount, 2);
  EXPECT_EQ(a.TexCoordCount, 3);
  EXPECT_TRUE(Same(a.Vertices[1], {-4, 5, -6}));
  // Only the first VertexCount vertices and TexCoordCount coordinates are written, and DrawType is
  // left alone.
  EXPECT_TRUE(Same(a.Vertices[3], {7, 7, 7}));  // beyond NV: untouched
  EXPECT_EQ(a.TexCoords[2].U, -14);
  EXPECT_EQ(a.TexCoords[2].V, 15);
  EXPECT_EQ(a.TexCoords[3].U, 55);
  EXPECT_EQ(a.Faces[1].A, 2);
  EXPECT_EQ(a.Faces[1].C, 0);
  EXPECT_EQ(a.DrawType, 42);
  // Corner bit 1 picks maximum X, bit 2 maximum Y, bit 0 maximum Z.
  const Vector3 box[8] = {{-4, -2, -6}, {-4, -2, 9}, {7, -2, -6}, {7, -2, 9},
                          {-4, 8, -6},  {-4, 8, 9},  {7, 8, -6},  {7, 8, 9}};
  // X spans -4 to 7, Y -2 to 8 and Z -6 to 9; e.g. corner 5, bits 2 and 0, is minimum X with
  // maximum Y and Z, {-4, 8, 9}.
  for (int c = 0; c < 8; ++c) EXPECT_TRUE(Same(a.BoundBox[c], box[c])) << "corner " << c;

  const Mesh& b = meshes[1];
  EXPECT_EQ(b.VertexCount, 1);
  EXPECT_EQ(b.TexCoordCount, 0);
  EXPECT_TRUE(Same(b.Vertices[0], {100, 200, 300}));
  // With the texture byte 0 the whole coordinate array is zeroed, not only the first VertexCount
  // entries.
  for (const auto& t : b.TexCoords) ASSERT_TRUE(t.U == 0 && t.V == 0);  // all 1701 cleared
  // A single vertex collapses every corner onto it.
  EXPECT_TRUE(Same(b.BoundBox[0], {100, 200, 300}));
  EXPECT_TRUE(Same(b.BoundBox[7], {100, 200, 300}));
  EXPECT_EQ(meshes[2].VertexCount, -5);
}

TEST_F(ObjectsTest, BoundingBoxStartsAtTenMillion) {
  // The box starts at minimum 10,000,000 and maximum -10,000,000, and a bound moves only when a
  // vertex passes it.
  WriteFile("e.v3d", V3d({Object{}, Object{{{20000000, 0, 0}, {20000000, -20000000, 5}}, {}, {}}}));
  auto& meshes = Meshes(2);
  EXPECT_EQ(LoadObjects("e.v3d", meshes), 2);
  const Mesh& empty = meshes[0];
  EXPECT_EQ(empty.VertexCount, 0);
  // With no vertices the start values stand, so corner 0 (all minima) holds +10,000,000 and corner
  // 7 (all maxima) -10,000,000.
  EXPECT_TRUE(Same(empty.BoundBox[0], {10000000, 10000000, 10000000}));
  EXPECT_TRUE(Same(empty.BoundBox[7], {-10000000, -10000000, -10000000}));
  EXPECT_TRUE(Same(empty.BoundBox[2], {-10000000, 10000000, 10000000}));
  const Mesh& far = meshes[1];
  // Both X values are 20,000,000, not below the starting minimum, so minimum X stays 10,000,000; Y
  // gives -20,000,000 and 0, since 0 beats -10,000,000; Z gives 0 and 5.
  EXPECT_TRUE(Same(far.BoundBox[0], {10000000, -20000000, 0}));
  EXPECT_TRUE(Same(far.BoundBox[7], {20000000, 0, 5}));
}

TEST_F(ObjectsTest, NoObjectsFillsNothing) {
  WriteFile("z.v3d", V3d({}));
  auto& meshes = Meshes(1);
  // A count of zero fills no record yet succeeds.
  EXPECT_EQ(LoadObjects("z.v3d", meshes), 0);
  EXPECT_EQ(AssetError(), 0);
  EXPECT_EQ(meshes[0].VertexCount, -5);
}

TEST_F(ObjectsTest, BadFilesAreRefused) {
  const Object one{{{1, 2, 3}, {4, 5, 6}}, {{1, 1}, {2, 2}}, {{0, 1, 1}}};
  // good is 6 + 2 * (5 + 24 + 16 + 6) = 108 bytes; cuts at 5, 8 and 20 land in the file header,
  // the first block header (bytes 6 to 10) and its vertices (from 11).
  const std::string good = V3d({one, one});
  Object tooManyVertices;
  tooManyVertices.Vertices.resize(engine::MaxVertices + 1);
  Object tooManyFaces{{{0, 0, 0}}, {}, {}};
  tooManyFaces.Faces.resize(engine::MaxFaces + 1);
  // Index 2 equals the two-vertex count and is refused; the face 0, 1, 1 before it is accepted.
  Object badFace = one;
  badFace.Faces.push_back({0, 2, 1});
  Object claimsMore = one;
  claimsMore.CountOverride = 3;
  // Exactly at both limits, which must still be accepted.
  Object maxima;
  maxima.Vertices.resize(engine::MaxVertices);
  maxima.TexCoords.resize(engine::MaxVertices);
  maxima.Faces.resize(engine::MaxFaces);
  const struct {
    const char* what;
    std::string bytes;
    std::size_t meshes;
    std::int32_t error;
  } cases[] = {
      {"good", good, 2, 0},
      {"exactly MaxVertices and MaxFaces", V3d({maxima}), 1, 0},
      {"more objects than meshes", good, 1, TooManyObjects},
      {"vertex count beyond MaxVertices", V3d({tooManyVertices}), 1, CountTooLarge},
      {"face count beyond MaxFaces", V3d({tooManyFaces}), 1, CountTooLarge},
      {"face index equal to the vertex count", V3d({one, badFace}), 2, BadFaceIndex},
      {"block claims more vertices than follow", V3d({claimsMore}), 1, FileTooShort},
      {"cut inside the file header", good.substr(0, 5), 2, FileTooShort},
      {"cut inside a block header", good.substr(0, 8), 2, FileTooShort},
      {"cut inside the vertices", good.substr(0, 20), 2, FileTooShort},
      {"cut inside the faces", good.substr(0, good.size() - 1), 2, FileTooShort},
      {"count promises a missing object", V3d({one}, "VRK3D", 2), 2, FileTooShort},
      {"empty", "", 2, FileTooShort},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("bad.v3d", c.bytes);
    auto& meshes = Meshes(c.meshes);
    const std::int32_t n = LoadObjects("bad.v3d", meshes);
    EXPECT_EQ(AssetError(), c.error);
    // A refused file returns 0 even when earlier objects were read, as with badFace in second
    // place.
    EXPECT_EQ(n, c.error == 0 ? static_cast<std::int32_t>(c.meshes) : 0);
  }
  auto& meshes = Meshes(1);
  EXPECT_EQ(LoadObjects("absent.v3d", meshes), 0);
  EXPECT_EQ(AssetError(), AssetNotFound);
}

TEST_F(ObjectsTest, SavedObjectsReadBack) {
  auto& meshes = Meshes(2);
  Mesh& a = meshes[0];
  a.VertexCount = 3;
  a.TexCoordCount = 3;
  a.FaceCount = 1;
  a.Vertices[0] = {-1, -2, -3};
  // The 32-bit extremes show that vertex values are not narrowed on the way out and back.
  a.Vertices[2] = {2147483647, -2147483647 - 1, 0};
  a.TexCoords[1] = {-9, 9};
  a.Faces[0] = {2, 1, 0};
  Mesh& b = meshes[1];
  b.VertexCount = 0;
  b.TexCoordCount = 0;
  b.FaceCount = 0;
  SaveObjects("s.v3d", meshes, 2);
  ASSERT_EQ(AssetError(), 0);
  const std::string file = fixture::ReadFile("s.v3d");
  EXPECT_EQ(file.substr(0, 6), std::string("VRK3D\x02"));
  // Six bytes for magic and count, then the first block: a 5-byte header, 3 vertices of 12, 3
  // coordinate pairs of 8 and one face of 6; the empty second block is its 5-byte header alone.
  EXPECT_EQ(file.size(), 6u + 5 + 36 + 24 + 6 + 5);

  // A separate vector, because calling Meshes again would replace the one a and b refer to.
  const auto owner = std::make_unique<std::vector<Mesh>>(2);
  std::vector<Mesh>& back = *owner;
  EXPECT_EQ(LoadObjects("s.v3d", back), 2);
  EXPECT_EQ(AssetError(), 0);
  EXPECT_EQ(back[0].VertexCount, 3);
  EXPECT_EQ(back[0].TexCoordCount, 3);
  EXPECT_TRUE(Same(back[0].Vertices[2], a.Vertices[2]));
  EXPECT_EQ(back[0].TexCoords[1].U, -9);
  EXPECT_EQ(back[0].Faces[0].A, 2);
  EXPECT_EQ(back[1].VertexCount, 0);
}

TEST_F(ObjectsTest, RecordsThatCannotBeWrittenAsTheyStandAreRefused) {
  auto& meshes = Meshes(1);
  Mesh& m = meshes[0];
  m.VertexCount = 2;
  m.FaceCount = 0;
  // The writer needs TexCoordCount to be 0 or VertexCount, counts that are not negative and within
  // the limits, and a record count from 0 to the number of meshes given.
  const struct {
    const char* what;
    std::int32_t texCoords, vertices, faces, count;
    std::int32_t error;
  } cases[] = {
      {"texture coordinates for some vertices only", 1, 2, 0, 1, TexCoordMismatch},
      {"vertex count beyond MaxVertices", 0, engine::MaxVertices + 1, 0, 1, CountTooLarge},
      {"negative face count", 0, 2, -1, 1, CountTooLarge},
      {"more records than given", 0, 2, 0, 2, TooManyObjects},
      {"negative count", 0, 2, 0, -1, TooManyObjects},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m.TexCoordCount = c.texCoords;
    m.VertexCount = c.vertices;
    m.FaceCount = c.faces;
    SaveObjects("r.v3d", meshes, c.count);
    EXPECT_EQ(AssetError(), c.error);
    // A refused save leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists("r.v3d"));
  }
  auto& many = Meshes(256);
  // Empty records, so only the record count can be at fault.
  for (Mesh& mesh : many) mesh.VertexCount = mesh.FaceCount = mesh.TexCoordCount = 0;
  SaveObjects("r.v3d", many, 256);  // the count byte cannot say 256
  EXPECT_EQ(AssetError(), TooManyObjects);
  SaveObjects("r.v3d", many, 255);
  EXPECT_EQ(AssetError(), 0);
}

}  // namespace
