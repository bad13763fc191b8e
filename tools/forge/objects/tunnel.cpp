#include "objects/tunnel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/paths.h"
#include "objects/sphere.h"
#include "engine/transform.h"
#include "show/meshes.h"
#include "show/sequencer.h"
#include "show/state.h"
#include "show/tunnel.h"

namespace forge::objects {

namespace {

// Ring spacing: a new ring wherever the track leaves the straight line from
// the last ring by more than MaxSag, turns by more than MaxTurnDegrees, or has run
// MaxStep. MaxStep stays below the radius, so the ring the camera has just
// passed (whose faces have vertices behind it and are dropped) never opens a
// gap inside the view.
constexpr double MaxStep = 680;
constexpr double MaxSag = 24;
constexpr double MaxTurnDegrees = 14;
// The tube starts a little behind the camera's first position and runs on
// past the track's end, opening into a bell under the sky.
constexpr double LeadIn = 500;
constexpr double RunOut[] = {260, 620, 900, 1100};
constexpr double RunOutRadius[] = {1.0, 1.18, 1.6, 2.4};
// Texels per unit along the tube: the panels half again as dense along it as
// around it, so the wall streams by quickly.
constexpr double TexelsAlong = 256 * TextureTurns / (2 * std::numbers::pi * TubeRadius) * 1.5;

// The track's first and last keys: the tube covers all of it.
std::int32_t FirstTick() { return show::TunnelPath.Keys[0].Time; }
std::int32_t LastTick() { return show::TunnelPath.Keys[show::TunnelPath.KeyCount - 1].Time; }

Point3 Track(std::int32_t t) {
  std::int32_t x = 0, y = 0, z = 0;
  engine::PathEval(show::TunnelPath, t, x, y, z);
  return {double(x), double(y), double(z)};
}

double DistanceToSegment(Point3 p, Point3 a, Point3 b) {
  const Point3 ab = b - a;
  const double length2 = Dot(ab, ab);
  const double s = length2 > 0 ? std::clamp(Dot(p - a, ab) / length2, 0.0, 1.0) : 0.0;
  return Length(p - (a + ab * s));
}

// The direction of the track at tick t, from the neighbouring ticks.
Point3 Heading(std::int32_t t) {
  const std::int32_t a = std::max(FirstTick(), t - 3), b = std::min(LastTick(), t + 3);
  Point3 d = Track(b) - Track(a);
  if (Length(d) == 0) d = Track(LastTick()) - Track(LastTick() - 60);
  return Normalised(d);
}

// Whether the track from tick a to tick b may be one step of the tube.
bool StepFits(std::int32_t a, std::int32_t b) {
  const Point3 pa = Track(a), pb = Track(b);
  if (Length(pb - pa) > MaxStep) return false;
  if (Dot(Heading(a), Heading(b)) < std::cos(MaxTurnDegrees * std::numbers::pi / 180)) return false;
  for (std::int32_t t = a + 1; t < b; ++t)
    if (DistanceToSegment(Track(t), pa, pb) > MaxSag) return false;
  return true;
}

}  // namespace

std::vector<TubeRing> TunnelRings() {
  std::vector<std::int32_t> ticks{FirstTick()};
  while (ticks.back() < LastTick()) {
    std::int32_t b = ticks.back() + 1;
    while (b < LastTick() && StepFits(ticks.back(), b + 1)) ++b;
    ticks.push_back(b);
  }

  std::vector<TubeRing> rings;
  const Point3 startHeading = Heading(FirstTick());
  rings.push_back({FirstTick(), Track(FirstTick()) - startHeading * LeadIn, startHeading, {}, {}, TubeRadius, 0});
  for (const std::int32_t t : ticks) {
    TubeRing ring;
    ring.Tick = t;
    ring.Centre = Track(t);
    ring.Radius = TubeRadius;
    rings.push_back(ring);
  }
  const Point3 endHeading = Heading(LastTick());
  const Point3 end = Track(LastTick());
  for (std::size_t i = 0; i < std::size(RunOut); ++i)
    rings.push_back({LastTick(), end + endHeading * RunOut[i], endHeading, {}, {}, TubeRadius * RunOutRadius[i], 0});

  // Each ring faces halfway between the steps before and after it, so the
  // faces of a bend meet it at equal angles; its side vector is carried along
  // without twist (parallel transport), so the texture does not wind.
  for (std::size_t k = 0; k < rings.size(); ++k) {
    const Point3 in = k > 0 ? Normalised(rings[k].Centre - rings[k - 1].Centre) : rings[k].Along;
    const Point3 out = k + 1 < rings.size() ? Normalised(rings[k + 1].Centre - rings[k].Centre) : in;
    rings[k].Along = Normalised(in + out);
    Point3 side = k > 0 ? rings[k - 1].Side : Point3{1, 0, 0};
    side = Normalised(side - rings[k].Along * Dot(side, rings[k].Along));
    rings[k].Side = side;
    rings[k].Up = Cross(rings[k].Along, side);
    rings[k].Distance = k > 0 ? rings[k - 1].Distance + Length(rings[k].Centre - rings[k - 1].Centre) : 0;
  }
  return rings;
}

ObjectBuilder MakeTunnelTube(const std::vector<TubeRing>& rings) {
  ObjectBuilder tube;
  // The texture goes TextureTurns times around; where one turn ends and the
  // next begins, a ring has two vertices in one place, with U 256 and U 0.
  constexpr std::int32_t sidesPerTurn = TubeSides / TextureTurns;
  constexpr std::int32_t columns = TubeSides + TextureTurns;
  for (const TubeRing& ring : rings)
    for (std::int32_t turn = 0; turn < TextureTurns; ++turn)
      for (std::int32_t s = 0; s <= sidesPerTurn; ++s) {
        const double phi = 2 * std::numbers::pi * (turn * sidesPerTurn + s) / TubeSides;
        const Point3 p =
            ring.Centre + ring.Side * (ring.Radius * std::cos(phi)) + ring.Up * (ring.Radius * std::sin(phi));
        AddVertex(tube, p, {256.0 * s / sidesPerTurn, ring.Distance * TexelsAlong});
      }
  for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
    const Point3 axis = (rings[k].Centre + rings[k + 1].Centre) * 0.5;
    for (std::int32_t turn = 0; turn < TextureTurns; ++turn)
      for (std::int32_t s = 0; s < sidesPerTurn; ++s) {
        const auto a = static_cast<std::int32_t>(k * columns + turn * (sidesPerTurn + 1) + s);
        const std::int32_t b = a + 1, c = a + columns, d = c + 1;
        AddFaceFacing(tube, a, b, c, axis - tube.Positions[a]);
        AddFaceFacing(tube, b, d, c, axis - tube.Positions[b]);
      }
  }
  return tube;
}

