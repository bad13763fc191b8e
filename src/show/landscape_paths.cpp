// The landscape's camera and logo paths, and the flash table that moves the
// camera and sets the light's strength.
#include "engine/state.h"
#include "show/landscape.h"

namespace show {

engine::Path CameraFlightPath;
engine::Path CameraLookPath;
engine::Path CameraFinalPath;
engine::Path LogoPaths[LogoCount];

namespace {

void AddKeys(engine::Path& path, const PathKeyValue* keys, std::int32_t count) {
  for (std::int32_t k = 0; k < count; ++k) engine::PathAddKey(path, keys[k].Time, keys[k].X, keys[k].Y, keys[k].Z);
}

template <std::int32_t N>
void BuildPath(engine::Path& path, double tension, const PathKeyValue (&keys)[N]) {
  engine::PathInit(path, tension, N);
  AddKeys(path, keys, N);
  engine::PathPrepare(path);
}

}  // namespace

void BuildCameraPaths() {
  BuildPath(CameraFlightPath, CameraTension, FlightKeys);
  engine::PathInit(CameraLookPath, CameraTension, LookKeysFromFlight + 2);
  AddKeys(CameraLookPath, FlightKeys, LookKeysFromFlight);
  AddKeys(CameraLookPath, LookTailKeys, 2);
  engine::PathPrepare(CameraLookPath);
  BuildPath(CameraFinalPath, CameraTension, FinalKeys);
}

void BuildLogoPaths() {
  for (const std::int32_t i : {0, 2, 1, 3}) BuildPath(LogoPaths[i], LogoTension, LogoKeys[i]);
}

void FlyLandscapeCamera(std::int32_t t) {
  engine::Vector3& pos = engine::CameraPos;
  engine::Vector3& target = engine::CameraTarget;
  if (t < FlightEnd) {
    engine::PathEval(CameraFlightPath, t, pos.X, pos.Y, pos.Z);
    engine::PathEval(CameraLookPath, t + LookAhead, target.X, target.Y, target.Z);
  }
  if (t > FinalStart) engine::PathEval(CameraFinalPath, t, pos.X, pos.Y, pos.Z);
}

// Flash n (0..4) lasts the 21 ticks around its middle tick 3600 + 50 n: the
// light rises to 7500 / 10 = 750 there and falls back, and the camera stands
// at the flash's place from its first tick on. Between the section's flashes
// the light is dark; after them it burns at 100 until it swells in the
// section's last ticks. 5160 - t reaches 0 only at tick 5160, past the
// section's end; that tick is left dark rather than divided by zero.
FlashStep FlashAt(std::int32_t t) {
  FlashStep step;
  for (std::int32_t n = 0; n < 5; ++n) {
    const std::int32_t middle = 3600 + 50 * n;
    if (t < middle - 10 || t > middle + 10) continue;
    step.LightRange = t <= middle ? 7500 / (middle + 10 - t) : 7500 / (t - middle + 9);
    step.MovesCamera = true;
    step.Camera = FlashCameras[n];
    return step;
  }
  if (t >= 3811 && t <= 5100) step.LightRange = 100;
  if (t >= 5101 && t < 5160) step.LightRange = 6000 / (5160 - t);
  return step;
}

}  // namespace show
