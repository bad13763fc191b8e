// The tunnel's forged objects and pictures, checked with the show's own
// track and engine: the tube follows TunnelPath, faces inward, fits a mesh,
// and leaves room for the camera, the ball, the sparks and the flyer at
// every tick they move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <memory>

#include "engine/paths.h"
#include "objects/tunnel.h"
#include "pictures/tunnel.h"
#include "show/tunnel.h"

namespace {

using namespace forge::objects;

Point3 Track(std::int32_t t) {
  std::int32_t x = 0, y = 0, z = 0;
  engine::PathEval(show::TunnelPath, t, x, y, z);
  return {double(x), double(y), double(z)};
}

// Nearest distance from p to triangle abc (Ericson's closest-point regions).
double DistanceToTriangle(Point3 p, Point3 a, Point3 b, Point3 c) {
  const Point3 ab = b - a, ac = c - a, ap = p - a;
  const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return Length(p - a);
  const Point3 bp = p - b;
  const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return Length(p - b);
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return Length(p - (a + ab * (d1 / (d1 - d3))));
  const Point3 cp = p - c;
  const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return Length(p - c);
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return Length(p - (a + ac * (d2 / (d2 - d6))));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
    return Length(p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))));
  const double denom = 1 / (va + vb + vc);
  return Length(p - (a + ab * (vb * denom) + ac * (vc * denom)));
}

struct Tunnel {
  std::vector<TubeRing> Rings;
  ObjectBuilder Tube;

  Tunnel() {
    show::BuildTunnelPaths();
    Rings = TunnelRings();
    Tube = MakeTunnelTube(Rings);
  }

  std::size_t NearestRing(Point3 p) const {
    std::size_t best = 0;
    for (std::size_t k = 1; k < Rings.size(); ++k)
      if (Length(Rings[k].Centre - p) < Length(Rings[best].Centre - p)) best = k;
    return best;
  }

  // The distance from p to the wall, and whether p lies inside the tube:
  // nearer the axis through the nearest ring than the ring's radius.
  double Clearance(Point3 p) const {
    const std::size_t k = NearestRing(p);
    const TubeRing& ring = Rings[k];
    const Point3 offset = p - ring.Centre;
    const double radial = Length(offset - ring.Along * Dot(offset, ring.Along));
    if (radial >= ring.Radius) return -1;
    constexpr std::size_t facesPerSegment = 2 * TubeSides;
    double nearest = 1e30;
    const std::size_t first = k >= 3 ? k - 3 : 0, last = std::min(k + 3, Rings.size() - 1);
    for (std::size_t segment = first; segment < last; ++segment)
      for (std::size_t f = segment * facesPerSegment; f < (segment + 1) * facesPerSegment; ++f) {
        const engine::Face& face = Tube.Faces[f];
        nearest = std::min(nearest, DistanceToTriangle(p, Tube.Positions[face.A], Tube.Positions[face.B],
                                                       Tube.Positions[face.C]));
      }
    return nearest;
  }
};

const Tunnel& TheTunnel() {
  static const Tunnel tunnel;
  return tunnel;
}

TEST(TunnelData, ObjectsFitAMesh) {
  const Tunnel& tunnel = TheTunnel();
  auto mesh = std::make_unique<engine::Mesh>();
  const ObjectBuilder objects[] = {tunnel.Tube, MakeTunnelSky(tunnel.Rings.back()), MakeTunnelBall(), MakeAtom()};
  for (const ObjectBuilder& object : objects) EXPECT_NO_THROW(ToMesh(object, *mesh, true, "tunnel object"));
}

TEST(TunnelData, RingsSitOnTheShowsTrack) {
  const Tunnel& tunnel = TheTunnel();
  std::int32_t onTrack = 0;
  for (std::size_t k = 1; k + 4 < tunnel.Rings.size(); ++k) {
    const TubeRing& ring = tunnel.Rings[k];
    const Point3 expected = Track(ring.Tick);
    EXPECT_EQ(Length(ring.Centre - expected), 0) << "ring " << k << " at tick " << ring.Tick;
    ++onTrack;
  }
  EXPECT_GT(onTrack, 100);
  EXPECT_EQ(tunnel.Rings[1].Tick, 0);
  EXPECT_EQ(tunnel.Rings[tunnel.Rings.size() - 5].Tick, 2460);  // the track's last key
}