// A half sphere standing on the mouth, a little wider than it, with its pole
// on the shaft's axis. Every ray that leaves the mouth meets it, and it
// covers little more of the view than the mouth itself: the painter draws
// all of it under the walls, so a small sky costs little.
ObjectBuilder MakeTunnelSky(const TubeRing& mouth) {
  SphereShape shape;
  shape.Radius = mouth.Radius * 1.25;
  shape.Rings = 12;
  shape.Segments = 24;
  shape.LastRing = 6;  // down to the equator, which lies in the mouth's plane
  shape.Inward = true;
  shape.TexelsAround = 256;
  shape.TexelsDown = 372;  // the equator at V 186, the sky picture's horizon
  ObjectBuilder sky = MakeSphere(shape);
  // The sphere's pole is at -Y: turn it onto the shaft's axis (a rotation,
  // so the faces keep their inward side).
  for (Point3& p : sky.Positions) p = mouth.Centre + mouth.Side * p.X - mouth.Along * p.Y + mouth.Up * p.Z;
  return sky;
}

namespace {

// The ball and the flyer are drawn unlit, so their light is baked into the
// texture coordinates: V runs from 128 x ambient where a vertex turns away
// from BakedLight to 128 where it faces it, and the metal texture's rows
// brighten from 0 to 128 (and darken again to 256, so it tiles).
const Point3 BakedLight = Normalised({-0.45, -0.8, -0.4});

void BakeLight(ObjectBuilder& object, double ambient) {
  std::vector<Point3> normals(object.Positions.size());
  for (const engine::Face& f : object.Faces) {
    const Point3 n = FaceNormal(object, f);
    for (const std::uint16_t v : {f.A, f.B, f.C}) normals[v] = normals[v] + n;
  }
  for (std::size_t i = 0; i < normals.size(); ++i)
    object.TexCoords[i].V = 128 * (ambient + (1 - ambient) * 0.5 * (1 + Dot(Normalised(normals[i]), BakedLight)));
}

}  // namespace

