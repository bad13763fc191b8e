#include "engine/transform.h"

#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QV_TRANSFORM_AVX2 1
#endif

#include "engine/cpu_features.h"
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

// The shade of a vertex in front of the viewer: p is the vertex after
// placement, c in camera space (equal to p in direct mode).
[[gnu::always_inline]] inline std::uint8_t Shade(const Camera& camera, const Vector3& p,
                                                 std::int32_t z, std::uint64_t cutoff) {
  if (camera.on) {
    const Vector3 world{S(U(p.X) + U(CameraPos.X)), S(U(p.Y) + U(CameraPos.Y)),
                        S(U(p.Z) + U(CameraPos.Z))};
    return CameraShade(z, SquaredDistance(LightPos, world), cutoff);
  }
  return DirectShade(SquaredDistance(LightPos, p));
}

bool VectorTransform = true;

#if defined(QV_TRANSFORM_AVX2)
// Signed division by 512, truncating toward zero, in 32-bit lanes: negative
// values are biased by 511 before the shift.
__attribute__((target("avx2"), always_inline)) inline __m256i Div512(__m256i v) {
  return _mm256_srai_epi32(
      _mm256_add_epi32(v, _mm256_and_si256(_mm256_srai_epi32(v, 31), _mm256_set1_epi32(511))), 9);
}

__attribute__((target("avx2"), always_inline)) inline __m256i Times(__m256i v, std::int32_t k) {
  return _mm256_mullo_epi32(v, _mm256_set1_epi32(k));
}

// Dot in lanes: the camera axis with eight placed vertices.
__attribute__((target("avx2"), always_inline)) inline __m256i DotLanes(const Vector3& axis,
                                                                       __m256i x, __m256i y,
                                                                       __m256i z) {
  return Div512(
      _mm256_add_epi32(_mm256_add_epi32(Times(x, axis.X), Times(y, axis.Y)), Times(z, axis.Z)));
}

