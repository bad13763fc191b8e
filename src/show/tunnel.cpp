// The tunnel flight.
#include "show/tunnel.h"

#include <span>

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

engine::Path TunnelPath;
engine::Path GlowOverlayPath;
engine::Path PortraitPath;

engine::Texture TunnelTexture;
engine::Texture StoneTexture;
engine::Texture TunnelSkyTexture;

// Allocated by LoadTunnelAssets; it is the grey source that DrawOverlays smears into
// TunnelGlowSprite on every frame the overlays show.
std::uint8_t* TunnelGlowImage = nullptr;
effects::Sprite TunnelGlowSprite;
effects::Sprite PortraitSprite;
effects::Sprite CaptionSprite;

namespace {

struct TrackKey {
  std::int32_t Time;
  double X, Y, Z;
};

// Straight ahead, down a long drop, a wide turn to +X, and up a shaft at the end.
constexpr TrackKey TunnelKeys[] = {
    {0, 0, 0, 0},                   {60, 0, 0, 1920},              {120, 0, 0, 3840},
    {180, 0, 0, 5760},              {240, 0, 0, 7680},             {300, 0, 640, 9600},
    {360, 640, 640, 11520},         {420, 1280, 1280, 13440},      {480, 1280, 1920, 15360},
    {540, 1280, 2560, 17280},       {600, 1280, 3840, 18560},      {660, 1600, 5760, 19200},
    {720, 1920, 7680, 19520},       {780, 2240, 9600, 19840},      {840, 2880, 10880, 19840},
    {900, 3520, 12160, 19520},      {960, 4160, 12800, 18880},     {1020, 5120, 13440, 18240},
    {1080, 6400, 13760, 17280},     {1140, 7680, 14080, 16000},    {1200, 8960, 14080, 14720},
    {1260, 10240, 13760, 13440},    {1320, 11840, 13440, 12480},   {1380, 13120, 13120, 11520},
    {1440, 14400, 12800, 10240},    {1500, 16000, 12800, 8960},    {1560, 17920, 12800, 8320},
    {1620, 19840, 12800, 7680},     {1680, 22400, 12480, 7360},    {1740, 24960, 12160, 7040},
    {1800, 27520, 11520, 6400},     {1860, 28160, 10240, 5760},    {1920, 28800, 8960, 5120},
    {1980, 29120, 7040, 3840},      {2040, 29120, 5120, 2560},     {2100, 29120, 3200, 1600},
    {2160, 29120, 1280, 640},       {2220, 29120, 640, 320},       {2280, 29120, 0, 0},
    {2340, 29120, -640, -320},      {2400, 29120, -1280, -640},    {2460, 29120, -1920, -960},
};
// The capacity handed to PathInit; the 42 TunnelKeys fit within it.
constexpr std::int32_t TunnelPathCapacity = 50;

struct ScreenKey {
  std::int32_t Time;
  double X, Y;
};

// Times count from TunnelOverlayStart. The plate slides over 100 ticks from x 1000 to 510, holds
// from 100 to 600, and slides back by 700, so 700 ticks span 500 < t < 1200; the portrait moves
// the same way between x -90 and 90.
constexpr ScreenKey GlowOverlayKeys[] = {{0, 1000, 500}, {100, 510, 290}, {600, 510, 290}, {700, 1000, 500}};
constexpr ScreenKey PortraitKeys[] = {{0, -90, 220}, {100, 90, 220}, {600, 90, 220}, {700, -90, 220}};
constexpr std::int32_t OverlayPathCapacity = 4;
constexpr double TunnelTension = 0.5;
constexpr double OverlayTension = 0.15;

// The keys go in with z 0 because they are screen positions. PathPrepare runs once, after the last
// key, as it does for the track.
void BuildScreenPath(engine::Path& path, std::span<const ScreenKey> keys) {
  engine::PathInit(path, OverlayTension, OverlayPathCapacity);
  for (const ScreenKey& key : keys) engine::PathAddKey(path, key.Time, key.X, key.Y, 0);
  engine::PathPrepare(path);
}

// Every asset in this file is loaded and then handed to CheckAsset by name.
void LoadChecked(engine::Texture& texture, const char* name) {
  effects::LoadTexture(texture, name, 256);
  assets::CheckAsset(name);
}

// The pixel buffer is value-initialised, so it is zero-filled. Its size is taken in size_t, for
// example 524 x 100 = 52400 pixels for the caption.
effects::Sprite AllocateSprite(std::int32_t width, std::int32_t height) {
  return {width, height, new Rgb565[static_cast<std::size_t>(width) * height]()};
}

// Fills the sprite's existing buffer, so the sprite must already be allocated at the picture's
// size; the span covers exactly Width x Height pixels.
void LoadSprite(const effects::Sprite& sprite, const char* name) {
  assets::LoadTga16(std::span<Rgb565>(sprite.Pixels, static_cast<std::size_t>(sprite.Width) * sprite.Height), name,
                    false);
  assets::CheckAsset(name);
}

// Only meshes 0 and 1 are scratch while the objects load: a file with more
// objects than that is refused rather than written over the ball and the flyer.
void LoadObjectsChecked(const char* name) {
  // Each load puts the file's objects in TunnelMeshes[0] and [1]; the caller copies out what it
  // keeps before the next load.
  assets::LoadObjects(name, std::span<engine::Mesh>(TunnelMeshes, 2));
  assets::CheckAsset(name);
}

constexpr std::int32_t SparkSpread = 250;  // sparks are born in a cube of this side around the light
constexpr std::int32_t SparkHalfSpread = 125;
constexpr std::int32_t SparkLoadDepth = 2875;  // at load: around (0, 0, 3000), where the light starts
constexpr std::int32_t SparkLoadSize = 170;
constexpr std::int32_t SparkBirthSize = 120;
constexpr std::int32_t SparkSizeSpread = 50;

// Fills all 100 spark vertices and marks the mesh as a sprite cloud. U holds each spark's size,
// which RenewSparks counts down.
void PlaceSparksAtLoad() {
  engine::Mesh& sparks = TunnelMeshes[TunnelSparkMesh];
  sparks.DrawType = engine::SpriteCloud;
  sparks.VertexCount = TunnelSparkCount;
  for (std::int32_t i = 0; i < TunnelSparkCount; ++i) {
    engine::Vector3& v = sparks.Vertices[i];
    v.X = Random(SparkSpread) - SparkHalfSpread;
    v.Y = Random(SparkSpread) - SparkHalfSpread;
    v.Z = Random(SparkSpread) + SparkLoadDepth;
    sparks.TexCoords[i].U = Random(SparkLoadSize);
  }
}

// Every spark shrinks by the ticks' decay; one that is gone is born again
// around the light. Random draws go X, Y, Z, size, spark by spark.
void RenewSparks() {
  engine::Mesh& sparks = TunnelMeshes[TunnelSparkMesh];
  // StepTunnelFrame has just set LightPos to the ball's position, so reborn sparks gather around
  // the ball.
  const engine::Vector3 light = engine::LightPos;
  // Only the sprites the mesh reports in use are aged.
  const std::int32_t count = engine::UsedSprites(sparks);
  for (std::int32_t j = 0; j < count; ++j) {
    std::int32_t& size = sparks.TexCoords[j].U;
    // SpriteDecay is the decay accumulated since the last step. For example, size 10 with decay 12
    // becomes -2, and the spark is reborn.
    size -= SpriteDecay;
    if (size > 0) continue;
    engine::Vector3& v = sparks.Vertices[j];
    v.X = light.X - SparkHalfSpread + Random(SparkSpread);
    v.Y = light.Y - SparkHalfSpread + Random(SparkSpread);
    v.Z = light.Z - SparkHalfSpread + Random(SparkSpread);
    size = SparkBirthSize + Random(SparkSizeSpread);
  }
  // Zeroed here so that each accumulated decay is applied only once.
  SpriteDecay = 0;
}

// The sprite callback for DrawPolyList: each spark is GlowSprite, added at its projected position
// and scale.
void DrawSpark(Rgb565* target, std::int32_t x, std::int32_t y, std::int32_t scaleX, std::int32_t scaleY) {
  effects::DrawSpriteAdd(target, x, y, scaleX, scaleY, GlowSprite);
}

// Writes the path's point at tick t straight into a position such as CameraPos or a mesh slot.
void Eval(const engine::Path& path, std::int32_t t, engine::Vector3& out) {
  engine::PathEval(path, t, out.X, out.Y, out.Z);
}

// The bounds are strict, so ticks 500 and 1200 show no overlays.
bool OverlaysShow(std::int32_t t) { return t > TunnelOverlayStart && t < TunnelOverlayEnd; }

// The glow plate smeared by a window of 1..4 bytes each frame, so it flickers,
// and the portrait beside it; both slide in and out along their paths. The
// window is drawn with the frame's state, 0 while the overlays are off.
std::int32_t OverlayWindow = 0;

// Both paths are evaluated at t - 500, so their keys start when the overlays open; the z result is
// ignored.
void DrawOverlays(std::int32_t t) {
  std::int32_t x = 0, y = 0, z = 0;
  engine::PathEval(GlowOverlayPath, t - TunnelOverlayStart, x, y, z);
  const std::int32_t n = OverlayWindow;
  // Rebuilds the whole plate from the grey image each frame with the window chosen in
  // StepTunnelFrame; the plate is then shifted right by half the window, for example 2 pixels for
  // n = 4.
  effects::BoxAverageToGrey(TunnelGlowSprite.Pixels, TunnelGlowImage, n,
                            TunnelGlowSprite.Width * TunnelGlowSprite.Height);
  effects::DrawSprite(frame::ViewBase, x + n / 2, y, 0, 0, TunnelGlowSprite, effects::KeyedAdd);
  engine::PathEval(PortraitPath, t - TunnelOverlayStart, x, y, z);
  effects::DrawSprite(frame::ViewBase, x, y, 0, 0, PortraitSprite, effects::Keyed);
}

}  // namespace

