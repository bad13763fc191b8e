#pragma once
// Keyframed paths: a cubic Hermite curve through timed keys with cardinal
// tangents, used to fly cameras and objects. It passes through every key and
// comes to rest at the first and the last.
#include <cstdint>

namespace engine {

constexpr std::int32_t MaxPathKeys = 51;

struct PathKey {
  std::int32_t Time = 0;  // clock ticks
  double X = 0, Y = 0, Z = 0;
  double TX = 0, TY = 0, TZ = 0;  // tangent, per segment (not per tick)
};

struct Path {
  std::int32_t Capacity = 0;
  std::int32_t KeyCount = 0;
  PathKey Keys[MaxPathKeys];
  double Tension = 0;
};

// Empties the path and sets its tension and capacity (at most MaxPathKeys).
void PathInit(Path& path, double tension, std::int32_t capacity);

// Appends a key; keys come in strictly increasing time. A full path ignores it.
void PathAddKey(Path& path, std::int32_t time, double x, double y, double z);

// Computes the tangents; call after the last key and before evaluating.
void PathPrepare(Path& path);

// The position at time t, rounded to whole units. Before the first key the
// path holds the first position, from the last key's time on the last one; an
// empty path leaves the outputs unchanged.
void PathEval(const Path& path, std::int32_t t, std::int32_t& x, std::int32_t& y,
              std::int32_t& z);

}  // namespace engine
