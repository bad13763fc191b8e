// The water section: its loader, the per-tick work of its tick handler and its
// frame handler.
#include "show/water.h"

#include <memory>
#include <span>
#include <string>

#include "assets/asset_check.h"
#include "assets/images.h"
#include "assets/objects.h"
#include "effects/colour_tables.h"
#include "effects/texture_loader.h"
#include "effects/water_ripple.h"
#include "engine/draw_poly_list.h"
#include "engine/draw_polygon.h"
#include "engine/poly_list.h"
#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "show/handlers.h"
#include "show/sections.h"

namespace show {

engine::Mesh LetterMeshes[LetterMeshCount];
engine::Mesh ClosingMesh;
engine::Mesh WaterScene[WaterSceneSlots];
engine::Vector3 WaterPositions[WaterSceneSlots];
Rotation WaterRotations[WaterSceneSlots];
std::int32_t LetterTimers[WaterSceneSlots];
std::int32_t GreetingIndex = 0;
std::int32_t LetterCount = 0;

// "hey" "dear" "friend" "welcome": a length byte, then the letters.
const std::uint8_t GreetingTable[GreetingWords][GreetingEntryBytes] = {
    {3, 'h', 'e', 'y'},
    {4, 'd', 'e', 'a', 'r'},
    {6, 'f', 'r', 'i', 'e', 'n', 'd'},
    {7, 'w', 'e', 'l', 'c', 'o', 'm', 'e'},
};

std::int32_t BounceTable[BounceLast + 1];

std::uint8_t* AnimFrames[PanelCount * FramesPerPanel];
effects::Sprite Panels[PanelCount];
std::int32_t PanelY[PanelCount];
std::int32_t PanelFrameA[PanelCount];
std::int32_t PanelFrameB[PanelCount];
std::int32_t PanelFade[PanelCount];

effects::Sprite LeftPanelSprite;
effects::Sprite TopEdgeSprite;
effects::Sprite BottomEdgeSprite;

namespace {

constexpr std::int32_t WaterWidth = effects::RippleWidth;
constexpr std::int32_t WaterHeight = effects::RippleHeight;
constexpr std::int32_t WaterPixels = WaterWidth * WaterHeight;
constexpr std::int32_t LeftPanelWidth = 224;
constexpr std::int32_t EdgeLeft = 225;
constexpr std::int32_t EdgeWidth = 415;

constexpr const char* AnimStems[PanelCount] = {"water\\anim", "water\\house", "water\\gryph", "water\\nuke"};

engine::Texture WaterTexture;

// Where a letter waits before its timer reaches 0: behind the viewer, so its
// box test hides it.
constexpr std::int32_t OutOfSight = -1000000;

// Where the closing object appears (behind the viewer), and how far it sinks
// towards the surface per tick.
constexpr engine::Vector3 ClosingStart = {150, 0, -1};
constexpr std::int32_t ClosingSinkStep = 4;

// Sets the 7 x 7 cells of RippleNext with columns x .. x + 6 and rows y .. y + 6
// to the splash height; callers keep the square inside the ripple's active area.
void Splash(std::int32_t x, std::int32_t y) {
  for (std::int32_t row = y; row < y + 7; ++row)
    for (std::int32_t column = x; column < x + 7; ++column)
      effects::RippleNext[row * WaterWidth + column] = SplashHeight;
}

void Turn(std::int32_t& angle, std::int32_t step) { angle = (angle + step) & AngleMask; }

void LoadChecked(std::span<std::uint8_t> destination, const std::string& name) {
  assets::LoadPcx(destination, name);
  assets::CheckAsset(name);
}

void LoadPanels() {
  for (std::int32_t k = 0; k < FramesPerPanel; ++k) {
    for (std::int32_t s = 0; s < PanelCount; ++s) {
      const std::string name = std::string(AnimStems[s]) + static_cast<char>('1' + k) + ".pcx";
      AnimFrames[FramesPerPanel * s + k] = new std::uint8_t[PanelPixels]();
      LoadChecked(std::span<std::uint8_t>(AnimFrames[FramesPerPanel * s + k], PanelPixels), name);
    }
    Panels[k].Width = PanelWidth;
    Panels[k].Height = PanelHeight;
    Panels[k].Pixels = new Rgb565[PanelPixels]();
    PanelY[k] = 135 * k - 90;
    PanelFrameA[k] = 0;
    PanelFrameB[k] = 1;
    PanelFade[k] = 63 * k;
  }
}

void LoadWaterPicture() {
  std::uint8_t* image = new std::uint8_t[WaterPixels]();
  LoadChecked(std::span<std::uint8_t>(image, WaterPixels), "water\\back.pcx");
  effects::WaterImage = image;
  const std::unique_ptr<Rgb565[]> pixels(new Rgb565[WaterPixels]());
  effects::IndexedToRgb565(image, pixels.get(), WaterPixels * 2);
  effects::CutSprite(pixels.get(), WaterWidth, 0, 0, LeftPanelWidth, WaterHeight, LeftPanelSprite);
  effects::CutSprite(pixels.get(), WaterWidth, EdgeLeft, 0, EdgeWidth, 1, TopEdgeSprite);
  effects::CutSprite(pixels.get(), WaterWidth, EdgeLeft, WaterHeight - 1, EdgeWidth, 1, BottomEdgeSprite);
}

void ScrollPanels() {
  for (std::int32_t i = 0; i < PanelCount; ++i) {
    PanelY[i] = PanelY[i] >= 405 ? -135 : PanelY[i] + 1;
    if (PanelFade[i] >= 253) {
      PanelFade[i] = 0;
      PanelFrameA[i] = (PanelFrameA[i] + 1) & 3;
      PanelFrameB[i] = (PanelFrameB[i] + 1) & 3;
    } else {
      PanelFade[i] += 3;
    }
  }
}

// Moves letter i along its bounce by its timer. On the surface it spins in the
// surface's plane and splashes where it touches, unless that point lies too
// near the edge of the ripple's area; in the air it tumbles.
void PlaceLetter(std::int32_t i) {
  const std::int32_t t = LetterTimers[i];
  const std::int32_t h = BounceTable[t];
  engine::Vector3& position = WaterPositions[i];
  position.Z = h / 3 + 400;
  position.X = 2 * t - 300;
  if (h != SurfaceHeight) {
    Turn(WaterRotations[i].Y, 31);
    return;
  }
  Turn(WaterRotations[i].Z, 4);
  const std::int32_t sx = (position.X * 512) / position.Z + 320;
  const std::int32_t sy = (position.Y * 512) / position.Z + 180;
  if (sx > 206 && sx < 634 && sy > 6 && sy < 354) Splash(sx - 2, sy - 2);
}

void BeginClosing() {
  GreetingIndex = ClosingStage;
  LetterCount = 1;
  WaterScene[0] = ClosingMesh;
  WaterRotations[0] = {LetterTurn, 0, 0};
  LetterTimers[0] = 0;
  WaterPositions[0] = ClosingStart;
}

// The closing object sinks to the surface; the tick it arrives drops two rows
// of splashes, with a gap at the ninth column.
void SinkClosingObject() {
  if (WaterPositions[0].Z < SurfaceDepth) {
    WaterPositions[0].Z += ClosingSinkStep;
    return;
  }
  if (LetterTimers[0] != 0) return;
  LetterTimers[0] = -1;
  for (std::int32_t c = 0; c <= 10; ++c) {
    if (c == 8) continue;
    for (std::int32_t r = 0; r <= 1; ++r) Splash(243 + 35 * c, 138 + 65 * r);
  }
}

// The letters of the current word. When the first letter, which started last,
// has finished, the next word is set up in the same slots; the letters after
// it in this loop are then already the new word's and advance once more.
void MoveLetters() {
  const std::int32_t n = LetterCount;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t t = LetterTimers[i];
    if (t < 0) {
      LetterTimers[i] = t + 1;
    } else if (t < BounceLast) {
      LetterTimers[i] = t + 1;
      PlaceLetter(i);
    } else if (i > 0) {
      PlaceLetter(i);
    } else if (GreetingIndex < GreetingWords - 1) {
      GreetingIndex += 1;
      StartGreeting(GreetingIndex);
    } else {
      BeginClosing();
      return;
    }
  }
}

// Draws the polygon list with every face blended: the letters' mirror images.
void DrawBlended(const engine::Mesh* meshes) {
  for (std::int32_t k = engine::PolyCount - 1; k >= 0; --k) {
    const engine::PolyRef entry = engine::PolyList[k];
    const engine::Mesh& mesh = meshes[entry.MeshIndex];
    const engine::Face& face = mesh.Faces[entry.FaceIndex];
    const engine::ProjectedVertex& a = mesh.Projected[face.A];
    const engine::ProjectedVertex& b = mesh.Projected[face.B];
    const engine::ProjectedVertex& c = mesh.Projected[face.C];
    const engine::TexCoord& ta = mesh.TexCoords[face.A];
    const engine::TexCoord& tb = mesh.TexCoords[face.B];
    const engine::TexCoord& tc = mesh.TexCoords[face.C];
    engine::DrawPolygon(frame::ViewBase, mesh.Texture, a.SX, a.SY, b.SX, b.SY, c.SX, c.SY, ta.U, ta.V, tb.U,
                        tb.V, tc.U, tc.V, mesh.Shades[face.A], mesh.Shades[face.B], mesh.Shades[face.C],
                        engine::PolyBlend);
  }
}

// Whether a face of the polygon list may reach the view's last column (a
// margin of a few pixels to the right edge).
bool ListReachesLastColumn(const engine::Mesh* meshes) {
  constexpr std::int32_t Reach = frame::FrameWidth - 8;
  for (std::int32_t k = 0; k < engine::PolyCount; ++k) {
    const engine::PolyRef entry = engine::PolyList[k];
    const engine::Mesh& mesh = meshes[entry.MeshIndex];
    const engine::Face& face = mesh.Faces[entry.FaceIndex];
    if (mesh.Projected[face.A].SX >= Reach || mesh.Projected[face.B].SX >= Reach ||
        mesh.Projected[face.C].SX >= Reach)
      return true;
  }
  return false;
}

void TransformScene(bool mirrored) {
  for (std::int32_t i = 0; i < LetterCount; ++i) {
    const Rotation& r = WaterRotations[i];
    const engine::Vector3& p = WaterPositions[i];
    engine::TransformMesh(WaterScene[i], r.X, r.Y, r.Z, p.X, p.Y, mirrored ? MirrorDepthSum - p.Z : p.Z);
  }
  engine::CollectPolygons(WaterScene, LetterCount);
}

}  // namespace

