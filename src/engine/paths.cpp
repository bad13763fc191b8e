/*
 * Holds timed keys, derives a tangent for each, and evaluates the cubic Hermite curve between keys
 * in double precision, rounding positions to whole units. Calls go in order: PathInit, then
 * PathAddKey for each key, then PathPrepare, then PathEval as often as needed.
 */
#include "engine/paths.h"

#include <cmath>

namespace engine {
namespace {

// Nearest integer, ties to even (rint in the default rounding mode), held
// inside the 32-bit range so that a wild key cannot make the conversion
// undefined.
std::int32_t RoundToInt32(double value) {
  // NaN is the only value unequal to itself, so it yields 0.
  if (!(value == value)) return 0;
  const double rounded = std::rint(value);
  // Casting a double outside the int32 range is undefined, so such values are clamped first.
  if (rounded >= 2147483647.0) return 2147483647;
  if (rounded <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(rounded);
}

void Hold(const PathKey& key, std::int32_t& x, std::int32_t& y, std::int32_t& z) {
  x = RoundToInt32(key.X);
  y = RoundToInt32(key.Y);
  z = RoundToInt32(key.Z);
}

}  // namespace

void PathInit(Path& path, double tension, std::int32_t capacity) {
  path.Tension = tension;
  path.Capacity = capacity > MaxPathKeys ? MaxPathKeys : capacity;
  path.KeyCount = 0;
}

void PathAddKey(Path& path, std::int32_t time, double x, double y, double z) {
  // A negative capacity thus rejects every key.
  if (path.KeyCount >= path.Capacity) return;
  PathKey& key = path.Keys[path.KeyCount];
  key.Time = time;
  key.X = x;
  key.Y = y;
  key.Z = z;
  ++path.KeyCount;
}

void PathPrepare(Path& path) {
  const std::int32_t n = path.KeyCount;
  if (n <= 0) return;
  PathKey* keys = path.Keys;
  for (std::int32_t i = 1; i < n - 1; ++i) {
    // Cardinal tangent: keys at X 0, 10, 30 with tension 0.5 give the middle key TX (30 - 0) * 0.5
    // = 15.
    keys[i].TX = (keys[i + 1].X - keys[i - 1].X) * path.Tension;
    keys[i].TY = (keys[i + 1].Y - keys[i - 1].Y) * path.Tension;
    keys[i].TZ = (keys[i + 1].Z - keys[i - 1].Z) * path.Tension;
  }
  // The ends get no tangent, so the motion starts and stops at rest.
  keys[0].TX = keys[0].TY = keys[0].TZ = 0;
  // With one key, both assignments clear that same key.
  keys[n - 1].TX = keys[n - 1].TY = keys[n - 1].TZ = 0;
}

void PathEval(const Path& path, std::int32_t t, std::int32_t& x, std::int32_t& y,
              std::int32_t& z) {
  const std::int32_t n = path.KeyCount;
  if (n <= 0) return;
  const PathKey* keys = path.Keys;
  if (t < keys[0].Time) return Hold(keys[0], x, y, z);
  std::int32_t i = 0;
  while (i < n - 1 && !(keys[i].Time <= t && t < keys[i + 1].Time)) ++i;
  if (i == n - 1) return Hold(keys[n - 1], x, y, z);

  const PathKey& a = keys[i];
  const PathKey& b = keys[i + 1];
  // Widened to 64 bits so the time differences cannot overflow. Times 100 and 200 with t 150 give
  // s 0.5, h1 = h2 = 0.5 and h3 = -h4 = 0.125.
  const double s = static_cast<double>(std::int64_t{t} - a.Time) /
                   static_cast<double>(std::int64_t{b.Time} - a.Time);
  const double s2 = s * s;
  const double s3 = s2 * s;
  const double h1 = 2 * s3 - 3 * s2 + 1;
  const double h2 = -2 * s3 + 3 * s2;
  const double h3 = s3 - 2 * s2 + s;
  const double h4 = s3 - s2;
  x = RoundToInt32(a.X * h1 + b.X * h2 + a.TX * h3 + b.TX * h4);
  y = RoundToInt32(a.Y * h1 + b.Y * h2 + a.TY * h3 + b.TY * h4);
  z = RoundToInt32(a.Z * h1 + b.Z * h2 + a.TZ * h3 + b.TZ * h4);
}

}  // namespace engine