void BuildTunnelPaths() {
  engine::PathInit(TunnelPath, TunnelTension, TunnelPathCapacity);
  // The keys go in in time order, 60 ticks apart.
  for (const TrackKey& key : TunnelKeys) engine::PathAddKey(TunnelPath, key.Time, key.X, key.Y, key.Z);
  engine::PathPrepare(TunnelPath);
  BuildScreenPath(GlowOverlayPath, GlowOverlayKeys);
  BuildScreenPath(PortraitPath, PortraitKeys);
}

// Textures load before the meshes that use them. Each object file overwrites meshes 0 and 1, so
// the ball and the flyer are copied out before tunnel.v3d, whose two objects stay in slots 0 and 1
// as tube and sky.
void LoadTunnelAssets() {
  LoadChecked(TunnelTexture, "tunnel\\tunnel.pcx");
  LoadChecked(StoneTexture, "tunnel\\stone.pcx");
  LoadChecked(TunnelSkyTexture, "tunnel\\sky.pcx");

  TunnelGlowSprite = AllocateSprite(TunnelGlowImageWidth, TunnelGlowSpriteHeight);
  PortraitSprite = AllocateSprite(PortraitWidth, PortraitHeight);
  CaptionSprite = AllocateSprite(CaptionWidth, CaptionHeight);
  constexpr std::int32_t glowBytes = TunnelGlowImageWidth * TunnelGlowImageHeight;
  TunnelGlowImage = new std::uint8_t[glowBytes]();
  assets::LoadPcx(std::span<std::uint8_t>(TunnelGlowImage, glowBytes), "tunnel\\tunnel1.pcx");
  assets::CheckAsset("tunnel\\tunnel1.pcx");
  LoadSprite(PortraitSprite, "tunnel\\girl.vrk");
  LoadSprite(CaptionSprite, "tunnel\\tunnel2.vrk");

  engine::Mesh& ball = TunnelMeshes[TunnelBallMesh];
  LoadObjectsChecked("tunnel\\ball.v3d");
  // Copies mesh 0 into the ball's slot; the texture and draw type are then set on that copy.
  ball = TunnelMeshes[0];
  ball.Texture = StoneTexture;
  ball.DrawType = engine::PolyTexture;

  engine::Mesh& flyer = TunnelMeshes[TunnelFlyByMesh];
  LoadObjectsChecked("tunnel\\atom.v3d");
  flyer = TunnelMeshes[0];
  flyer.Texture = StoneTexture;
  flyer.DrawType = engine::PolyTexture;
  flyer.CullByBox = true;
  // Parks the flyer far out on X until StepTunnelFrame starts moving it after tick 2260.
  TunnelPositions[TunnelFlyByMesh].X = TunnelFlyByParkX;

  LoadObjectsChecked("tunnel\\tunnel.v3d");
  TunnelMeshes[0].Texture = TunnelTexture;
  TunnelMeshes[0].DrawType = engine::PolyTextureGouraud;
  TunnelMeshes[1].Texture = TunnelSkyTexture;
  TunnelMeshes[1].DrawType = engine::PolyTexture;
  TunnelMeshes[1].CullByBox = true;

  // The spark placement draws from Random, so it advances RandomState at load time.
  PlaceSparksAtLoad();
  BuildTunnelPaths();
}

