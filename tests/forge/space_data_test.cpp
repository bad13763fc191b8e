// The space scene's forged data: objects that fit their meshes and show the
// side they are seen from, a damaged moon without cracks, and pictures that
// keep the rules the show draws them by (keyed black, additive black borders,
// the message's drawn lines).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

#include "objects/space.h"
#include "pictures/space.h"

namespace {

using namespace forge::objects;

TEST(SpaceObjects, FitTheirMeshesAndShowTheSideTheyAreSeenFrom) {
  struct Case {
    const char* Name;
    ObjectBuilder Object;
    Point3 Centre;
    double Side;  // +1 seen from outside, -1 from inside
  };
  const Case cases[] = {
      {"earth", MakeEarth(), {0, 0, 0}, 1},
      {"moon", MakeMoon(), MoonCentre, 1},
      {"asteroid", MakeAsteroid(), {0, 0, 0}, 1},
      {"sky", MakeSky(), SkyCentre, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto mesh = std::make_unique<engine::Mesh>();
    ASSERT_NO_THROW(ToMesh(c.Object, *mesh, true, c.Name));
    for (const engine::Face& f : c.Object.Faces)
      ASSERT_GT(Dot(FaceNormal(c.Object, f), FaceCentroid(c.Object, f) - c.Centre) * c.Side, 0);
  }
  const ObjectBuilder sun = MakeSun();
  ASSERT_EQ(sun.Faces.size(), 2u);
  const Point3 flight{70000, 0, -5000};
  for (const engine::Face& f : sun.Faces) EXPECT_GT(Dot(FaceNormal(sun, f), flight - SunCentre), 0);
}

// Each edge of a closed surface whose faces all look out of it is walked
// once each way. Vertices are matched by their rounded positions, so the
// seam's repeated column counts as one.
std::int32_t EdgesNotWalkedBothWays(const ObjectBuilder& o) {
  using Key = std::tuple<long, long, long>;
  auto key = [&o](std::int32_t i) {
    const Point3& p = o.Positions[std::size_t(i)];
    return Key{std::lround(p.X), std::lround(p.Y), std::lround(p.Z)};
  };
  std::map<std::pair<Key, Key>, int> edges;
  for (const engine::Face& f : o.Faces) {
    const std::int32_t v[3] = {f.A, f.B, f.C};
    for (int k = 0; k < 3; ++k) ++edges[{key(v[k]), key(v[(k + 1) % 3])}];
  }
  std::int32_t open = 0;
  for (const auto& [edge, count] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    if (count != 1 || back == edges.end() || back->second != 1) ++open;
  }
  return open;
}

TEST(SpaceObjects, TheDamagedMoonIsClosedWithItsBoreAlongTheStrike) {
  const ObjectBuilder damaged = MakeDamagedMoon();
  auto mesh = std::make_unique<engine::Mesh>();
  ASSERT_NO_THROW(ToMesh(damaged, *mesh, true, "damaged moon"));
  EXPECT_EQ(EdgesNotWalkedBothWays(damaged), 0);
  EXPECT_EQ(EdgesNotWalkedBothWays(MakeMoon()), 0);
  // Around the equator the faces look away from the centre; in the bore they
  // look at its axis, which stays clear for the asteroid.
  std::int32_t outer = 0, bore = 0;
  for (const engine::Face& f : damaged.Faces) {
    const Point3 c = FaceCentroid(damaged, f) - MoonCentre;
    const double fromAxis = std::hypot(c.Y, c.Z);
    const Point3 n = FaceNormal(damaged, f);
    if (std::fabs(c.X) < 1000 && fromAxis > MoonRadius - 300) {
      ++outer;
      EXPECT_GT(Dot(n, c), 0);
    }
    if (std::fabs(c.X) < 1500 && fromAxis < MoonRadius / 2) {
      ++bore;
      EXPECT_LT(n.Y * c.Y + n.Z * c.Z, 0);
      EXPECT_GT(fromAxis, BoreRadius - 50);
    }
  }
  EXPECT_GT(outer, 50);
  EXPECT_GT(bore, 50);
}

// The show addresses a texel as V * 256 + U, so U past 256 carries into V:
// where the sky's rings close, two vertices at one place must address the
// same texel, or the backdrop shows a seam from pole to pole there.
TEST(SpaceObjects, SkyVerticesAtOnePlaceReadOneTexel) {
  auto sky = std::make_unique<engine::Mesh>();
  ASSERT_NO_THROW(ToMesh(MakeSky(), *sky, true, "sky"));
  int pairs = 0;
  for (std::int32_t a = 0; a < sky->VertexCount; ++a)
    for (std::int32_t b = a + 1; b < sky->VertexCount; ++b) {
      const engine::Vector3& p = sky->Vertices[a];
      const engine::Vector3& q = sky->Vertices[b];
      if (p.X != q.X || p.Y != q.Y || p.Z != q.Z) continue;
      // The poles' vertices meet in one point, and no face spans two of them.
      if (p.X == SkyCentre.X && p.Z == SkyCentre.Z) continue;
      const engine::TexCoord& ta = sky->TexCoords[a];
      const engine::TexCoord& tb = sky->TexCoords[b];
      EXPECT_EQ((ta.V * 256 + ta.U) & 0xFFFF, (tb.V * 256 + tb.U) & 0xFFFF) << "sky vertices " << a << " and " << b;
      ++pairs;
    }
  EXPECT_GT(pairs, 0);
}

// Only the damaged moon's bore and crater wall wear the molten rows.
TEST(SpaceObjects, OnlyTheDamagedMoonsInsideWearsMoltenRock) {
  for (const TexturePoint& t : MakeMoon().TexCoords) EXPECT_GE(t.V, MoonMoltenRows);
  std::int32_t molten = 0;
  for (const TexturePoint& t : MakeDamagedMoon().TexCoords) molten += t.V < MoonMoltenRows;
  EXPECT_GT(molten, 300);
}

TEST(SpacePictures, TheSunIsKeyedOnBlackAndTheExplosionAddsNothingAtItsEdges) {
  const forge::IndexedPicture sun = forge::PaintSun();
  EXPECT_EQ(sun.Palette[0] | sun.Palette[1] | sun.Palette[2], 0);
  for (int k = 0; k < forge::SpaceTextureSide; ++k) {
    const int last = forge::SpaceTextureSide - 1;
    ASSERT_EQ(sun.Indices[std::size_t(k)], 0);
    ASSERT_EQ(sun.Indices[std::size_t(last) * 256 + k], 0);
    ASSERT_EQ(sun.Indices[std::size_t(k) * 256], 0);
    ASSERT_EQ(sun.Indices[std::size_t(k) * 256 + last], 0);
  }
  const std::uint8_t middle = sun.Indices[128 * 256 + 128];
  EXPECT_GT(sun.Palette[middle * 3u] + sun.Palette[middle * 3u + 1], 400);

  double brightest = 0, last = 0;
  for (int frame = 1; frame <= forge::ExplosionFrames; ++frame) {
    SCOPED_TRACE(frame);
    const forge::Picture16 picture = forge::PaintExplosion(frame);
    ASSERT_EQ(picture.Width, forge::ExplosionSide);
    ASSERT_EQ(picture.Height, forge::ExplosionSide);
    const int side = picture.Width;
    double light = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const std::uint16_t p = picture.Pixels[std::size_t(y) * side + x];
        light += (p >> 11) + ((p >> 5) & 63) / 2.0 + (p & 31);
        if (x < 2 || y < 2 || x >= side - 2 || y >= side - 2) {
          ASSERT_EQ(p, 0) << x << ", " << y;
        }
      }
    brightest = std::max(brightest, light);
    if (frame == forge::ExplosionFrames) last = light;
  }
  EXPECT_GT(brightest, 3 * last);  // it burns out
}

// The show draws the message's first 29 lines, smeared by up to ten pixels.
TEST(SpacePictures, TheMessageLiesInTheLinesTheShowDraws) {
  const forge::IndexedPicture message = forge::PaintMessage();
  ASSERT_EQ(message.Width, forge::MessageWidth);
  ASSERT_EQ(message.Height, forge::MessageHeight);
  for (int x = 0; x < message.Width; ++x)
    ASSERT_EQ(message.Indices[std::size_t(forge::MessageHeight - 1) * message.Width + x], 0);
  int lit = 0;
  for (std::uint8_t level : message.Indices) lit += level > 128;
  EXPECT_GT(lit, 1000);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(message.Palette[std::size_t(i) * 3 + 1], i);

  // Smeared by the widest window (ten pixels), the capitals still stand at
  // least 16 lines tall, and the line still alternates between strokes and
  // gaps: at its middle, many dark runs between bright ones.
  int inkRows = 0;
  for (int y = 0; y < message.Height; ++y) {
    int strongest = 0;
    for (int x = 0; x + 10 <= message.Width; ++x) {
      int sum = 0;
      for (int k = 0; k < 10; ++k) sum += message.Indices[std::size_t(y) * message.Width + x + k];
      strongest = std::max(strongest, sum / 10);
    }
    inkRows += strongest > 128;
  }
  EXPECT_GE(inkRows, 16);
  const int middle = (message.Height - 1) / 2;
  int swings = 0;
  bool bright = false;
  for (int x = 0; x + 10 <= message.Width; ++x) {
    int sum = 0;
    for (int k = 0; k < 10; ++k) sum += message.Indices[std::size_t(middle) * message.Width + x + k];
    if (!bright && sum / 10 > 150) bright = true, ++swings;
    if (bright && sum / 10 < 90) bright = false;
  }
  EXPECT_GE(swings, 12);
}

}  // namespace
