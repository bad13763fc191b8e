/*
 * Tests the list of faces to paint. CollectPolygons walks the meshes and keeps each front-facing,
 * on-screen face of a visible mesh whose corners lie in front of the viewer, plus each sprite
 * point with positive depth. It leaves PolyList, PolyDepth and PolyCount sorted by ascending
 * depth, with PolyDropped counting entries beyond MaxPolys. SortPolygons is checked against
 * ReferenceSort, a plain Hoare quicksort, down to the order of equal depths. The fixture sets a
 * 640 x 360 view and builds meshes through AddFace. The shared arrays are global state, so each
 * test fills or collects them afresh.
 */
#include "engine/poly_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/state.h"
#include "frame/frame_buffer.h"

namespace engine {
namespace {

struct Corner {
  std::int32_t x, y, depth;
};

// The quicksort written out plainly, one entry at a time: the order that the
// engine's faster sort must reproduce, equal depths included.
void ReferenceSort(std::vector<std::int32_t>& depth, std::vector<std::uint16_t>& face,
                   std::int32_t lo, std::int32_t hi) {
  // This is a Hoare partition around the middle element. The scans stop on entries equal to the
  // pivot and swap those too, which decides the final order of equal depths. For depths 5, 5, 5
  // the first pass swaps the ends (faces 2, 1, 0), then swaps the middle with itself, and neither
  // side recurses, so the result is 2, 1, 0.
  std::int32_t i = lo, j = hi;
  // lo + (hi - lo) / 2 picks the middle without forming lo + hi.
  const std::int32_t pivot = depth[lo + (hi - lo) / 2];
  do {
    while (depth[i] < pivot) ++i;
    while (depth[j] > pivot) --j;
    if (i <= j) {
      // Depth and face are swapped together, so each face keeps its depth.
      std::swap(depth[i], depth[j]);
      std::swap(face[i], face[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (lo < j) ReferenceSort(depth, face, lo, j);
  if (i < hi) ReferenceSort(depth, face, i, hi);
}

class PolyListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedWidth = frame::ScreenWidth;
    savedHeight = frame::ViewHeight;
    frame::ScreenWidth = 640;
    frame::ViewHeight = 360;
    meshes.resize(3);
  }
  void TearDown() override {
    frame::ScreenWidth = savedWidth;
    frame::ViewHeight = savedHeight;
  }

  // Adds one face with the given projected corners to mesh m.
  void AddFace(std::int32_t m, Corner a, Corner b, Corner c) {
    Mesh& mesh = meshes[m];
    mesh.Visible = true;
    mesh.DrawType = PolyFlat;
    // New vertices go after those already in the mesh, so several faces can be added to one mesh.
    const auto first = static_cast<std::uint16_t>(mesh.VertexCount);
    for (const Corner& k : {a, b, c}) mesh.Projected[mesh.VertexCount++] = {k.x, k.y, k.depth};
    mesh.Faces[mesh.FaceCount++] = {first, static_cast<std::uint16_t>(first + 1),
                                    static_cast<std::uint16_t>(first + 2)};
  }

  std::int32_t savedWidth = 0, savedHeight = 0;
  std::vector<Mesh> meshes;
};

TEST_F(PolyListTest, FaceTests) {
  struct Case {
    const char* name;
    Corner a, b, c;
    bool collected;
  };
  // Corner order decides the winding: swapping the last two corners of the front face gives the
  // back face, and collinear corners give zero winding and are dropped. Faces whose corners all
  // lie left of column 0, at or past column 640, above row 0 or at or below row 360 are rejected.
  // A single corner on column 0 or row 359 keeps a face, while any corner at depth 0 or below
  // drops it.
  const Case cases[] = {
      {"front face", {0, 0, 10}, {0, 10, 10}, {10, 0, 10}, true},
      {"back face", {0, 0, 10}, {10, 0, 10}, {0, 10, 10}, false},
      {"degenerate", {0, 0, 10}, {5, 5, 10}, {10, 10, 10}, false},
      {"partly off-screen", {-50, -50, 10}, {-50, 100, 10}, {100, -50, 10}, true},
      {"all left, spanning the height", {-30, -10, 10}, {-30, 400, 10}, {-1, -10, 10}, false},
      {"one corner on column 0", {-30, -10, 10}, {-30, 400, 10}, {0, -10, 10}, true},
      {"all right", {640, 0, 10}, {640, 10, 10}, {650, 0, 10}, false},
      {"all above", {0, -20, 10}, {0, -1, 10}, {10, -20, 10}, false},
      {"all below", {0, 360, 10}, {0, 370, 10}, {10, 360, 10}, false},
      {"touches the last row", {0, 359, 10}, {0, 370, 10}, {10, 359, 10}, true},
      {"one corner at depth 0", {0, 0, 0}, {0, 10, 10}, {10, 0, 10}, false},
      {"one corner behind", {0, 0, 10}, {0, 10, 10}, {10, 0, -1}, false},
      // A face close to the viewer: its winding (3.6e9) passes 32 bits, where
      // it would read as negative for the front face and positive for the back.
      {"large front face", {0, 0, 10}, {0, 60000, 10}, {60000, 0, 10}, true},
      {"large back face", {0, 0, 10}, {60000, 0, 10}, {0, 60000, 10}, false},
  };
  for (const Case& c : cases) {
    // Each case resets to one empty mesh, so faces from earlier cases do not accumulate.
    meshes.assign(1, Mesh{});
    AddFace(0, c.a, c.b, c.c);
    CollectPolygons(meshes.data(), 1);
    EXPECT_EQ(PolyCount, c.collected ? 1 : 0) << c.name;
  }
}

TEST_F(PolyListTest, DepthIsTheTruncatedMeanAndMeshesKeepTheirIndex) {
  AddFace(1, {0, 0, 1}, {0, 10, 1}, {10, 0, 2});       // 4 / 3 -> 1
  AddFace(2, {0, 0, 100}, {0, 10, 200}, {10, 0, 302});  // 602 / 3 -> 200
  AddFace(2, {0, 0, 50}, {0, 10, 50}, {10, 0, 51});     // 151 / 3 -> 50
  CollectPolygons(meshes.data(), 3);
  ASSERT_EQ(PolyCount, 3);
  // The faces are collected as mesh 1, then mesh 2's faces 0 and 1 (depths 1, 200, 50), yet the
  // list must come out as 1, 50, 200, so collecting also sorts.
  const std::int32_t depths[] = {1, 50, 200};
  const PolyRef refs[] = {{1, 0}, {2, 1}, {2, 0}};
  for (std::int32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(PolyDepth[k], depths[k]);
    EXPECT_EQ(PolyList[k].MeshIndex, refs[k].MeshIndex);
    EXPECT_EQ(PolyList[k].FaceIndex, refs[k].FaceIndex);
  }
}

TEST_F(PolyListTest, InvisibleMeshesAndEmptyCallsGiveNothing) {
  AddFace(0, {0, 0, 10}, {0, 10, 10}, {10, 0, 10});
  // The stale count shows that a call with no meshes still resets PolyCount.
  PolyCount = 77;
  CollectPolygons(meshes.data(), 0);
  EXPECT_EQ(PolyCount, 0);
  meshes[0].Visible = false;
  CollectPolygons(meshes.data(), 1);
  EXPECT_EQ(PolyCount, 0);
}

TEST_F(PolyListTest, SpritesIgnoreVisibilityAndTheScreen) {
  // A sprite cloud adds one entry per vertex with positive depth, using the vertex number as
  // FaceIndex and its depth as the entry's depth. This happens even with Visible false and
  // positions far off screen.
  Mesh& cloud = meshes[1];
  cloud.DrawType = SpriteCloud;
  cloud.Visible = false;
  cloud.VertexCount = 4;
  cloud.FaceCount = 3;  // faces of a cloud are ignored
  cloud.Projected[0] = {-5000, -5000, 30};
  cloud.Projected[1] = {320, 180, 0};   // at the viewer: dropped
  cloud.Projected[2] = {320, 180, -4};  // behind: dropped
  cloud.Projected[3] = {9000, 90, 5};
  // The face depth (10 + 10 + 11) / 3 = 10 sorts between the sprite depths 5 and 30.
  AddFace(0, {0, 0, 10}, {0, 10, 10}, {10, 0, 11});  // depth 10, between the sprites
  CollectPolygons(meshes.data(), 2);
  ASSERT_EQ(PolyCount, 3);
  const PolyRef refs[] = {{1, 3}, {0, 0}, {1, 0}};
  const std::int32_t depths[] = {5, 10, 30};
  for (std::int32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(PolyList[k].MeshIndex, refs[k].MeshIndex) << k;
    EXPECT_EQ(PolyList[k].FaceIndex, refs[k].FaceIndex) << k;
    EXPECT_EQ(PolyDepth[k], depths[k]) << k;
  }
}

TEST_F(PolyListTest, SortKeepsPairsAndPartitionsEqualDepthsLikeHoare) {
  // Equal depths end in the order the partition leaves them: which of two
  // equally deep faces is painted last is part of the picture.
  struct Case {
    std::vector<std::int32_t> depths;
    std::vector<std::uint16_t> order;  // FaceIndex after sorting
  };
  // Traced for 3, 1, 2: the pivot is 1 and the first swap gives depths 1, 3, 2. The right part (3,
  // 2) with pivot 3 swaps to 2, 3, leaving faces 1, 2, 0.
  const Case cases[] = {
      {{5, 5, 5}, {2, 1, 0}},
      {{3, 1, 2}, {1, 2, 0}},
      {{7, 7, 1, 7}, {2, 3, 0, 1}},
  };
  for (const Case& c : cases) {
    const auto n = static_cast<std::int32_t>(c.depths.size());
    for (std::int32_t k = 0; k < n; ++k) {
      PolyList[k] = {0, static_cast<std::uint16_t>(k)};
      PolyDepth[k] = c.depths[k];
    }
    SortPolygons(0, n - 1);
    for (std::int32_t k = 0; k < n; ++k) EXPECT_EQ(PolyList[k].FaceIndex, c.order[k]) << k;
  }

  std::mt19937 random(3);
  std::uniform_int_distribution<std::int32_t> depth(-50, 50);
  constexpr std::int32_t Count = 5000;
  for (std::int32_t k = 0; k < Count; ++k) {
    PolyDepth[k] = depth(random);
    // MeshIndex holds depth + 100 (50 to 150, inside uint16), so each entry shows whether its mesh
    // index moved with its depth; seen shows that nothing was lost or duplicated.
    PolyList[k] = {static_cast<std::uint16_t>(PolyDepth[k] + 100), static_cast<std::uint16_t>(k)};
  }
  SortPolygons(0, Count - 1);
  std::vector<bool> seen(Count);
  for (std::int32_t k = 0; k < Count; ++k) {
    if (k > 0) {
      ASSERT_LE(PolyDepth[k - 1], PolyDepth[k]);
    }
    ASSERT_EQ(PolyList[k].MeshIndex, PolyDepth[k] + 100);
    seen[PolyList[k].FaceIndex] = true;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), Count);
}

TEST_F(PolyListTest, SortLeavesEqualDepthsWhereThePlainQuicksortDoes) {
  // Lists of every small length (where ranges are finished by tables) and long
  // ones, with depths from a few values (many ties) to many, and sorted,
  // reversed and constant runs that push the partition to its edges.
  std::mt19937 random(11);
  for (std::int32_t count : {2, 3, 4, 5, 6, 7, 8, 9, 13, 64, 1000, 9000}) {
    for (std::int32_t spread : {1, 2, 3, 5, 40, 1 << 20}) {
      for (std::int32_t shape = 0; shape < 4; ++shape) {
        std::uniform_int_distribution<std::int32_t> pick(-spread, spread);
        std::vector<std::int32_t> depth(count);
        std::vector<std::uint16_t> face(count);
        for (std::int32_t k = 0; k < count; ++k) {
          depth[k] = pick(random);
          face[k] = static_cast<std::uint16_t>(k);
        }
        if (shape == 1) std::sort(depth.begin(), depth.end());
        if (shape == 2) std::sort(depth.rbegin(), depth.rend());
        // Shape 1 is ascending, shape 2 descending, and shape 3 sets the middle third to 7 to form
        // a long run of ties.
        if (shape == 3) std::fill(depth.begin() + count / 3, depth.begin() + 2 * count / 3, 7);
        for (std::int32_t k = 0; k < count; ++k) {
          PolyDepth[k] = depth[k];
          // MeshIndex k % 97 is tied to the original position, so after sorting it must still
          // equal face % 97.
          PolyList[k] = {static_cast<std::uint16_t>(k % 97), face[k]};
        }
        // The local copies run through the reference and the globals through SortPolygons, and the
        // two must agree entry by entry.
        ReferenceSort(depth, face, 0, count - 1);
        SortPolygons(0, count - 1);
        for (std::int32_t k = 0; k < count; ++k) {
          ASSERT_EQ(PolyDepth[k], depth[k]) << count << " " << spread << " " << shape << " " << k;
          ASSERT_EQ(PolyList[k].FaceIndex, face[k]) << count << " " << spread << " " << shape << " " << k;
          ASSERT_EQ(PolyList[k].MeshIndex, face[k] % 97) << k;
        }
      }
    }
  }
}

TEST_F(PolyListTest, FullListDropsAndCountsTheRest) {
  meshes.assign(4, Mesh{});
  for (Mesh& mesh : meshes) {
    mesh.Visible = true;
    mesh.DrawType = PolyFlat;
    mesh.VertexCount = 3;
    mesh.Projected[0] = {0, 0, 10};
    mesh.Projected[1] = {0, 10, 10};
    mesh.Projected[2] = {10, 0, 10};
    // Every face of every mesh is the same visible front face, so all 4 * MaxFaces are candidates.
    mesh.FaceCount = MaxFaces;
    for (Face& face : mesh.Faces) face = {0, 1, 2};
  }
  CollectPolygons(meshes.data(), 4);
  EXPECT_EQ(PolyCount, MaxPolys);
  EXPECT_EQ(PolyDropped, 4 * MaxFaces - MaxPolys);
  // A second call with fewer faces must fit them all and reset PolyDropped to 0.
  CollectPolygons(meshes.data(), 3);
  EXPECT_EQ(PolyCount, 3 * MaxFaces);
  EXPECT_EQ(PolyDropped, 0);
}

}  // namespace
}  // namespace engine