namespace {

// The frame's state: camera, flyer, ball and light along the track, the
// sparks, the overlays' smear.
void StepTunnelFrame(std::int32_t t) {
  engine::Vector3& ball = TunnelPositions[TunnelBallMesh];
  // From tick 2160 on, the camera stays where it last was.
  if (t < TunnelCameraStop) Eval(TunnelPath, t, engine::CameraPos);
  // The flyer runs 100 ticks behind on the same track; at t = 2300 it is at the track's tick 2200.
  if (t > TunnelFlyByStart && t < TunnelFlyByEnd)
    Eval(TunnelPath, t - TunnelFlyByLag, TunnelPositions[TunnelFlyByMesh]);
  if (t < TunnelBallStop) {
    // The target leads by 75 ticks and the ball by 100, so the camera looks at a point just short
    // of the ball.
    Eval(TunnelPath, t + TunnelTargetLead, engine::CameraTarget);
    Eval(TunnelPath, t + TunnelBallLead, ball);
  }
  // The light follows the ball, which has stopped after tick 2350. It must be set before
  // RenewSparks reads it.
  engine::LightPos = ball;
  RenewSparks();
  // The window is drawn in the step rather than in the draw, so the random sequence advances the
  // same way whether or not frames are rasterised.
  OverlayWindow = OverlaysShow(t) ? Random(4) + 1 : 0;
}

void DrawTunnelFrame(std::int32_t t) {
  frame::BeginFrame();
  // All meshes but the last are transformed as polygons with their own rotation and position; the
  // sparks go through TransformSprites instead.
  for (std::int32_t m = 0; m < TunnelMeshCount - 1; ++m) {
    const Rotation& r = TunnelRotations[m];
    const engine::Vector3& p = TunnelPositions[m];
    engine::TransformMesh(TunnelMeshes[m], r.X, r.Y, r.Z, p.X, p.Y, p.Z);
  }
  engine::TransformSprites(TunnelMeshes[TunnelSparkMesh]);
  engine::CollectPolygons(TunnelMeshes, TunnelMeshCount);
  // Draws the collected list; each sprite in it goes through DrawSpark.
  engine::DrawPolyList(frame::ViewBase, TunnelMeshes, DrawSpark);

  if (OverlaysShow(t)) DrawOverlays(t);
  // The caption blinks with a period of 70 and an on-time of 35: ticks 1050 to 1084 show it, and
  // ticks 1085 to 1119 do not.
  if (t > TunnelCaptionStart && t < TunnelCaptionEnd && t % TunnelCaptionPeriod < TunnelCaptionOn)
    effects::DrawSprite(frame::ViewBase, 320, 180, 0, 0, CaptionSprite, effects::Keyed);
  frame::PresentFrame();
}

}  // namespace

// The state steps on every call, and drawing is skipped when RasteriseFrames is off, so the state
// evolves the same either way.
void TunnelFrame() {
  StepTunnelFrame(TunnelTicks);
  if (RasteriseFrames) DrawTunnelFrame(TunnelTicks);
}

}  // namespace show
