/*
 * Tests key-framed paths. Keys are added to a Path after PathInit, PathPrepare then derives the
 * tangents, and PathEval returns the Hermite curve at a given time, rounded to integers. The tests
 * compare curve values with hand-worked Hermite numbers and check that halves round to even. They
 * also check that the end keys are held outside the key range, that capacity limits the key count,
 * and the rule that sets tangents.
 */
#include "engine/paths.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Key {
  std::int32_t time;
  double x, y, z;
};

// PathPrepare must run after the last key is added, because it computes tangents from neighbouring
// keys.
Path MakePath(double tension, std::initializer_list<Key> keys) {
  Path path;
  PathInit(path, tension, MaxPathKeys);
  for (const Key& k : keys) PathAddKey(path, k.time, k.x, k.y, k.z);
  PathPrepare(path);
  return path;
}

struct Position {
  std::int32_t x, y, z;
};

// The output starts at -9, so a PathEval that writes nothing is noticed; the empty-path test
// passes its own start instead.
Position Eval(const Path& path, std::int32_t t, Position start = {-9, -9, -9}) {
  Position p = start;
  PathEval(path, t, p.x, p.y, p.z);
  return p;
}

TEST(PathTest, EvaluatesTheHermiteCurve) {
  const Path two = MakePath(0.5, {{0, 0, 10, -4}, {100, 200, 30, 4}});
  const Path three = MakePath(0.5, {{0, 0, 0, 0}, {10, 100, 0, 0}, {30, 100, 50, 0}});
  const Path rest = MakePath(0, {{0, 0, 0, 0}, {10, 100, 0, 0}, {20, 0, 0, 0}});
  struct Case {
    const char* name;
    const Path* path;
    std::int32_t t;
    Position expected;
  };
  // With two keys the end tangents are zero, so at s = 0.5 the curve is the plain midpoint: (0 +
  // 200) / 2 = 100, (10 + 30) / 2 = 20 and (-4 + 4) / 2 = 0. With tension 0 every tangent
  // vanishes, so t = 15 in the second segment gives (100 + 0) / 2 = 50.
  const Case cases[] = {
      {"first key", &two, 0, {0, 10, -4}},
      {"halfway eases to the middle", &two, 50, {100, 20, 0}},
      // s = 0.25: h2 = 0.15625, so 31.25 and 13.125 round to 31 and 13.
      {"quarter", &two, 25, {31, 13, -3}},
      {"inner key", &three, 10, {100, 0, 0}},
      // Inner tangent (100, 50, 0) * 0.5; at s = 0.5 of the first segment:
      // 0.5 * 100 + (-0.125) * 50 = 43.75 and (-0.125) * 25 = -3.125.
      {"tangent at the inner key", &three, 5, {44, -3, 0}},
      // Second segment at s = 0.5: 100 * 0.5 + 100 * 0.5 + 50 * 0.125 = 106.25
      // and 50 * 0.5 + 25 * 0.125 = 28.125.
      {"after the inner key", &three, 20, {106, 28, 0}},
      {"tension 0 eases at every key", &rest, 15, {50, 0, 0}},
  };
  for (const Case& c : cases) {
    const Position p = Eval(*c.path, c.t);
    EXPECT_EQ(p.x, c.expected.x) << c.name;
    EXPECT_EQ(p.y, c.expected.y) << c.name;
    EXPECT_EQ(p.z, c.expected.z) << c.name;
  }
}

TEST(PathTest, RoundsTiesToEven) {
  // The first key's values 0.5, 1.5 and -2.5 round to 0, 2 and -2: halves go to the even
  // neighbour, not away from zero.
  const Path path = MakePath(0.5, {{0, 0.5, 1.5, -2.5}, {10, 2.5, 3.5, -0.5}});
  const Position first = Eval(path, 0);
  EXPECT_EQ(first.x, 0);
  EXPECT_EQ(first.y, 2);
  EXPECT_EQ(first.z, -2);
  const Position middle = Eval(path, 5);  // (0.5 + 2.5) / 2 = 1.5, 2.5, -1.5
  EXPECT_EQ(middle.x, 2);
  EXPECT_EQ(middle.y, 2);
  EXPECT_EQ(middle.z, -2);
}