ObjectBuilder MakeTunnelBall() {
  SphereShape shape;
  shape.Radius = 150;
  shape.Rings = 8;
  shape.Segments = 12;
  shape.TexelsAround = 256;
  shape.TexelsDown = 256;
  // Alternate rows stand out a little: a faceted, studded ball.
  shape.RadiusAt = [](Point3 d) {
    const double stud = std::abs(std::sin(d.X * 9) * std::sin(d.Y * 9) * std::sin(d.Z * 9));
    return 140 + 16 * stud;
  };
  ObjectBuilder ball = MakeSphere(shape);
  BakeLight(ball, 0.55);  // the ball carries the light: bright all over
  return ball;
}

namespace {

// A ring of round cross-section in the plane spanned by a and b (unit vectors).
ObjectBuilder MakeTorus(double radius, double thickness, Point3 a, Point3 b, std::int32_t steps, std::int32_t sides) {
  ObjectBuilder torus;
  const Point3 normal = Cross(a, b);
  for (std::int32_t i = 0; i <= steps; ++i) {
    const double theta = 2 * std::numbers::pi * i / steps;
    const Point3 radial = a * std::cos(theta) + b * std::sin(theta);
    for (std::int32_t j = 0; j <= sides; ++j) {
      const double phi = 2 * std::numbers::pi * j / sides;
      const Point3 p = radial * (radius + thickness * std::cos(phi)) + normal * (thickness * std::sin(phi));
      AddVertex(torus, p, {255.0 * i / steps, 255.0 * j / sides});
    }
  }
  const std::int32_t columns = sides + 1;
  for (std::int32_t i = 0; i < steps; ++i) {
    const double theta = 2 * std::numbers::pi * (i + 0.5) / steps;
    const Point3 core = (a * std::cos(theta) + b * std::sin(theta)) * radius;
    for (std::int32_t j = 0; j < sides; ++j) {
      const std::int32_t p = i * columns + j, q = p + 1, r = p + columns, s = r + 1;
      AddFaceFacing(torus, p, q, r, torus.Positions[p] - core);
      AddFaceFacing(torus, q, s, r, torus.Positions[q] - core);
    }
  }
  return torus;
}

ObjectBuilder MakeBlob(double radius, std::int32_t rings, std::int32_t segments) {
  SphereShape shape;
  shape.Radius = radius;
  shape.Rings = rings;
  shape.Segments = segments;
  return MakeSphere(shape);
}

}  // namespace

namespace {

// The atom's parts as simple solids, for measuring how close the camera
// comes to them: a sphere round the nucleus and its knobs, the three orbits
// (rings of round cross-section) and the electrons.
struct AtomParts {
  struct Orbit {
    Point3 A, B;  // unit vectors spanning its plane
  };
  Orbit Orbits[3];
  Point3 Electrons[3];
};

constexpr double NucleusRadius = 80, KnobRadius = 48, KnobDistance = 62;
constexpr double NucleusReach = KnobDistance + KnobRadius;
constexpr double OrbitRadius = 270, OrbitThickness = 14, ElectronRadius = 34;

AtomParts MakeAtomParts() {
  AtomParts parts;
  // Three orbits, 60 degrees apart, each with its electron.
  for (std::int32_t i = 0; i < 3; ++i) {
    const double tilt = std::numbers::pi * i / 3;
    const Point3 a{std::cos(tilt), 0, std::sin(tilt)};
    const Point3 b = Normalised(Cross(a, {0, 1, 0}) * 0.5 + Point3{0, 1, 0});
    const Point3 c = Normalised(Cross(b, a) * -1.0);
    const Point3 bb = Normalised(Cross(c, a));
    parts.Orbits[i] = {a, bb};
    parts.Electrons[i] = (a * std::cos(1.3 + 2.1 * i) + bb * std::sin(1.3 + 2.1 * i)) * OrbitRadius;
  }
  return parts;
}

// How far p lies outside the atom's solids when they sit around centre.
double AtomClearance(const AtomParts& parts, Point3 centre, Point3 p) {
  const Point3 d = p - centre;
  double clearance = Length(d) - NucleusReach;
  for (std::int32_t i = 0; i < 3; ++i) {
    const AtomParts::Orbit& o = parts.Orbits[i];
    const double a = Dot(d, o.A), b = Dot(d, o.B);
    const Point3 normal = Normalised(Cross(o.A, o.B));
    const double inPlane = std::sqrt(a * a + b * b) - OrbitRadius, across = Dot(d, normal);
    clearance = std::min(clearance, std::sqrt(inPlane * inPlane + across * across) - OrbitThickness);
    clearance = std::min(clearance, Length(d - parts.Electrons[i]) - ElectronRadius);
  }
  return clearance;
}

// The atom's centre in its own object space: the point the track runs
// through is the object's origin, and the camera stands on the track, so the
// nucleus is moved off the origin to where the camera's way through the atom
// keeps furthest from every part (through the orbits, past the nucleus). A
// grid search over offsets up to the orbit's radius.
Point3 AtomCentre(const AtomParts& parts) {
  const std::vector<Point3> way = CameraInFlyerFrame();
  constexpr double Step = 6, Reach = 210;
  Point3 best{};
  double bestClearance = -1e9;
  for (double x = -Reach; x <= Reach; x += Step)
    for (double y = -Reach; y <= Reach; y += Step)
      for (double z = -Reach; z <= Reach; z += Step) {
        const Point3 centre{x, y, z};
        double clearance = 1e9;
        for (const Point3& p : way) {
          clearance = std::min(clearance, AtomClearance(parts, centre, p));
          if (clearance <= bestClearance) break;
        }
        if (clearance > bestClearance) bestClearance = clearance, best = centre;
      }
  return best;
}

}  // namespace