// Denser where the track bends: the shortest step lies in the tightest turn,
// well below the longest step on the straights.
TEST(TunnelData, RingsCloserInBends) {
  const Tunnel& tunnel = TheTunnel();
  double shortest = 1e9, longest = 0;
  for (std::size_t k = 2; k + 4 < tunnel.Rings.size(); ++k) {
    const double step = Length(tunnel.Rings[k].Centre - tunnel.Rings[k - 1].Centre);
    shortest = std::min(shortest, step);
    longest = std::max(longest, step);
  }
  EXPECT_LT(shortest, longest * 0.6);
  EXPECT_LT(longest, TubeRadius);
}

TEST(TunnelData, TubeFacesTheAxis) {
  const Tunnel& tunnel = TheTunnel();
  constexpr std::size_t facesPerSegment = 2 * TubeSides;
  for (std::size_t f = 0; f < tunnel.Tube.Faces.size(); ++f) {
    const std::size_t k = f / facesPerSegment;
    const engine::Face& face = tunnel.Tube.Faces[f];
    const Point3 a = tunnel.Tube.Positions[face.A], b = tunnel.Tube.Positions[face.B], c = tunnel.Tube.Positions[face.C];
    const Point3 axis = (tunnel.Rings[k].Centre + tunnel.Rings[k + 1].Centre) * 0.5;
    EXPECT_GT(Dot(Cross(b - a, c - a), axis - (a + b + c) * (1.0 / 3)), 0) << "face " << f;
  }
}

// Texels wrap at 256 across a row, so no face may run past U 256.
TEST(TunnelData, TubeTextureStaysInsideARow) {
  for (const TexturePoint& t : TheTunnel().Tube.TexCoords) {
    EXPECT_GE(t.U, 0);
    EXPECT_LE(t.U, 256);
    EXPECT_GE(t.V, 0);
  }
}

// Sizes of what moves inside the tube, in world units.
constexpr double CameraRoom = 300;
constexpr double BallRadius = 160;
constexpr double SparkReach = 125 * 1.7321 + 95;  // the corner of the birth cube, plus half the largest glow
// The flyer reaches as far from its origin as its furthest vertex.
double FlyerRadius() {
  double radius = 0;
  for (const Point3& p : MakeAtom().Positions) radius = std::max(radius, Length(p));
  return radius;
}

TEST(TunnelData, RoomForCameraBallSparksAndFlyer) {
  const Tunnel& tunnel = TheTunnel();
  for (std::int32_t t = 0; t < show::TunnelCameraStop; ++t)
    ASSERT_GT(tunnel.Clearance(Track(t)), CameraRoom) << "camera at tick " << t;
  for (std::int32_t t = 0; t < show::TunnelBallStop; ++t) {
    const Point3 ball = Track(t + show::TunnelBallLead);
    ASSERT_GT(tunnel.Clearance(ball), BallRadius + 40) << "ball at tick " << t;
    ASSERT_GT(tunnel.Clearance(ball), SparkReach) << "sparks at tick " << t;
  }
  const double flyer = FlyerRadius();
  for (std::int32_t t = show::TunnelFlyByStart + 1; t < show::TunnelFlyByEnd; ++t)
    ASSERT_GT(tunnel.Clearance(Track(t - show::TunnelFlyByLag)), flyer) << "flyer at tick " << t;
}

// The flyer sets off from the stopped camera: the camera's way through it
// (in the flyer's own turning frame) keeps clear of every face, so the view
// looks between its rings instead of into the inside of one part.
TEST(TunnelData, CameraPassesThroughTheFlyersOpenSpace) {
  TheTunnel();
  const std::vector<Point3> way = CameraInFlyerFrame();
  ASSERT_GT(way.size(), 10u);
  EXPECT_LT(Length(way.front()), 100);  // it starts right at the camera
  const ObjectBuilder atom = MakeAtom();
  double nearest = 1e30;
  for (const Point3& p : way)
    for (const engine::Face& f : atom.Faces)
      nearest = std::min(nearest, DistanceToTriangle(p, atom.Positions[f.A], atom.Positions[f.B], atom.Positions[f.C]));
  EXPECT_GT(nearest, 40);
  RecordProperty("nearest", std::to_string(nearest));
  std::printf("camera passes the flyer's faces at %.0f units or more\n", nearest);
}

