#pragma once
// The landscape flight: its fixed camera paths and places, the flash table,
// and the section's loaded state. The camera steps are free functions on the
// engine's camera so that the forge can fly the same camera tick by tick when
// it shapes and checks the world.
#include <cstdint>

#include "effects/sprites.h"
#include "engine/mesh.h"
#include "engine/paths.h"
#include "engine/texture.h"

namespace show {

// Meshes of the scene (show/meshes.h holds the array).
constexpr std::int32_t TerrainTiles = 64;            // meshes 0..63
constexpr std::int32_t FirstStoneMesh = 64;          // 64..71
constexpr std::int32_t FirstMystMesh = 72;           // 72..76
constexpr std::int32_t SkyMesh = 77;
constexpr std::int32_t FirstTrembleMesh = 79;        // 79..82
constexpr std::int32_t TrembleMeshCount = 4;
constexpr std::int32_t LandscapeObjectCount = 83;    // objects of "fly\land.v3d"
constexpr std::int32_t FirstAngle = 1024;            // every object's turn about X

constexpr engine::Vector3 KnotPosition{22146, -2806, 24138};
constexpr std::int32_t LightDistance = 1500;          // the light circles the knot at this distance

// The four large glows above the knot (sprites 0..3 of the cloud), each of
// size 1700; sprites 4..49 are the sparks.
constexpr engine::Vector3 HaloPositions[4] = {
    {20846, -4957, 24111}, {23454, -4957, 24111}, {22174, -4957, 22842}, {22174, -4957, 25441}};
constexpr std::int32_t HaloSize = 1700;
constexpr std::int32_t FirstSpark = 4;
constexpr std::int32_t SparkCloudSize = 50;

// Ticks of the camera's story.
constexpr std::int32_t FlightEnd = 3550;   // the flight and look paths drive the camera below it
constexpr std::int32_t FinalStart = 3850;  // the final path drives it above it
constexpr std::int32_t LookAhead = 50;     // the camera looks where the flight will be this much later

struct PathKeyValue {
  std::int32_t Time;
  std::int32_t X, Y, Z;
};

constexpr double CameraTension = 0.5;
constexpr double LogoTension = 0.15;

constexpr PathKeyValue FlightKeys[27] = {
    {0, 2490, -780, 4360},       {150, 2620, -2040, 5820},    {300, 4680, -2320, 8200},
    {450, 8520, -1760, 10300},   {600, 10130, -2690, 14680},  {750, 12200, -4010, 19570},
    {900, 12310, -3700, 24020},  {1050, 14070, -3360, 29720}, {1200, 16770, -2740, 33210},
    {1350, 21300, -3760, 33720}, {1500, 26020, -3480, 32920}, {1650, 30500, -3120, 30900},
    {1800, 32030, -3020, 27100}, {1950, 31190, -2390, 20320}, {2100, 27520, -3350, 15640},
    {2250, 21990, -3180, 13590}, {2400, 16630, -3740, 15660}, {2550, 16200, -3650, 17440},
    {2700, 18140, -2700, 19320}, {2800, 15760, -2700, 24230}, {2900, 18730, -2700, 28300},
    {3000, 26530, -2700, 28290}, {3100, 28810, -2700, 24180}, {3200, 25730, -2700, 20080},
    {3300, 22210, -2700, 17590}, {3400, 18200, -2700, 20050}, {3550, 15000, -3750, 22880}};

// The look path follows the flight's first 17 keys (times 0..2400), then
// turns to the knot.
constexpr std::int32_t LookKeysFromFlight = 17;
constexpr PathKeyValue LookTailKeys[2] = {{2700, KnotPosition.X, KnotPosition.Y, KnotPosition.Z},
                                          {3600, KnotPosition.X, KnotPosition.Y, KnotPosition.Z}};

constexpr PathKeyValue FinalKeys[8] = {
    {3850, 16641, -10000, 29326}, {4100, 18730, -9000, 28300}, {4300, 26530, -8000, 28290},
    {4500, 28810, -7000, 24180},  {4700, 25730, -6500, 20080}, {4800, 22210, -6000, 17590},
    {5000, 18200, -5500, 20050},  {5200, KnotPosition.X, KnotPosition.Y, KnotPosition.Z}};

// Logo path i covers ticks 500 i .. 500 i + 500; z is always 0.
constexpr std::int32_t LogoTicks = 500;
constexpr std::int32_t LogoCount = 4;
constexpr PathKeyValue LogoKeys[LogoCount][4] = {
    {{0, -300, 300, 0}, {100, 100, 300, 0}, {400, 100, 300, 0}, {500, -300, 300, 0}},
    {{500, 940, 60, 0}, {600, 540, 60, 0}, {900, 540, 60, 0}, {1000, 940, 60, 0}},
    {{1000, -300, 300, 0}, {1100, 100, 300, 0}, {1400, 100, 300, 0}, {1500, -300, 300, 0}},
    {{1500, 940, 60, 0}, {1600, 540, 60, 0}, {1900, 540, 60, 0}, {2000, 940, 60, 0}}};

extern engine::Path CameraFlightPath;
extern engine::Path CameraLookPath;
extern engine::Path CameraFinalPath;
extern engine::Path LogoPaths[LogoCount];

// Builds and prepares the flight, look and final paths.
void BuildCameraPaths();
// Builds and prepares the four logo paths, in the order 0, 2, 1, 3.
void BuildLogoPaths();

// The camera's path step at tick t: the flight path and the look path 50
// ticks ahead below FlightEnd, the final path above FinalStart; in between
// CameraPos and CameraTarget keep what they had.
void FlyLandscapeCamera(std::int32_t t);

// One row of the flash table: the light's strength at tick t and, during a
// flash, where the camera jumps to look at the object it reveals.
struct FlashStep {
  std::int32_t LightRange = 0;
  bool MovesCamera = false;
  engine::Vector3 Camera;
};
FlashStep FlashAt(std::int32_t t);

// The five places the flashes move the camera to, in flash order.
constexpr engine::Vector3 FlashCameras[5] = {{28207, -6000, 29621},
                                             {14436, -3500, 20861},
                                             {26225, -500, 20488},
                                             {22364, -3500, 31499},
                                             {16641, -10000, 29326}};
// Mesh revealed by each flash, and the last tick it is still hidden.
constexpr std::int32_t FlashReveals[5] = {79, 80, 82, 81, 78};
constexpr std::int32_t HiddenUntil[5] = {3600, 3650, 3700, 3750, 3800};

// The section's loaded state.
extern engine::Texture LandscapeTextures[5];  // land, stone, sky, myst, knot
extern engine::Mesh TrembleBackup[TrembleMeshCount];
extern std::uint8_t* LogoImages[LogoCount];   // 200 x 100 grey levels each
extern effects::Sprite LogoSprite;            // 200 x 99, rebuilt every frame

}  // namespace show