std::vector<Point3> CameraInFlyerFrame() {
  // The show's own clock turns the flyer: run its tunnel ticks from the start
  // and undo them afterwards.
  const std::int32_t savedTicks = show::TunnelTicks, savedDecay = show::SpriteDecay;
  show::Rotation savedRotations[std::size(show::TunnelRotations)];
  std::copy(std::begin(show::TunnelRotations), std::end(show::TunnelRotations), savedRotations);
  show::TunnelTicks = 0;
  std::fill(std::begin(show::TunnelRotations), std::end(show::TunnelRotations), show::Rotation{});

  const Point3 eye = Track(show::TunnelCameraStop - 1);
  std::vector<Point3> way;
  while (show::TunnelTicks < show::TunnelFlyByEnd - 1) {
    show::TunnelTick();
    const std::int32_t t = show::TunnelTicks;
    if (t <= show::TunnelFlyByStart) continue;
    const Point3 relative = eye - Track(t - show::TunnelFlyByLag);
    if (Length(relative) > FlyerReach) break;
    // Turn the camera back by the flyer's angles (about Y only) into its frame.
    const show::Rotation& r = show::TunnelRotations[show::TunnelFlyByMesh];
    engine::Vector3 v{std::int32_t(std::lround(relative.X * 16)), std::int32_t(std::lround(relative.Y * 16)),
                      std::int32_t(std::lround(relative.Z * 16))};
    engine::RotateVector(v, 0, (4096 - r.Y) & 4095, 0);
    way.push_back(Point3{double(v.X), double(v.Y), double(v.Z)} * (1.0 / 16));
  }

  show::TunnelTicks = savedTicks;
  show::SpriteDecay = savedDecay;
  std::copy(std::begin(savedRotations), std::end(savedRotations), show::TunnelRotations);
  return way;
}

ObjectBuilder MakeAtom() {
  const AtomParts parts = MakeAtomParts();
  const Point3 centre = AtomCentre(parts);
  ObjectBuilder atom;
  // The nucleus: a cluster of seven knobs around a core.
  Append(atom, MakeBlob(NucleusRadius, 8, 12));
  const Point3 knobs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0.6, -0.6, 0.5}};
  for (const Point3& k : knobs) {
    ObjectBuilder knob = MakeBlob(KnobRadius, 6, 8);
    Translate(knob, Normalised(k) * KnobDistance);
    Append(atom, knob);
  }
  for (std::int32_t i = 0; i < 3; ++i) {
    Append(atom, MakeTorus(OrbitRadius, OrbitThickness, parts.Orbits[i].A, parts.Orbits[i].B, 28, 6));
    ObjectBuilder electron = MakeBlob(ElectronRadius, 6, 8);
    Translate(electron, parts.Electrons[i]);
    Append(atom, electron);
  }
  Translate(atom, centre);
  BakeLight(atom, 0.15);
  return atom;
}

}  // namespace forge::objects