// (numerator / z) truncated toward zero, for z > 0, in four double lanes: both
// operands are exact in a double, and a quotient of 32-bit values is never so
// close to a whole number that rounding the division could carry it across.
__attribute__((target("avx2"), always_inline)) inline __m128i DivideFour(__m128i numerator,
                                                                         __m128i z) {
  return _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(numerator), _mm256_cvtepi32_pd(z)));
}
__attribute__((target("avx2"), always_inline)) inline __m256i Divide(__m256i numerator, __m256i z) {
  const __m128i low = DivideFour(_mm256_castsi256_si128(numerator), _mm256_castsi256_si128(z));
  const __m128i high =
      DivideFour(_mm256_extracti128_si256(numerator, 1), _mm256_extracti128_si256(z, 1));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Whether every lane of the three vectors lies in -2^29 .. 2^29 - 1.
__attribute__((target("avx2"), always_inline)) inline bool SmallLanes(__m256i x, __m256i y,
                                                                      __m256i z) {
  const __m256i bias = _mm256_set1_epi32(1 << 29);
  const __m256i bits = _mm256_or_si256(
      _mm256_or_si256(_mm256_add_epi32(x, bias), _mm256_add_epi32(y, bias)),
      _mm256_add_epi32(z, bias));
  return _mm256_testz_si256(bits, _mm256_set1_epi32(~((1 << 30) - 1))) != 0;
}

// dx^2 + dy^2 + dz^2 of the even lanes as 64-bit lanes (signed products).
__attribute__((target("avx2"), always_inline)) inline __m256i SumOfSquares(__m256i dx, __m256i dy,
                                                                           __m256i dz) {
  return _mm256_add_epi64(_mm256_add_epi64(_mm256_mul_epi32(dx, dx), _mm256_mul_epi32(dy, dy)),
                          _mm256_mul_epi32(dz, dz));
}

// Vertices 0.. in groups of eight: placement, camera and projection in the
// lanes of 32-bit vectors with the same wrapping products, truncating
// divisions and results as the vertex-by-vertex loop; the shade, which needs
// 64-bit distances and roots, is taken per vertex. Returns how many vertices
// it did; the loop does the rest.
__attribute__((target("avx2"))) std::int32_t TransformEights(Mesh& mesh, std::int32_t count,
                                                             const Angles& a,
                                                             const Vector3& position,
                                                             const Camera& camera,
                                                             const Centre& centre, bool light,
                                                             std::uint64_t cutoff) {
  const __m256i stride = _mm256_setr_epi32(0, 3, 6, 9, 12, 15, 18, 21);
  const __m256i zero = _mm256_setzero_si256();
  const auto small = [](std::int32_t v) { return v >= -(1 << 29) && v < (1 << 29); };
  const bool lightInLanes = small(LightPos.X) && small(LightPos.Y) && small(LightPos.Z);
  std::int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const int* v = reinterpret_cast<const int*>(&mesh.Vertices[i]);
    const __m256i vx = _mm256_i32gather_epi32(v, stride, 4);
    const __m256i vy = _mm256_i32gather_epi32(v + 1, stride, 4);
    const __m256i vz = _mm256_i32gather_epi32(v + 2, stride, 4);
    // Rotation about X, then Y, then Z, as Place does.
    const __m256i y1 = Div512(_mm256_sub_epi32(Times(vy, a.c1), Times(vz, a.s1)));
    const __m256i z1 = Div512(_mm256_add_epi32(Times(vy, a.s1), Times(vz, a.c1)));
    const __m256i x2 = Div512(_mm256_add_epi32(Times(vx, a.c2), Times(z1, a.s2)));
    const __m256i z2 = _mm256_add_epi32(Div512(_mm256_sub_epi32(Times(z1, a.c2), Times(vx, a.s2))),
                                        _mm256_set1_epi32(position.Z));
    const __m256i y3 = _mm256_add_epi32(Div512(_mm256_add_epi32(Times(y1, a.c3), Times(x2, a.s3))),
                                        _mm256_set1_epi32(position.Y));
    const __m256i x3 = _mm256_add_epi32(Div512(_mm256_sub_epi32(Times(x2, a.c3), Times(y1, a.s3))),
                                        _mm256_set1_epi32(position.X));
    __m256i cx = x3, cy = y3, cz = z2;
    if (camera.on) {
      cx = DotLanes(camera.right, x3, y3, z2);
      cy = DotLanes(camera.up, x3, y3, z2);
      cz = DotLanes(camera.forward, x3, y3, z2);
    }
    // Lanes at or behind the viewer divide by a stand-in and are not stored.
    const __m256i inFront = _mm256_cmpgt_epi32(cz, zero);
    const __m256i divisor = _mm256_blendv_epi8(_mm256_set1_epi32(1), cz, inFront);
    const __m256i sx = _mm256_add_epi32(Divide(_mm256_slli_epi32(cx, 9), divisor),
                                        _mm256_set1_epi32(centre.x));
    const __m256i sy = _mm256_add_epi32(Divide(_mm256_slli_epi32(cy, 9), divisor),
                                        _mm256_set1_epi32(centre.y));
    // Camera-mode shades in lanes where the light is out of reach: the
    // squared distance, exact in 64 bits while every coordinate is below
    // 2^29 in size, scaled and compared with the cutoff; such a vertex takes
    // the fog's base, 180 - z / 256 but at least 0. The others are left to
    // the vertex-by-vertex shade.
    alignas(32) std::int32_t fogged[8] = {};
    alignas(32) std::int32_t base[8];
    if (light && camera.on && lightInLanes) {
      const __m256i wx = _mm256_add_epi32(x3, _mm256_set1_epi32(CameraPos.X));
      const __m256i wy = _mm256_add_epi32(y3, _mm256_set1_epi32(CameraPos.Y));
      const __m256i wz = _mm256_add_epi32(z2, _mm256_set1_epi32(CameraPos.Z));
      if (SmallLanes(wx, wy, wz)) {
        const __m256i dx = _mm256_sub_epi32(wx, _mm256_set1_epi32(LightPos.X));
        const __m256i dy = _mm256_sub_epi32(wy, _mm256_set1_epi32(LightPos.Y));
        const __m256i dz = _mm256_sub_epi32(wz, _mm256_set1_epi32(LightPos.Z));
        const __m256i limit = _mm256_set1_epi64x(static_cast<std::int64_t>(cutoff) - 1);
        const __m256i farEven = _mm256_cmpgt_epi64(
            _mm256_srli_epi64(SumOfSquares(dx, dy, dz), 8), limit);
        const __m256i farOdd = _mm256_cmpgt_epi64(
            _mm256_srli_epi64(SumOfSquares(_mm256_srli_epi64(dx, 32), _mm256_srli_epi64(dy, 32),
                                           _mm256_srli_epi64(dz, 32)),
                              8),
            limit);
        _mm256_store_si256(reinterpret_cast<__m256i*>(fogged),
                           _mm256_blend_epi32(farEven, farOdd, 0xAA));
        _mm256_store_si256(reinterpret_cast<__m256i*>(base),
                           _mm256_max_epi32(_mm256_sub_epi32(_mm256_set1_epi32(180),
                                                             _mm256_srai_epi32(cz, 8)),
                                            zero));
      }
    }
    alignas(32) std::int32_t lanes[6][8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[0]), sx);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[1]), sy);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[2]), cz);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[3]), x3);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[4]), y3);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[5]), z2);
    for (std::int32_t k = 0; k < 8; ++k) {
      ProjectedVertex& out = mesh.Projected[i + k];
      const std::int32_t z = lanes[2][k];
      out.Depth = z;
      if (z <= 0) continue;  // behind the viewer: position and shade keep last frame's values
      out.SX = lanes[0][k];
      out.SY = lanes[1][k];
      if (!light) continue;
      mesh.Shades[i + k] = fogged[k] != 0
                               ? static_cast<std::uint8_t>(base[k])
                               : Shade(camera, {lanes[3][k], lanes[4][k], lanes[5][k]}, z, cutoff);
    }
  }
  return i;
}
#endif

}  // namespace

void UseVectorTransform(bool on) { VectorTransform = on; }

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
  std::int32_t i = 0;
#if defined(QV_TRANSFORM_AVX2)
  if (HasAvx2 && VectorTransform)
    i = TransformEights(mesh, count, angles, position, camera, centre, light, cutoff);
#endif
  for (; i < count; ++i) {
    const Vector3 p = Place(angles, position, mesh.Vertices[i]);
    const Vector3 c = ToCamera(camera, p);
    ProjectedVertex& out = mesh.Projected[i];
    out.Depth = c.Z;
    if (c.Z <= 0) continue;  // behind the viewer: position and shade keep last frame's values
    out.SX = Project(c.X, c.Z, centre.x);
    out.SY = Project(c.Y, c.Z, centre.y);
    if (light) mesh.Shades[i] = Shade(camera, p, c.Z, cutoff);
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
