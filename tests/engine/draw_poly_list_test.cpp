/*
 * Checks DrawPolyList, which paints the polygons gathered by CollectPolygons into a 640 x 360
 * frame and hands sprite-cloud points to an optional drawer callback. The first test shows faces
 * painted far to near, with each sprite drawn at its depth between them. The second shows that a
 * textured Gouraud face draws exactly as a direct DrawPolygon call with its three vertices in face
 * order. The fixture swaps frame::ScreenWidth and ViewHeight for the test size and restores them
 * afterwards.
 */
#include "engine/draw_poly_list.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/draw_polygon.h"
#include "engine/poly_list.h"
#include "engine/state.h"
#include "frame/frame_buffer.h"

namespace engine {
namespace {

constexpr std::int32_t Width = 640;
constexpr std::int32_t Height = 360;
// (150, 150) lies inside the triangle (100,100), (100,300), (300,100), because 150 + 150 = 300 is
// at most 400.
constexpr std::int32_t Probe = 150 * Width + 150;  // a pixel inside both test faces

struct SpriteCall {
  std::int32_t x, y, scaleX, scaleY;
  Rgb565 probe;  // what the frame showed at Probe when the sprite was drawn
};

// RecordSprite is passed as a plain function, so its record lives at namespace scope and SetUp
// clears it for each test.
std::vector<SpriteCall> spriteCalls;

void RecordSprite(Rgb565* target, std::int32_t x, std::int32_t y, std::int32_t scaleX,
                  std::int32_t scaleY) {
  spriteCalls.push_back({x, y, scaleX, scaleY, target[Probe]});
}

class DrawPolyListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedWidth = frame::ScreenWidth;
    savedHeight = frame::ViewHeight;
    frame::ScreenWidth = Width;
    frame::ViewHeight = Height;
    spriteCalls.clear();
    meshes.resize(3);
  }
  void TearDown() override {
    frame::ScreenWidth = savedWidth;
    frame::ViewHeight = savedHeight;
  }

  // A flat face in one colour covering (100..300, 100..300), at the given depth.
  void FlatFace(Mesh& mesh, Rgb565* ramp, Rgb565 colour, std::int32_t depth) {
    for (std::int32_t i = 0; i < 256; ++i) ramp[i] = colour;
    mesh.Texture.Ramp = ramp;
    mesh.DrawType = PolyFlat;
    mesh.Visible = true;
    mesh.VertexCount = 3;
    mesh.FaceCount = 1;
    mesh.Projected[0] = {100, 100, depth};
    mesh.Projected[1] = {100, 300, depth};
    mesh.Projected[2] = {300, 100, depth};
    mesh.Faces[0] = {0, 1, 2};
  }

  std::int32_t savedWidth = 0, savedHeight = 0;
  std::vector<Mesh> meshes;
  Rgb565 farRamp[256] = {}, nearRamp[256] = {};
  // Background 0x0001 differs from both face colours, so a probe value shows exactly which face
  // was already painted.
  std::vector<Rgb565> frame = std::vector<Rgb565>(Width * Height, 0x0001);
};

TEST_F(DrawPolyListTest, PaintsFarToNearWithSpritesInBetween) {
  FlatFace(meshes[0], farRamp, 0x1111, 100);
  FlatFace(meshes[1], nearRamp, 0x2222, 10);
  Mesh& cloud = meshes[2];
  cloud.DrawType = SpriteCloud;
  cloud.VertexCount = 2;
  // Point 0 pairs with entry 2 here and point 1 with entry 3; the expected scales are the gaps
  // between them, such as |300 - 290| = 10 and |105 - 100| = 5.
  cloud.Projected[0] = {300, 100, 50};  // between the faces
  cloud.Projected[2] = {290, 105, 0};
  cloud.Projected[1] = {10, 20, 200};  // behind everything
  cloud.Projected[3] = {40, -20, 0};
  CollectPolygons(meshes.data(), 3);
  // Two faces plus two cloud points.
  ASSERT_EQ(PolyCount, 4);

  DrawPolyList(frame.data(), meshes.data(), RecordSprite);
  ASSERT_EQ(spriteCalls.size(), 2u);
  // Depth 200 is drawn first, over bare background; depth 50 comes after the far face (100) and
  // before the near one (10).
  const SpriteCall first{10, 20, 30, 40, 0x0001};
  const SpriteCall second{300, 100, 10, 5, 0x1111};
  for (const auto& [call, expected] : {std::pair{spriteCalls[0], first}, {spriteCalls[1], second}}) {
    EXPECT_EQ(call.x, expected.x);
    EXPECT_EQ(call.y, expected.y);
    EXPECT_EQ(call.scaleX, expected.scaleX);
    EXPECT_EQ(call.scaleY, expected.scaleY);
    EXPECT_EQ(call.probe, expected.probe);
  }
  EXPECT_EQ(frame[Probe], 0x2222);

  // Without a sprite drawer the faces are still drawn.
  std::vector<Rgb565> plain(Width * Height, 0x0001);
  DrawPolyList(plain.data(), meshes.data(), nullptr);
  EXPECT_EQ(plain, frame);
}

TEST_F(DrawPolyListTest, HandsTheFaceVerticesInOrder) {
  std::vector<std::uint8_t> indexed(65536);
  std::vector<Rgb565> shades(65536);
  for (std::uint32_t i = 0; i < 65536; ++i) {
    // Varied texels and shades make any wrong coordinate, shade or vertex order change the
    // picture.
    indexed[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8) * 3);
    shades[i] = static_cast<Rgb565>(i * 40503u);
  }
  Mesh& mesh = meshes[0];
  mesh.Texture = {indexed.data(), nullptr, shades.data(), farRamp, 65536};
  mesh.DrawType = PolyTextureGouraud;
  mesh.Visible = true;
  mesh.VertexCount = 8;
  mesh.FaceCount = 1;
  mesh.Faces[0] = {5, 2, 7};
  mesh.Projected[5] = {120, 40, 30};
  mesh.Projected[2] = {80, 300, 31};
  mesh.Projected[7] = {500, 200, 32};
  mesh.TexCoords[5] = {3, 200};
  mesh.TexCoords[2] = {250, 10};
  mesh.TexCoords[7] = {100, 90};
  mesh.Shades[5] = 40;
  mesh.Shades[2] = 220;
  mesh.Shades[7] = 130;
  CollectPolygons(meshes.data(), 1);
  ASSERT_EQ(PolyCount, 1);
  DrawPolyList(frame.data(), meshes.data(), RecordSprite);

  std::vector<Rgb565> expected(Width * Height, 0x0001);
  DrawPolygon(expected.data(), mesh.Texture, 120, 40, 80, 300, 500, 200, 3, 200, 250, 10, 100, 90,
              40, 220, 130, PolyTextureGouraud);
  EXPECT_EQ(frame, expected);
  EXPECT_TRUE(spriteCalls.empty());
}

}  // namespace
}  // namespace engine
