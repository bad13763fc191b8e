// The landscape flight: a low flight over a textured valley towards a spinning
// knot, with logo glows sliding in and out, then five flashes that each
// reveal one object, sparks around a circling light and a last approach.
#include "show/landscape.h"

#include <cstring>
#include <span>
#include <string>

#include "assets/asset_check.h"
#include "assets/images.h"
#include "assets/objects.h"
#include "effects/colour_tables.h"
#include "effects/texture_loader.h"
#include "engine/draw_poly_list.h"
#include "engine/poly_list.h"
#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "show/handlers.h"
#include "show/intro.h"
#include "show/meshes.h"
#include "show/random.h"
#include "show/sections.h"
#include "show/state.h"

namespace show {

engine::Texture LandscapeTextures[5];
engine::Mesh TrembleBackup[TrembleMeshCount];
std::uint8_t* LogoImages[LogoCount] = {};
effects::Sprite LogoSprite;

namespace {

enum TextureName { Land, Stone, Sky, Myst, Knot };

constexpr const char* TextureFiles[5] = {"fly\\land.pcx", "fly\\stone.pcx", "fly\\sky.pcx", "fly\\myst.pcx",
                                         "fly\\knot.pcx"};
constexpr const char* LogoFiles[LogoCount] = {"fly\\logo1.pcx", "fly\\logo2.pcx", "fly\\logo3.pcx",
                                              "fly\\logo4.pcx"};
constexpr const char* ObjectFile = "fly\\land.v3d";
constexpr std::int32_t TextureSide = 256;

constexpr std::int32_t LogoWidth = 200;
constexpr std::int32_t LogoHeight = 100;
constexpr std::int32_t LogoSpriteHeight = 99;  // the smear reads up to 9 bytes past the last pixel
constexpr std::int32_t LogoSpritePixels = LogoWidth * LogoSpriteHeight;

constexpr std::int32_t SceneMeshes = LandscapeObjectCount;  // 0..82, without the sprite cloud
constexpr std::int32_t TrembleGroups = 9;                   // vertices 3..29 move in threes
constexpr std::int32_t TrembleReach = 200;

struct MeshLook {
  TextureName Texture;
  std::int32_t DrawType;
};

MeshLook LookOf(std::int32_t m) {
  if (m < FirstStoneMesh) return {Land, engine::PolyTextureFlat};
  if (m < FirstMystMesh) return {Stone, engine::PolyTextureFlat};
  if (m < SkyMesh) return {Myst, engine::PolyTextureFlat};
  if (m == SkyMesh) return {Sky, engine::PolyTexture};
  if (m == KnotMesh) return {Knot, engine::PolyTextureGouraud};
  return {Myst, engine::PolyGouraud};
}

// Every scene mesh starts as textured ground tested by its box, then gets its
// role's texture and type.
void SetUpSceneMeshes() {
  for (std::int32_t m = 0; m < SceneMeshes; ++m) {
    engine::Mesh& mesh = LandscapeMeshes[m];
    mesh.DrawType = engine::PolyTextureFlat;
    mesh.CullByBox = true;
    const MeshLook look = LookOf(m);
    mesh.Texture = LandscapeTextures[look.Texture];
    mesh.DrawType = look.DrawType;
    LandscapeRotations[m].X = FirstAngle;
  }
  LandscapePositions[KnotMesh] = KnotPosition;
}

void LoadLogos() {
  for (std::int32_t i = 0; i < LogoCount; ++i) {
    LogoImages[i] = new std::uint8_t[LogoWidth * LogoHeight]();
    assets::LoadPcx(std::span<std::uint8_t>(LogoImages[i], LogoWidth * LogoHeight), LogoFiles[i]);
    assets::CheckAsset(LogoFiles[i]);
  }
  LogoSprite.Pixels = new Rgb565[LogoSpritePixels]();
  LogoSprite.Width = LogoWidth;
  LogoSprite.Height = LogoSpriteHeight;
}

void SetUpSparkCloud() {
  engine::Mesh& cloud = LandscapeMeshes[LandscapeSparkMesh];
  cloud.DrawType = engine::SpriteCloud;
  cloud.VertexCount = SparkCloudSize;
  for (std::int32_t k = 0; k < 4; ++k) {
    cloud.Vertices[k] = HaloPositions[k];
    cloud.TexCoords[k].U = HaloSize;
  }
  for (std::int32_t k = FirstSpark; k < SparkCloudSize; ++k) cloud.TexCoords[k].U = 0;
  cloud.VertexCount = 4;
}


// The light circles the knot: (1500, 0, 0) turned about Y and Z at two
// speeds, then moved to the knot.
void PlaceLight(std::int32_t t) {
  engine::Vector3 light{LightDistance, 0, 0};
  engine::RotateVector(light, 0, (t * 10) & AngleMask, (t * 2) & AngleMask);
  engine::LightPos = {light.X + KnotPosition.X, light.Y + KnotPosition.Y, light.Z + KnotPosition.Z};
}

// Sparks shrink by the ticks' decay; one that has burnt out is reborn at once
// in a cube of 80 units around the light. The four glows above the knot
// (sprites 0..3) never change. Sprites 4..49 age even while the cloud shows
// only the first four.
void AgeSparks() {
  engine::Mesh& cloud = LandscapeMeshes[LandscapeSparkMesh];
  const engine::Vector3& light = engine::LightPos;
  for (std::int32_t k = FirstSpark; k < SparkCloudSize; ++k) {
    std::int32_t& size = cloud.TexCoords[k].U;
    size -= SpriteDecay;
    if (size > 0) continue;
    engine::Vector3& spark = cloud.Vertices[k];
    spark.X = light.X - 40 + Random(80);
    spark.Y = light.Y - 40 + Random(80);
    spark.Z = light.Z - 40 + Random(80);
    size = 400 + Random(100);
  }
  SpriteDecay = 0;
}

// The revealed objects tremble: each frame starts again from the vertices as
// loaded, and nine groups of three vertices (3..29) are thrown by up to 200
// units, so the offsets never add up from frame to frame.
void Tremble() {
  for (std::int32_t i = 0; i < TrembleMeshCount; ++i) {
    engine::Mesh& mesh = LandscapeMeshes[FirstTrembleMesh + i];
    std::memcpy(mesh.Vertices, TrembleBackup[i].Vertices, sizeof mesh.Vertices);
    for (std::int32_t g = 1; g <= TrembleGroups; ++g) {
      const std::int32_t dx = TrembleReach - Random(2 * TrembleReach);
      const std::int32_t dy = TrembleReach - Random(2 * TrembleReach);
      const std::int32_t dz = TrembleReach - Random(2 * TrembleReach);
      for (std::int32_t v = 3 * g; v < 3 * g + 3; ++v) {
        mesh.Vertices[v].X += dx;
        mesh.Vertices[v].Y += dy;
        mesh.Vertices[v].Z += dz;
      }
    }
  }
}

void Flash(std::int32_t t) {
  const FlashStep step = FlashAt(t);
  engine::LightRange = step.LightRange;
  if (step.MovesCamera) engine::CameraPos = step.Camera;
}

// Each flash uncovers one object: until its flash's middle tick has passed,
// the object stays hidden whatever the box test said.
void HideUnrevealed(std::int32_t t) {
  for (std::int32_t n = 0; n < 5; ++n)
    if (t <= HiddenUntil[n]) LandscapeMeshes[FlashReveals[n]].Visible = false;
}

void DrawGlow(Rgb565* target, std::int32_t x, std::int32_t y, std::int32_t scaleX, std::int32_t scaleY) {
  effects::DrawSpriteAdd(target, x, y, scaleX, scaleY, GlowSprite);
}

// Logo i slides in and out over ticks 500 i .. 500 i + 500 as a flickering
// grey glow: each frame its bytes are averaged over a random window of 1..10,
// which smears it sideways; the shift by half the window keeps it centred.
// The window is drawn with the frame's state, 0 while no logo shows.
std::int32_t LogoWindow = 0;

void ChooseLogoWindow(std::int32_t t) { LogoWindow = t / LogoTicks < LogoCount ? Random(10) + 1 : 0; }

void DrawLogo(std::int32_t t) {
  const std::int32_t i = t / LogoTicks;
  if (i > LogoCount - 1) return;
  std::int32_t x = 0, y = 0, z = 0;
  engine::PathEval(LogoPaths[i], t, x, y, z);
  const std::int32_t n = LogoWindow;
  effects::BoxAverageToGrey(LogoSprite.Pixels, LogoImages[i], n, LogoSpritePixels);
  effects::DrawSprite(frame::ViewBase, x + n / 2, y, 0, 0, LogoSprite, effects::KeyedAdd);
}

}  // namespace

void TransformLandscapeScene() {
  for (std::int32_t m = 0; m < SceneMeshes; ++m) {
    const Rotation& r = LandscapeRotations[m];
    const engine::Vector3& p = LandscapePositions[m];
    engine::TransformMesh(LandscapeMeshes[m], r.X, r.Y, r.Z, p.X, p.Y, p.Z);
  }
}

void LoadLandscapeAssets() {
  for (std::int32_t k = 0; k < 5; ++k) {
    effects::LoadTexture(LandscapeTextures[k], TextureFiles[k], TextureSide);
    assets::CheckAsset(TextureFiles[k]);
  }
  SetUpSceneMeshes();
  LoadLogos();
  BuildLogoPaths();
  SetUpSparkCloud();
  // Exactly the scene's meshes: a file with more objects is refused rather
  // than written over the sprite cloud.
  assets::LoadObjects(ObjectFile, std::span<engine::Mesh>(LandscapeMeshes, SceneMeshes));
  assets::CheckAsset(ObjectFile);
  for (std::int32_t i = 0; i < TrembleMeshCount; ++i) TrembleBackup[i] = LandscapeMeshes[FirstTrembleMesh + i];
  BuildCameraPaths();
}

void PrerenderLandscape() {
  frame::LetterboxMode = true;
  engine::CameraMode = true;
  engine::LightEnabled = true;
  frame::ViewHeight = frame::ViewLines;
  FlyLandscapeCamera(LandscapeTicks);
  TransformLandscapeScene();
  engine::CollectPolygons(LandscapeMeshes, SceneMeshes);
  engine::DrawPolyList(LandscapeStartImage, LandscapeMeshes, nullptr);
  frame::ViewHeight = frame::FrameHeight;
}

namespace {

// The frame's state, in the order of its Random draws: camera, light,
// sparks, the trembling objects, the flash, the logo's smear.
void StepLandscapeFrame(std::int32_t t) {
  FlyLandscapeCamera(t);
  PlaceLight(t);
  AgeSparks();
  Tremble();
  Flash(t);
  ChooseLogoWindow(t);
}

void DrawLandscapeFrame(std::int32_t t) {
  frame::BeginFrame();
  TransformLandscapeScene();
  HideUnrevealed(t);
  engine::TransformSprites(LandscapeMeshes[LandscapeSparkMesh]);
  engine::CollectPolygons(LandscapeMeshes, LandscapeMeshCount);
  engine::DrawPolyList(frame::ViewBase, LandscapeMeshes, DrawGlow);
  DrawLogo(t);
  frame::PresentFrame();
}

}  // namespace

void LandscapeFrame() {
  StepLandscapeFrame(LandscapeTicks);
  if (RasteriseFrames) DrawLandscapeFrame(LandscapeTicks);
}

}  // namespace show
