// The space finale. The loader fills seven meshes (earth, moon, sun, sky,
// asteroid, the explosion's six sprites and the damaged moon), the explosion
// frames, the message and four paths; the frame handler flies the camera,
// swaps in the damaged moon, shakes the view during the strike and lets the
// message rise and sink.
#include "show/space.h"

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
#include "show/meshes.h"
#include "show/random.h"
#include "show/sections.h"
#include "show/state.h"

namespace show {

Rgb565* ExplosionFrames[ExplosionFrameCount] = {};
effects::Sprite ExplosionSprite;
std::uint8_t* MessageImage = nullptr;
effects::Sprite MessageSprite;
engine::Path SpaceFlightPath;
engine::Path SpaceLookPath;
engine::Path SpaceReturnPath;
engine::Path MessagePath;

namespace {

constexpr std::int32_t TextureSide = 256;
constexpr std::int32_t ExplosionPixels = ExplosionSide * ExplosionSide;
constexpr std::int32_t MessageImageBytes = MessageWidth * MessageImageHeight;
constexpr std::int32_t MessageSpritePixels = MessageWidth * MessageSpriteHeight;
constexpr std::int32_t AsteroidStartX = -100000;  // out of view until the tick handler places it
constexpr std::int32_t ShakeAmplitude = 1000;      // target offsets of -499..500
constexpr std::int32_t TicksPerExplosionFrame = 5;

struct ExplosionSpritePlace {
  engine::Vector3 Position;
  std::int32_t Size;
};

constexpr ExplosionSpritePlace ExplosionLayout[] = {
    {{85000, 0, 500}, 15000},     {{85000, 1000, 1500}, 10000}, {{85000, -1500, 1000}, 10000},
    {{85000, -500, -1000}, 10000}, {{85000, 1000, -1500}, 10000}, {{80000, 0, 2500}, 10000},
};

struct TimedKey {
  std::int32_t Time;
  double X, Y, Z;
};

constexpr TimedKey FlightKeys[] = {
    {0, -30000, 30000, -40000}, {300, 0, 0, -34950},     {500, 15350, -7500, -29650},
    {700, 46000, -250, -11550}, {1300, 51150, 0, -100},   {1500, 76300, 0, -10000},
    {1700, 94000, 0, -2000},    {1900, 100000, 0, 4000},  {2200, 100000, 0, 4000},
};
constexpr TimedKey LookKeys[] = {
    {0, 0, 0, 0}, {500, 0, 0, 0}, {700, 81200, 0, 0}, {1900, 81200, 0, 0}, {2200, 120000, 0, 0},
};
constexpr TimedKey ReturnKeys[] = {{2500, 100000, 0, 4000}, {2800, 94000, 0, 0}, {3300, 0, 0, 0}};
// Screen positions of the message's centre: up from below the view, hold, down again.
constexpr TimedKey MessageKeys[] = {{0, 320, 700, 0}, {150, 320, 330, 0}, {650, 320, 330, 0}, {800, 320, 700, 0}};

template <std::size_t N>
void FillPath(engine::Path& path, double tension, std::int32_t capacity, const TimedKey (&keys)[N]) {
  engine::PathInit(path, tension, capacity);
  for (const TimedKey& key : keys) engine::PathAddKey(path, key.Time, key.X, key.Y, key.Z);
  engine::PathPrepare(path);
}

// Loads an object file into the meshes from index 0 on. Only as many meshes
// as the file may fill are offered, so a file with more objects is refused
// rather than overwriting the meshes after them.
void LoadSpaceObjects(const char* name, std::int32_t meshCount) {
  assets::LoadObjects(name, std::span<engine::Mesh>(SpaceMeshes, static_cast<std::size_t>(meshCount)));
  assets::CheckAsset(name);
}

void LoadSpaceTexture(engine::Texture& texture, const char* name) {
  effects::LoadTexture(texture, name, TextureSide);
  assets::CheckAsset(name);
}

void Dress(engine::Mesh& mesh, const engine::Texture& texture, std::int32_t drawType) {
  mesh.Texture = texture;
  mesh.DrawType = drawType;
  mesh.CullByBox = false;
}

void DrawExplosionSprite(Rgb565* target, std::int32_t x, std::int32_t y, std::int32_t scaleX,
                         std::int32_t scaleY) {
  effects::DrawSpriteAdd(target, x, y, scaleX, scaleY, ExplosionSprite);
}

}  // namespace

void BuildSpacePaths() {
  FillPath(SpaceFlightPath, 0.5, 11, FlightKeys);
  FillPath(SpaceLookPath, 0.5, 5, LookKeys);
  FillPath(SpaceReturnPath, 0.5, 3, ReturnKeys);
  FillPath(MessagePath, 0.15, 4, MessageKeys);
}

void LoadSpaceAssets() {
  for (std::int32_t k = 1; k <= ExplosionFrameCount; ++k) {
    const std::string name = "space\\ex" + std::to_string(k) + ".vrk";
    ExplosionFrames[k - 1] = new Rgb565[ExplosionPixels]();
    assets::LoadTga16(std::span<Rgb565>(ExplosionFrames[k - 1], ExplosionPixels), name, false);
    assets::CheckAsset(name);
  }
  ExplosionSprite.Width = ExplosionSide;
  ExplosionSprite.Height = ExplosionSide;

  // The damaged moon and the asteroid pass through mesh 0 to their own slots;
  // the scene file then fills meshes 0 to 3.
  LoadSpaceObjects("space\\moon.v3d", SpaceMeshCount);
  SpaceMeshes[DamagedMoonMesh] = SpaceMeshes[0];
  LoadSpaceObjects("space\\ast.v3d", SpaceMeshCount);
  SpaceMeshes[AsteroidMesh] = SpaceMeshes[0];
  LoadSpaceObjects("space\\space.v3d", SceneObjectCount);

  engine::Texture earth, moon, sky, sun, asteroid;
  LoadSpaceTexture(earth, "space\\earth.pcx");
  LoadSpaceTexture(moon, "space\\moon.pcx");
  LoadSpaceTexture(sky, "space\\sky.pcx");
  LoadSpaceTexture(sun, "space\\sun.pcx");
  LoadSpaceTexture(asteroid, "space\\ast.pcx");
  Dress(SpaceMeshes[EarthMesh], earth, engine::PolyTextureGouraud);
  Dress(SpaceMeshes[MoonMesh], moon, engine::PolyTextureGouraud);
  Dress(SpaceMeshes[DamagedMoonMesh], moon, engine::PolyTextureGouraud);
  Dress(SpaceMeshes[SunMesh], sun, engine::PolyTextureKeyed);
  Dress(SpaceMeshes[SkyMesh], sky, engine::PolyTexture);
  Dress(SpaceMeshes[AsteroidMesh], asteroid, engine::PolyTextureGouraud);
  SpacePositions[AsteroidMesh].X = AsteroidStartX;

  engine::Mesh& explosion = SpaceMeshes[ExplosionMesh];
  explosion.DrawType = engine::SpriteCloud;
  explosion.CullByBox = false;
  explosion.VertexCount = static_cast<std::int32_t>(std::size(ExplosionLayout));
  for (std::int32_t i = 0; i < explosion.VertexCount; ++i) {
    explosion.Vertices[i] = ExplosionLayout[i].Position;
    explosion.TexCoords[i].U = ExplosionLayout[i].Size;
  }

  MessageSprite.Width = MessageWidth;
  MessageSprite.Height = MessageSpriteHeight;
  MessageSprite.Pixels = new Rgb565[MessageSpritePixels]();
  MessageImage = new std::uint8_t[MessageImageBytes]();
  assets::LoadPcx(std::span<std::uint8_t>(MessageImage, MessageImageBytes), "space\\message.pcx");
  assets::CheckAsset("space\\message.pcx");

  BuildSpacePaths();
}

namespace {

bool ExplosionShows(std::int32_t t) { return t >= StrikeStart && t < ExplosionEnd; }

// The message's smear window, drawn with the frame's state; 0 before it shows.
std::int32_t MessageWindow = 0;

// The frame's state: the camera's paths and the strike's shake, the
// explosion's picture, the message's smear. The damaged moon is swapped in by
// the tick handler.
void StepSpaceFrame(std::int32_t t) {
  engine::Vector3& position = engine::CameraPos;
  engine::Vector3& target = engine::CameraTarget;
  if (t < SpaceFlightEnd) {
    engine::PathEval(SpaceFlightPath, t, position.X, position.Y, position.Z);
    engine::PathEval(SpaceLookPath, t, target.X, target.Y, target.Z);
  }
  if (t > SpaceReturnStart) engine::PathEval(SpaceReturnPath, t, position.X, position.Y, position.Z);
  if (t >= StrikeStart && t < ShakeEnd) {
    target.Z = ShakeAmplitude / 2 - Random(ShakeAmplitude);
    target.Y = ShakeAmplitude / 2 - Random(ShakeAmplitude);
  }
  if (t >= ShakeEnd) {
    target.Y = 0;
    target.Z = 0;
  }
  if (ExplosionShows(t)) ExplosionSprite.Pixels = ExplosionFrames[(t - StrikeStart) / TicksPerExplosionFrame];
  MessageWindow = t > MessageStart ? Random(10) + 1 : 0;
}

void DrawSpaceFrame(std::int32_t t) {
  // Nothing here uses MMX registers, so there is no floating-point state to restore.
  frame::BeginFrame();
  for (std::int32_t m = 0; m <= AsteroidMesh; ++m) {
    const Rotation& r = SpaceRotations[m];
    const engine::Vector3& p = SpacePositions[m];
    engine::TransformMesh(SpaceMeshes[m], r.X, r.Y, r.Z, p.X, p.Y, p.Z);
  }
  engine::TransformSprites(SpaceMeshes[ExplosionMesh]);

  engine::CollectPolygons(SpaceMeshes, ExplosionShows(t) ? ExplosionMesh + 1 : ExplosionMesh);
  engine::DrawPolyList(frame::ViewBase, SpaceMeshes, DrawExplosionSprite);

  if (t > MessageStart) {
    std::int32_t x = 0, y = 0, z = 0;
    engine::PathEval(MessagePath, t - MessageStart, x, y, z);
    const std::int32_t window = MessageWindow;
    effects::BoxAverageToGrey(MessageSprite.Pixels, MessageImage, window, MessageSpritePixels);
    effects::DrawSprite(frame::ViewBase, x + window / 2, y, 0, 0, MessageSprite, effects::KeyedAdd);
  }
  frame::PresentFrame();
}

}  // namespace

void SpaceFrame() {
  const std::int32_t t = SpaceTicks.load(std::memory_order_relaxed);
  StepSpaceFrame(t);
  if (RasteriseFrames) DrawSpaceFrame(t);
}

}  // namespace show
