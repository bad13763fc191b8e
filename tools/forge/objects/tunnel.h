#pragma once
// The tunnel section's objects: the tube built around the show's own camera
// track, the sky above the shaft where the tube ends, the ball that carries
// the light and the atom that flies past at the end.
#include <cstdint>
#include <vector>

#include "objects/builder.h"

namespace forge::objects {

// One ring of the tube: its centre on the track (or on the straight run-outs
// before the first and after the last key), the frame it is drawn in and how
// far along the tube it lies.
struct TubeRing {
  std::int32_t Tick = 0;  // the track's tick, or the nearest end for a run-out ring
  Point3 Centre;
  Point3 Along, Side, Up;  // unit vectors: the ring lies in the Side-Up plane
  double Radius = 0;
  double Distance = 0;  // along the tube from the first ring
};

constexpr std::int32_t TubeSides = 12;
constexpr std::int32_t TextureTurns = 2;  // the wall texture goes twice around
constexpr double TubeRadius = 720;

// The rings along the show's TunnelPath: close where the track bends, up to
// a longest step on the straights, always within one mesh's capacity.
// BuildTunnelPaths must have run.
std::vector<TubeRing> TunnelRings();

// The tube through the rings, seen from inside; the texture wraps around
// TextureTurns times and streams along it.
ObjectBuilder MakeTunnelTube(const std::vector<TubeRing>& rings);
// A dome of sky over the mouth of the shaft, seen from inside, its pole on
// the shaft's axis.
ObjectBuilder MakeTunnelSky(const TubeRing& mouth);
// A faceted ball about 300 units across.
ObjectBuilder MakeTunnelBall();
// How far from the track the flyer's camera-side clearance is worked out:
// beyond this the camera is outside the atom.
constexpr double FlyerReach = 700;
// The stopped camera in the flyer's object space at each tick the flyer
// moves while it is within FlyerReach: the flyer starts at the camera and
// spins as it flies off along the track. BuildTunnelPaths must have run.
std::vector<Point3> CameraInFlyerFrame();
// A nucleus with three orbit rings, about 600 units across, set off its
// origin so that the camera's way through it runs through open space.
ObjectBuilder MakeAtom();

}  // namespace forge::objects