void BuildBounceTable() {
  BounceTable[0] = 1;
  std::int32_t v = -40;
  for (std::int32_t i = 1; i <= BounceLast; ++i) {
    BounceTable[i] = BounceTable[i - 1] + v / 2;
    if (BounceTable[i] >= SurfaceHeight) {
      BounceTable[i] = SurfaceHeight;
      v = 25 - v;
    } else {
      v += 1;
    }
  }
}

void StartGreeting(std::int32_t g) {
  const std::uint8_t* word = GreetingTable[g];
  const std::int32_t length = word[0];
  LetterCount = length;
  for (std::int32_t j = 1; j <= length; ++j) {
    WaterScene[j - 1] = LetterMeshes[word[j] - 'a'];
    WaterRotations[j - 1] = {LetterTurn, 0, 0};
    LetterTimers[length - j] = -50 * j;
    WaterPositions[j - 1] = {OutOfSight, 50 * (j - 1) - 25 * (length - 1), OutOfSight};
  }
}

void LoadWaterAssets() {
  assets::LoadObjects("water\\abc.v3d", LetterMeshes);
  assets::CheckAsset("water\\abc.v3d");
  assets::LoadObjects("water\\ms.v3d", std::span<engine::Mesh>(&ClosingMesh, 1));
  assets::CheckAsset("water\\ms.v3d");
  effects::LoadTexture(WaterTexture, "water\\tex.pcx", 256);
  assets::CheckAsset("water\\tex.pcx");

  auto prepare = [](engine::Mesh& mesh) {
    mesh.DrawType = engine::PolyTexture;
    mesh.Texture = WaterTexture;
    for (std::uint8_t& shade : mesh.Shades) shade = 0;
    mesh.CullByBox = true;
  };
  for (engine::Mesh& letter : LetterMeshes) prepare(letter);
  prepare(ClosingMesh);

  GreetingIndex = 0;
  StartGreeting(0);
  LoadPanels();
  BuildBounceTable();
  LoadWaterPicture();

  // Built from the palette the water picture just left.
  Rgb565* shades = new Rgb565[effects::ShadeTableEntries]();
  effects::BuildShadeTable(shades);
  effects::WaterShades = shades;
  effects::RippleNext = new std::int32_t[WaterPixels]();
  effects::RippleLast = new std::int32_t[WaterPixels]();
}

