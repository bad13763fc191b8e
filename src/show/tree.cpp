#include "show/tree.h"

#include "effects/sprites.h"
#include "engine/rasterizers.h"
#include "engine/state.h"
#include "frame/frame_buffer.h"
#include "show/intro.h"

namespace show {

// Turn2, Turn3, StartZ, RootZ and TrunkZ are zero and Levels is 9 in every
// preset; the shapes differ in the view plane only.
constexpr TreeShape Preset(std::int32_t turnA, std::int32_t turnB, std::int32_t scaleA, std::int32_t scaleB,
                           std::int32_t startXA, std::int32_t startXB, std::int32_t startYA,
                           std::int32_t startYB, std::int32_t rootX, std::int32_t rootY, std::int32_t trunkX,
                           std::int32_t trunkY) {
  return TreeShape{{turnA, turnB}, {0, 0}, {0, 0}, {scaleA, scaleB}, {startXA, startXB}, {startYA, startYB},
                   {0, 0},         rootX,  rootY,  0,                trunkX,             trunkY,
                   0,              9};
}

const TreeShape TreeShapes[PresetCount + 1] = {
    TreeShape{},
    Preset(0, 0, 384, 384, 0, 0, 400, 400, 1280, 200, 0, 400),
    Preset(305, -325, 384, 384, 0, 0, 400, 400, 1280, 200, 0, 400),
    Preset(205, -481, 400, 400, 0, 0, -160, 640, 880, 600, 0, 400),
    Preset(2353, -325, 420, 420, -140, 0, 670, 400, 1280, 600, 0, 400),
    Preset(2353, 1723, 420, 350, -140, 10, 670, 130, 1280, 600, 0, 400),
    Preset(200, 200, 380, 390, 0, 720, 0, 0, 320, 400, 720, 0),
    Preset(200, 200, 380, 390, 0, 400, 0, 0, 1000, 800, 400, 800),
    Preset(200, 2200, 380, 390, 0, 2000, 0, 0, 200, 800, 2000, 0),
    Preset(200, 1000, 380, 390, 0, 1600, 0, 0, 600, 400, 1600, 0),
};

TreeShape CurrentTree{};

namespace {

struct MorphRange {
  std::int32_t First, Last;  // ticks, both included
  std::uint16_t From, To;
  std::int32_t T0, T1;
};

// First match wins; ticks in no range leave the tree as the last call made it.
constexpr MorphRange Timeline[] = {
    {0, 39, 1, 2, 0, 80},         {40, 79, 2, 1, 0, 80},         {80, 119, 1, 2, 80, 120},
    {120, 159, 2, 1, 120, 160},   {160, 459, 1, 4, 160, 310},    {460, 499, 1, 2, 460, 540},
    {500, 539, 2, 1, 460, 540},   {540, 579, 1, 2, 540, 580},    {580, 619, 2, 1, 580, 620},
    {620, 659, 1, 2, 620, 660},   {760, 859, 2, 3, 760, 860},    {860, 959, 3, 4, 860, 960},
    {960, 1059, 4, 5, 960, 1060}, {1060, 1159, 5, 6, 1060, 1160}, {1160, 1259, 6, 7, 1160, 1260},
    {1260, 1359, 7, 8, 1260, 1360}, {1360, 1459, 8, 9, 1360, 1460}, {1460, 1559, 9, 2, 1460, 1560},
    {1660, 1759, 2, 1, 1660, 1760}, {1760, 1859, 1, 7, 1760, 1860}, {1860, 1959, 7, 3, 1860, 1960},
    {1960, 2059, 3, 9, 1960, 2060}, {2060, 2159, 9, 6, 2060, 2160}, {2160, 2259, 6, 8, 2160, 2260},
    {2260, 2359, 8, 4, 2260, 2360}, {2360, 2459, 4, 5, 2360, 2460}, {2460, 2559, 5, 2, 2460, 2560},
    {2560, 2659, 2, 1, 2560, 2660},
};

constexpr std::int32_t GlowPercentTrunk = 17;
constexpr Rgb565 TrunkColour = 31;  // pure blue

// The shape being drawn by DrawTree; DrawBranches reads its turns, scales and levels.
TreeShape Drawing{};

inline std::int32_t Sn(std::int32_t angle) { return engine::SinTable[angle & 4095]; }
inline std::int32_t Cs(std::int32_t angle) { return engine::CosTable[angle & 4095]; }

// World units to view pixels: x / 4 across, 409 - y / 4 down (Y points up).
inline std::int32_t ViewX(std::int32_t x) { return x / 4; }
inline std::int32_t ViewY(std::int32_t y) { return 409 - y / 4; }

// The blend of one field: a cosine ease from a (f = 0) to b (f = 2048).
inline std::int32_t Blend(std::int32_t a, std::int32_t b, std::int32_t cosine) {
  return (a + b + ((a - b) * cosine) / 512) / 2;
}

// The glow blob at the sizes the tree draws it: 17 percent at the trunk's end,
// (colour div 2) + 2 = 2..15 percent at the branches' tips.
std::array<effects::ScaledSprite, GlowPercentTrunk + 1> ScaledGlows;

void Glow(std::int32_t x, std::int32_t y, std::int32_t percent) {
  // Blobs resampled from another picture than the current GlowSprite (or not
  // at all) are not used: the blob is then stepped through as it is drawn.
  if (percent >= 0 && percent <= GlowPercentTrunk) {
    const effects::ScaledSprite& scaled = ScaledGlows[percent];
    if (scaled.Source.Pixels == GlowSprite.Pixels && scaled.Source.Width == GlowSprite.Width &&
        scaled.Source.Height == GlowSprite.Height) {
      effects::DrawScaledSpriteAdd(frame::ViewBase, x, y, scaled);
      return;
    }
  }
  effects::DrawSpriteAdd(frame::ViewBase, x, y, percent, percent, GlowSprite);
}

}  // namespace

void PrepareTreeGlows() {
  for (std::int32_t percent = 0; percent <= GlowPercentTrunk; ++percent)
    effects::ScaleSprite(GlowSprite, percent, percent, ScaledGlows[percent]);
}

void ApplyMorphTimeline(std::int32_t t) {
  for (const MorphRange& range : Timeline)
    if (t >= range.First && t <= range.Last) {
      MorphTree(range.From, range.To, range.T0, range.T1, t);
      return;
    }
}

void MorphTree(std::uint16_t from, std::uint16_t to, std::int32_t t0, std::int32_t t1, std::int32_t t) {
  const std::int32_t f = ((t - t0) * 2048 / (t1 - t0)) % 4096;
  // A negative remainder (t before t0) would index before the table; the
  // timeline never asks for one, and the angle wraps like every other.
  const std::int32_t cosine = engine::CosTable[f & 4095];
  const TreeShape& a = TreeShapes[from];
  const TreeShape& b = TreeShapes[to];
  TreeShape& out = CurrentTree;
  for (int q = 0; q < 2; ++q) {
    out.Turn1[q] = Blend(a.Turn1[q], b.Turn1[q], cosine);
    out.Turn2[q] = Blend(a.Turn2[q], b.Turn2[q], cosine);
    out.Turn3[q] = Blend(a.Turn3[q], b.Turn3[q], cosine);
    out.Scale[q] = Blend(a.Scale[q], b.Scale[q], cosine);
    out.StartX[q] = Blend(a.StartX[q], b.StartX[q], cosine);
    out.StartY[q] = Blend(a.StartY[q], b.StartY[q], cosine);
    out.StartZ[q] = Blend(a.StartZ[q], b.StartZ[q], cosine);
  }
  out.RootX = Blend(a.RootX, b.RootX, cosine);
  out.RootY = Blend(a.RootY, b.RootY, cosine);
  out.RootZ = Blend(a.RootZ, b.RootZ, cosine);
  out.TrunkX = Blend(a.TrunkX, b.TrunkX, cosine);
  out.TrunkY = Blend(a.TrunkY, b.TrunkY, cosine);
  out.TrunkZ = Blend(a.TrunkZ, b.TrunkZ, cosine);
  out.Levels = static_cast<std::uint16_t>(Blend(a.Levels, b.Levels, cosine));
}

void RotateBranchVector(engine::Vector3& vector, std::int32_t a1, std::int32_t a2, std::int32_t a3) {
  const std::int32_t x1 = (Cs(a1) * vector.X - Sn(a1) * vector.Y) / 512;
  const std::int32_t y1 = (Sn(a1) * vector.X + Cs(a1) * vector.Y) / 512;
  const std::int32_t y2 = (Cs(a2) * y1 - Sn(a2) * vector.Z) / 512;
  const std::int32_t z1 = (Sn(a2) * y1 + Cs(a2) * vector.Z) / 512;
  const std::int32_t x2 = (Cs(a3) * x1 - Sn(a3) * z1) / 512;
  const std::int32_t z2 = (Sn(a3) * x1 + Cs(a3) * z1) / 512;
  vector = {x2, y2, z2};
}

void DrawTree(const TreeShape& shape) {
  Drawing = shape;
  const std::int32_t endX = shape.RootX + shape.TrunkX, endY = shape.RootY + shape.TrunkY;
  engine::DrawLine(frame::ViewBase, ViewX(shape.RootX), ViewY(shape.RootY), ViewX(endX), ViewY(endY), TrunkColour);
  Glow(ViewX(endX), ViewY(endY), GlowPercentTrunk);
  if (shape.Levels > 1)
    DrawBranches(shape.RootX, shape.RootY, shape.RootZ, shape.TrunkX, shape.TrunkY, shape.TrunkZ,
                 {shape.StartX[0], shape.StartX[1]}, {shape.StartY[0], shape.StartY[1]},
                 {shape.StartZ[0], shape.StartZ[1]}, 2);
}

void DrawBranches(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t dx, std::int32_t dy,
                  std::int32_t dz, std::array<std::int32_t, 2> startX, std::array<std::int32_t, 2> startY,
                  std::array<std::int32_t, 2> startZ, std::int32_t level) {
  engine::Vector3 turned[2];
  std::int32_t key[2];
  for (int q = 0; q < 2; ++q) {
    turned[q] = {dx, dy, dz};
    RotateBranchVector(turned[q], Drawing.Turn1[q], Drawing.Turn2[q], Drawing.Turn3[q]);
    key[q] = Drawing.Scale[q] * turned[q].Z / 512;
  }
  // The deeper child (smaller key) and its subtree go first; equal keys keep child 1 first.
  const int order[2] = {key[0] > key[1] ? 1 : 0, key[0] > key[1] ? 0 : 1};
  const std::int32_t colour = static_cast<std::uint8_t>(31 - 2 * level);
  for (const int q : order) {
    const std::int32_t nx = x + startX[q], ny = y + startY[q], nz = z + startZ[q];
    const std::int32_t lx = Drawing.Scale[q] * turned[q].X / 512, ly = Drawing.Scale[q] * turned[q].Y / 512;
    const std::int32_t lz = key[q];
    engine::DrawLine(frame::ViewBase, ViewX(nx), ViewY(ny), ViewX(nx + lx), ViewY(ny + ly),
                     static_cast<Rgb565>(colour));
    Glow(ViewX(nx + lx), ViewY(ny + ly), colour / 2 + 2);
    if (Drawing.Levels > level) {
      std::array<std::int32_t, 2> childX, childY, childZ;
      for (int m = 0; m < 2; ++m) {
        engine::Vector3 offset{Drawing.Scale[q] * startX[m] / 512, Drawing.Scale[q] * startY[m] / 512,
                               Drawing.Scale[q] * startZ[m] / 512};
        RotateBranchVector(offset, Drawing.Turn1[q], Drawing.Turn2[q], Drawing.Turn3[q]);
        childX[m] = offset.X;
        childY[m] = offset.Y;
        childZ[m] = offset.Z;
      }
      DrawBranches(nx, ny, nz, lx, ly, lz, childX, childY, childZ, level + 1);
    }
  }
}

}  // namespace show
