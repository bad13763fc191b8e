#include "engine/transform.h"

#include <cmath>

#include "engine/state.h"
#include "frame/frame_buffer.h"

namespace engine {
namespace {

// The transform is 32-bit integer arithmetic that wraps like the machine it
// was designed on. Sums and products go through unsigned values so that a
// coordinate far outside the show's range gives a wrapped result rather than
// undefined behaviour; inside the range nothing wraps and the values are the
// plain signed ones. Divisions stay signed and truncate toward zero.
constexpr std::uint32_t U(std::int32_t v) { return static_cast<std::uint32_t>(v); }
constexpr std::int32_t S(std::uint32_t v) { return static_cast<std::int32_t>(v); }

constexpr std::int32_t FarLimit = 16000;
constexpr std::uint32_t DirectLightCutoff = 256 * 256;

struct Angles {
  std::int32_t s1, c1, s2, c2, s3, c3;
};

// The look-at basis; in direct mode the viewer sits at the origin looking
// along +z and the basis is not used.
struct Camera {
  bool on;
  Vector3 right, up, forward;
};

struct Centre {
  std::int32_t x, y;
};

// Integer square root by Newton's method from the estimate n, stopping when a
// step lowers the estimate by at most one. The halving of q + x is done
// without forming the sum, which would wrap for the largest n.
template <typename T>
T NewtonRoot(T n) {
  if (n == 0) return 0;
  T x = n;
  T previous = 0;
  for (;;) {
    const T q = n / x;
    const T next = (q >> 1) + (x >> 1) + (q & x & 1);
    if (static_cast<T>(previous - next) <= 1) return next;
    previous = next;
    x = next;
  }
}

// Newton's method starts from n itself, so a root takes a dozen or more
// divisions; the light asks for one per lit vertex per frame. Roots of values
// below 2^20 (every direct-mode light, and camera-mode light ranges up to
// 1023) are remembered the first time they are asked for. The table holds the
// iteration's own results, so it answers exactly as the iteration would;
// 0 marks a value not asked for yet (only n = 0 has the root 0).
constexpr std::uint32_t RememberedRoots = 1u << 20;
std::uint16_t RootTable[RememberedRoots];

// The same root for squared lengths that may exceed 32 bits; below 2^32 it is
// ISqrt exactly.
std::uint64_t Root(std::uint64_t n) {
  if (n < RememberedRoots) {
    std::uint16_t& root = RootTable[n];
    if (root == 0)
      root = static_cast<std::uint16_t>(NewtonRoot<std::uint32_t>(static_cast<std::uint32_t>(n)));
    return root;
  }
  if (n <= 0xFFFFFFFFu) return NewtonRoot<std::uint32_t>(static_cast<std::uint32_t>(n));
  return NewtonRoot<std::uint64_t>(n);
}

// |a - b|^2 for the light, in 64 bits: the show's distances already exceed
// 32 bits when squared. Saturates instead of wrapping for absurd coordinates.
// Each difference lies below 2^32 in size, so its square is exact in
// unsigned 64-bit arithmetic (a negative difference wraps to the same
// square); only the sum can overflow. Inlined: it runs for every lit vertex.
[[gnu::always_inline]] inline std::uint64_t SquaredDistance(const Vector3& a, const Vector3& b) {
  const auto square = [](std::int32_t p, std::int32_t q) {
    const std::uint64_t d = static_cast<std::uint64_t>(std::int64_t{p} - q);
    return d * d;
  };
  std::uint64_t sum = 0;
  if (__builtin_add_overflow(square(a.X, b.X), square(a.Y, b.Y), &sum) ||
      __builtin_add_overflow(sum, square(a.Z, b.Z), &sum))
    return ~std::uint64_t{0};
  return sum;
}

Angles LoadAngles(std::int32_t angleX, std::int32_t angleY, std::int32_t angleZ) {
  return {SinTable[angleX], CosTable[angleX], SinTable[angleY],
          CosTable[angleY], SinTable[angleZ], CosTable[angleZ]};
}

Camera LoadCamera() {
  Camera camera{};
  camera.on = CameraMode;
  if (!camera.on) return camera;
  camera.forward = {S(U(CameraTarget.X) - U(CameraPos.X)), S(U(CameraTarget.Y) - U(CameraPos.Y)),
                    S(U(CameraTarget.Z) - U(CameraPos.Z))};
  NormalizeVector(camera.forward);
  CrossProduct(camera.right, camera.forward, Vector3{0, -512, 0});
  NormalizeVector(camera.right);
  CrossProduct(camera.up, camera.forward, camera.right);
  NormalizeVector(camera.up);
  return camera;
}

// The view centre follows ViewHeight, so letterboxing moves it at once.
Centre LoadCentre() { return {frame::ScreenWidth / 2, frame::ViewHeight / 2}; }

Vector3 MinusCamera(const Vector3& v) {
  return {S(U(v.X) - U(CameraPos.X)), S(U(v.Y) - U(CameraPos.Y)), S(U(v.Z) - U(CameraPos.Z))};
}

// Place, Dot and ToCamera run for every vertex: they are always inlined, which
// the compiler would not do on its own for Place's size.
//
// Rotation about X, then Y, then Z; the placement is added in the last two
// steps, and each division applies to the sum of its two products.
[[gnu::always_inline]] inline Vector3 Place(const Angles& a, const Vector3& position, const Vector3& v) {
  const std::int32_t y1 = S(U(v.Y) * U(a.c1) - U(v.Z) * U(a.s1)) / 512;
  const std::int32_t z1 = S(U(v.Y) * U(a.s1) + U(v.Z) * U(a.c1)) / 512;
  const std::int32_t x2 = S(U(v.X) * U(a.c2) + U(z1) * U(a.s2)) / 512;
  const std::int32_t z2 = S(U(S(U(z1) * U(a.c2) - U(v.X) * U(a.s2)) / 512) + U(position.Z));
  const std::int32_t y3 = S(U(S(U(y1) * U(a.c3) + U(x2) * U(a.s3)) / 512) + U(position.Y));
  const std::int32_t x3 = S(U(S(U(x2) * U(a.c3) - U(y1) * U(a.s3)) / 512) + U(position.X));
  return {x3, y3, z2};
}

[[gnu::always_inline]] inline std::int32_t Dot(const Vector3& axis, const Vector3& p) {
  return S(U(axis.X) * U(p.X) + U(axis.Y) * U(p.Y) + U(axis.Z) * U(p.Z)) / 512;
}

[[gnu::always_inline]] inline Vector3 ToCamera(const Camera& camera, const Vector3& p) {
  if (!camera.on) return p;
  return {Dot(camera.right, p), Dot(camera.up, p), Dot(camera.forward, p)};
}

// Screen coordinate of a camera-space coordinate at depth z > 0 (focal length 512).
std::int32_t Project(std::int32_t coordinate, std::int32_t z, std::int32_t centre) {
  return S(U(S(U(coordinate) * 512u) / z) + U(centre));
}

// Camera-mode light: a depth fog that reaches 0 at z = 46080, brightened by
// how far the vertex lies inside LightRange. A root at least LightRange + 1
// leaves the fog alone; since every Newton estimate is at least the floor of
// the root, a squared value of (LightRange + 1)^2 or more needs no root at all.
std::uint8_t CameraShade(std::int32_t z, std::uint64_t squaredDistance, std::uint64_t cutoff) {
  std::int32_t base = 180 - z / 256;
  if (base < 0) base = 0;
  const std::uint64_t scaled = squaredDistance / 256;
  if (scaled >= cutoff) return static_cast<std::uint8_t>(base);
  const std::int64_t v = std::int64_t{LightRange} - static_cast<std::int64_t>(Root(scaled));
  if (v < 0) return static_cast<std::uint8_t>(base);
  return static_cast<std::uint8_t>(base + v > 255 ? 255 : base + v);
}

// Direct-mode light: full at the light, dark from 256 units of root on.
std::uint8_t DirectShade(std::uint64_t squaredDistance) {
  const std::uint64_t scaled = squaredDistance / 16;
  if (scaled >= DirectLightCutoff) return 0;
  const std::uint64_t dist = Root(scaled);
  return static_cast<std::uint8_t>(dist <= 255 ? 255 - dist : 0);
}

std::uint64_t CameraLightCutoff() {
  if (LightRange < 0) return 0;
  const std::uint64_t above = static_cast<std::uint64_t>(LightRange) + 1;
  return above * above;
}

bool BoxOutside(const Mesh& mesh, const Angles& angles, const Vector3& position,
                const Camera& camera, const Centre& centre) {
  std::int32_t behind = 0, left = 0, right = 0, above = 0, below = 0, far = 0;
  for (const Vector3& corner : mesh.BoundBox) {
    const Vector3 c = ToCamera(camera, Place(angles, position, corner));
    if (c.Z <= 0) {
      ++behind;
      continue;
    }
    const std::int32_t sx = Project(c.X, c.Z, centre.x);
    const std::int32_t sy = Project(c.Y, c.Z, centre.y);
    if (sx < 0) ++left;
    if (sx >= frame::ScreenWidth) ++right;
    if (sy < 0) ++above;
    if (sy >= frame::ViewHeight) ++below;
    if (c.Z > FarLimit) ++far;
  }
  return behind == 8 || left == 8 || right == 8 || above == 8 || below == 8 || far == 8;
}

}  // namespace

void InitTrigTables() {
  constexpr long double Step = 3.141592653589793238462643383279502884L / 2048;
  for (std::int32_t i = 0; i < TrigEntries; ++i) {
    // nearbyint rounds in the default mode: to nearest, ties to even.
    SinTable[i] = static_cast<std::int32_t>(std::nearbyint(std::sin(i * Step) * 512));
    CosTable[i] = static_cast<std::int32_t>(std::nearbyint(std::cos(i * Step) * 512));
  }
}

void InitEngine() {
  InitTrigTables();
  LightRange = 100;
}

void TransformMesh(Mesh& mesh, std::int32_t angleX, std::int32_t angleY, std::int32_t angleZ,
                   std::int32_t posX, std::int32_t posY, std::int32_t posZ) {
  const Angles angles = LoadAngles(angleX, angleY, angleZ);
  const Camera camera = LoadCamera();
  const Centre centre = LoadCentre();
  const Vector3 position =
      camera.on ? MinusCamera(Vector3{posX, posY, posZ}) : Vector3{posX, posY, posZ};
  if (mesh.CullByBox && BoxOutside(mesh, angles, position, camera, centre)) {
    mesh.Visible = false;
    return;
  }
  mesh.Visible = true;

  const bool light = LightEnabled;
  const std::uint64_t cutoff = CameraLightCutoff();
  const std::int32_t count = UsedVertices(mesh);
  for (std::int32_t i = 0; i < count; ++i) {
    const Vector3 p = Place(angles, position, mesh.Vertices[i]);
    const Vector3 c = ToCamera(camera, p);
    ProjectedVertex& out = mesh.Projected[i];
    out.Depth = c.Z;
    if (c.Z <= 0) continue;  // behind the viewer: position and shade keep last frame's values
    out.SX = Project(c.X, c.Z, centre.x);
    out.SY = Project(c.Y, c.Z, centre.y);
    if (!light) continue;
    if (camera.on) {
      const Vector3 world{S(U(p.X) + U(CameraPos.X)), S(U(p.Y) + U(CameraPos.Y)),
                          S(U(p.Z) + U(CameraPos.Z))};
      mesh.Shades[i] = CameraShade(c.Z, SquaredDistance(LightPos, world), cutoff);
    } else {
      mesh.Shades[i] = DirectShade(SquaredDistance(LightPos, p));
    }
  }
}

void TransformSprites(Mesh& mesh) {
  const Camera camera = LoadCamera();
  const Centre centre = LoadCentre();
  const std::int32_t count = UsedSprites(mesh);
  const std::int32_t corners = mesh.VertexCount;
  for (std::int32_t i = 0; i < count; ++i) {
    const Vector3& v = mesh.Vertices[i];
    const Vector3 c = camera.on ? ToCamera(camera, MinusCamera(v)) : v;
    ProjectedVertex& middle = mesh.Projected[i];
    middle.Depth = c.Z;
    if (c.Z <= 0) continue;
    // The corner lies half the sprite's size plus a margin of 10 units up and
    // left of the centre; its distance on screen is the sprite's scale.
    const std::int32_t half = mesh.TexCoords[i].U / 2;
    middle.SX = Project(c.X, c.Z, centre.x);
    middle.SY = Project(c.Y, c.Z, centre.y);
    ProjectedVertex& corner = mesh.Projected[corners + i];
    corner.SX = Project(S(U(c.X) - 10u - U(half)), c.Z, centre.x);
    corner.SY = Project(S(U(c.Y) - 10u - U(half)), c.Z, centre.y);
  }
}

void RotateVector(Vector3& v, std::int32_t angleX, std::int32_t angleY, std::int32_t angleZ) {
  v = Place(LoadAngles(angleX, angleY, angleZ), Vector3{}, v);
}

void NormalizeVector(Vector3& v) {
  // The squared length is formed in 64 bits: a camera direction of a few
  // tens of thousands of units already exceeds 32 bits when squared.
  const std::int64_t x = v.X, y = v.Y, z = v.Z;
  const std::uint64_t squared = static_cast<std::uint64_t>(x * x) +
                                static_cast<std::uint64_t>(y * y) +
                                static_cast<std::uint64_t>(z * z);
  const std::int64_t length = static_cast<std::int64_t>(Root(squared));
  if (length == 0) {
    v = {};
    return;
  }
  v = {static_cast<std::int32_t>(x * 512 / length), static_cast<std::int32_t>(y * 512 / length),
       static_cast<std::int32_t>(z * 512 / length)};
}

void CrossProduct(Vector3& out, const Vector3& a, const Vector3& b) {
  out = {S(U(a.Y) * U(b.Z) - U(a.Z) * U(b.Y)) / 512, S(U(a.Z) * U(b.X) - U(a.X) * U(b.Z)) / 512,
         S(U(a.X) * U(b.Y) - U(a.Y) * U(b.X)) / 512};
}

std::uint32_t ISqrt(std::uint32_t n) { return NewtonRoot(n); }

}  // namespace engine