void AdvanceWater() {
  ScrollPanels();
  if (GreetingIndex >= ClosingStage)
    SinkClosingObject();
  else
    MoveLetters();
}

namespace {

// The view's last column is written by nothing of this section but the
// letters, so what they leave there carries into every later frame: a frame
// that is not drawn still draws its letters, mirrored and upright, when they
// reach that column. The rest of the view it leaves wrong is written again
// by the next frame drawn.
void DrawLettersOnLastColumn() {
  frame::BeginFrame();
  TransformScene(true);
  if (ListReachesLastColumn(WaterScene)) DrawBlended(WaterScene);
  TransformScene(false);
  if (ListReachesLastColumn(WaterScene)) engine::DrawPolyList(frame::ViewBase, WaterScene, nullptr);
  frame::EndFrame();
}

}  // namespace

// The frame's change of state is the surface's step; drawn, the same step
// lights the water's pixels as it goes.
void WaterFrame() {
  if (!RasteriseFrames) {
    effects::WaterRippleAdvance();
    DrawLettersOnLastColumn();
    return;
  }
  frame::BeginFrame();
  effects::DrawSprite(frame::ViewBase, 112, 180, 0, 0, LeftPanelSprite, effects::Opaque);
  effects::DrawSprite(frame::ViewBase, 431, 0, 0, 0, TopEdgeSprite, effects::Opaque);
  effects::DrawSprite(frame::ViewBase, 431, 359, 0, 0, BottomEdgeSprite, effects::Opaque);
  effects::WaterRippleStep();
  for (std::int32_t i = 0; i < PanelCount; ++i)
    effects::CrossfadeGrey(Panels[i].Pixels, AnimFrames[FramesPerPanel * i + PanelFrameA[i]],
                           AnimFrames[FramesPerPanel * i + PanelFrameB[i]], PanelFade[i], PanelPixels);
  TransformScene(true);
  DrawBlended(WaterScene);
  for (std::int32_t i = 0; i < PanelCount; ++i)
    effects::DrawSprite(frame::ViewBase, 122, PanelY[i], 0, 0, Panels[i], effects::Opaque);
  TransformScene(false);
  engine::DrawPolyList(frame::ViewBase, WaterScene, nullptr);
  frame::PresentFrame();
}

}  // namespace show