// The camera sees the ball: the straight line from the eye to the ball stays
// inside the tube, so no wall of a bend stands between them.
TEST(TunnelData, BallInSightOfTheCamera) {
  const Tunnel& tunnel = TheTunnel();
  for (std::int32_t t = 0; t < show::TunnelBallStop; t += 2) {
    const Point3 eye = Track(std::min(t, show::TunnelCameraStop - 1)), ball = Track(t + show::TunnelBallLead);
    for (int s = 1; s < 16; ++s) {
      const Point3 p = eye + (ball - eye) * (s / 16.0);
      ASSERT_GT(tunnel.Clearance(p), 0) << "tick " << t << ", step " << s;
    }
  }
}

TEST(TunnelData, PicturesHaveTheirSizes) {
  struct Size {
    int Width, Height, ExpectedWidth, ExpectedHeight;
  };
  const forge::IndexedPicture wall = forge::PaintTunnelWall(), metal = forge::PaintTunnelMetal();
  const forge::IndexedPicture sky = forge::PaintTunnelSky(), plate = forge::PaintTunnelGlowPlate();
  const forge::Picture16 portrait = forge::PaintPortrait(), caption = forge::PaintTunnelCaption();
  const Size sizes[] = {{wall.Width, wall.Height, 256, 256},         {metal.Width, metal.Height, 256, 256},
                        {sky.Width, sky.Height, 256, 256},           {plate.Width, plate.Height, 210, 96},
                        {portrait.Width, portrait.Height, 136, 398}, {caption.Width, caption.Height, 524, 100}};
  for (const Size& s : sizes) {
    EXPECT_EQ(s.Width, s.ExpectedWidth);
    EXPECT_EQ(s.Height, s.ExpectedHeight);
  }
}

// Keyed pictures: the key colour all around the border (nothing cut off by
// the plate), and a solid shape inside.
TEST(TunnelData, KeyedPicturesSitInsideTheirPlates) {
  for (const forge::Picture16& p : {forge::PaintPortrait(), forge::PaintTunnelCaption()}) {
    for (int x = 0; x < p.Width; ++x) {
      EXPECT_EQ(p.Pixels[x], 0) << "top row, column " << x;
      EXPECT_EQ(p.Pixels[(p.Height - 1) * p.Width + x], 0) << "bottom row, column " << x;
    }
    for (int y = 0; y < p.Height; ++y) {
      EXPECT_EQ(p.Pixels[y * p.Width], 0) << "left column, row " << y;
      EXPECT_EQ(p.Pixels[y * p.Width + p.Width - 1], 0) << "right column, row " << y;
    }
    const auto shown = std::count_if(p.Pixels.begin(), p.Pixels.end(), [](std::uint16_t v) { return v != 0; });
    EXPECT_GT(shown, p.Width * p.Height / 8);
  }
}

// The glow plate is smeared along its bytes by up to four: its last line and
// the ends of every line stay dark, so the smear never drags light across.
TEST(TunnelData, GlowPlateEdgesStayDark) {
  const forge::IndexedPicture plate = forge::PaintTunnelGlowPlate();
  for (int y = 0; y < plate.Height; ++y)
    for (int x : {0, 1, 2, 3, plate.Width - 4, plate.Width - 3, plate.Width - 2, plate.Width - 1})
      EXPECT_EQ(plate.Indices[y * plate.Width + x], 0) << x << ", " << y;
  for (int x = 0; x < plate.Width; ++x) EXPECT_EQ(plate.Indices[(plate.Height - 1) * plate.Width + x], 0);
  EXPECT_GT(std::count_if(plate.Indices.begin(), plate.Indices.end(), [](std::uint8_t v) { return v > 200; }), 500);
}

// The subtitle under the word (plate rows 62 on) reads over the tunnel's
// stripes only as saturated capitals at least 13 pixels tall: the show adds
// the plate as light, so anything paler lets the stripes through.
TEST(TunnelData, GlowPlateSubtitleIsFullWhiteCapitals) {
  const forge::IndexedPicture plate = forge::PaintTunnelGlowPlate();
  int first = plate.Height, last = -1, white = 0;
  for (int y = 62; y < plate.Height; ++y)
    for (int x = 0; x < plate.Width; ++x)
      if (plate.Indices[y * plate.Width + x] == 255) {
        first = std::min(first, y);
        last = std::max(last, y);
        ++white;
      }
  EXPECT_GE(last - first + 1, 13);
  EXPECT_GT(white, 600);
}

}  // namespace