TEST(PathTest, OutsideTheKeysHoldsTheNearestEnd) {
  // t = 299 is still inside the last segment, but with the end tangent at 0 the value there lies
  // within 0.001 of the end key and rounds to it.
  const Path path = MakePath(0.5, {{100, 1, 2, 3}, {200, 7, 8, 9}, {300, 4, 5, 6}});
  struct Case {
    std::int32_t t;
    Position expected;
  };
  const Case cases[] = {{-1000000, {1, 2, 3}}, {99, {1, 2, 3}},   {300, {4, 5, 6}},
                        {301, {4, 5, 6}},      {2147483647, {4, 5, 6}}, {299, {4, 5, 6}}};
  for (const Case& c : cases) {
    const Position p = Eval(path, c.t);
    EXPECT_EQ(p.x, c.expected.x) << c.t;
    EXPECT_EQ(p.y, c.expected.y) << c.t;
    EXPECT_EQ(p.z, c.expected.z) << c.t;
  }

  const Path single = MakePath(0.5, {{50, 10, 20, 30}});
  // A single key holds its value at every time: before it, at it and after it.
  for (const std::int32_t t : {0, 50, 1000}) EXPECT_EQ(Eval(single, t).y, 20) << t;

  const Path empty = MakePath(0.5, {});
  const Position untouched = Eval(empty, 0, {1, 2, 3});
  EXPECT_EQ(untouched.x, 1);
  EXPECT_EQ(untouched.y, 2);
  EXPECT_EQ(untouched.z, 3);
}

TEST(PathTest, CapacityAndTangents) {
  Path path;
  PathInit(path, 0.5, MaxPathKeys);
  // Adding MaxPathKeys + 1 keys at a capacity of MaxPathKeys shows that the extra key does not
  // overwrite the last stored one, whose time stays (MaxPathKeys - 1) * 10.
  for (std::int32_t i = 0; i < MaxPathKeys + 1; ++i) PathAddKey(path, i * 10, i, 2.0 * i, 0);
  EXPECT_EQ(path.KeyCount, MaxPathKeys);  // the 52nd key is ignored
  EXPECT_EQ(path.Keys[MaxPathKeys - 1].Time, (MaxPathKeys - 1) * 10);

  // Re-initialising the same Path empties it and sets a smaller capacity, so only the first 4 of
  // the 6 keys are kept.
  PathInit(path, 0.15, 4);
  EXPECT_EQ(path.KeyCount, 0);
  for (std::int32_t i = 0; i < 6; ++i) PathAddKey(path, i * 10, i * 100.0, 0, -i * 100.0);
  EXPECT_EQ(path.KeyCount, 4);
  path.Keys[0].TX = path.Keys[3].TX = path.Keys[3].TZ = 99;  // left over from earlier use
  PathPrepare(path);
  // Inner tangents are the tension times the difference of the neighbouring keys: key 1 x is (200
  // - 0) * 0.15 = 30 and key 2 z is (-300 - (-100)) * 0.15 = -30. The stale 99s show that
  // PathPrepare itself zeroes the tangents of the first and last key.
  EXPECT_DOUBLE_EQ(path.Keys[1].TX, 200 * 0.15);
  EXPECT_DOUBLE_EQ(path.Keys[2].TZ, -200 * 0.15);
  EXPECT_EQ(path.Keys[0].TX, 0);
  EXPECT_EQ(path.Keys[3].TX, 0);
  EXPECT_EQ(path.Keys[3].TZ, 0);

  // A capacity beyond the record is held to it.
  PathInit(path, 0.5, 1000);
  EXPECT_EQ(path.Capacity, MaxPathKeys);
}

}  // namespace
}  // namespace engine
