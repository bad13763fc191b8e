#pragma once
// The water section: greeting letters that drop onto a rippling surface,
// bounce and slide across it, each mirrored below the surface; four animated
// panels scroll down the still picture on the left; at the end a closing
// object sinks to the surface and sets off a pattern of splashes. The engine
// runs in direct mode here: the viewer looks straight down along +Z.
#include <cstdint>

#include "effects/sprites.h"
#include "engine/mesh.h"
#include "show/state.h"

namespace show {

constexpr std::int32_t LetterMeshCount = 26;  // "a" to "z"
constexpr std::int32_t WaterSceneSlots = 10;  // the most letters in a word
constexpr std::int32_t GreetingWords = 4;
constexpr std::int32_t GreetingEntryBytes = 11;  // a length byte and 10 characters

// Greeting words 0..3, then the closing stage.
constexpr std::int32_t ClosingStage = 4;

// The letter's angles while it stands at its fixed turn: face-up towards the viewer.
constexpr std::int32_t LetterTurn = 1024;

// Timers run 0..BounceLast; BounceTable height SurfaceHeight means "on the surface".
constexpr std::int32_t BounceLast = 450;
constexpr std::int32_t SurfaceHeight = 1000;
// Depth of the water surface for a letter on it, and the plane its mirror
// images are reflected about (a letter at depth Z has its image at 1486 - Z).
constexpr std::int32_t SurfaceDepth = 733;
constexpr std::int32_t MirrorDepthSum = 1486;
constexpr std::int32_t SplashHeight = -1000;

constexpr std::int32_t PanelCount = 4;
constexpr std::int32_t PanelWidth = 160;
constexpr std::int32_t PanelHeight = 90;
constexpr std::int32_t PanelPixels = PanelWidth * PanelHeight;
constexpr std::int32_t FramesPerPanel = 4;

extern engine::Mesh LetterMeshes[LetterMeshCount];
extern engine::Mesh ClosingMesh;
extern engine::Mesh WaterScene[WaterSceneSlots];
extern engine::Vector3 WaterPositions[WaterSceneSlots];
extern Rotation WaterRotations[WaterSceneSlots];
extern std::int32_t LetterTimers[WaterSceneSlots];
extern std::int32_t GreetingIndex;
extern std::int32_t LetterCount;

extern const std::uint8_t GreetingTable[GreetingWords][GreetingEntryBytes];
extern std::int32_t BounceTable[BounceLast + 1];

extern std::uint8_t* AnimFrames[PanelCount * FramesPerPanel];  // 4s + k: frame k of sequence s
extern effects::Sprite Panels[PanelCount];
extern std::int32_t PanelY[PanelCount];
extern std::int32_t PanelFrameA[PanelCount];
extern std::int32_t PanelFrameB[PanelCount];
extern std::int32_t PanelFade[PanelCount];

extern effects::Sprite LeftPanelSprite;
extern effects::Sprite TopEdgeSprite;
extern effects::Sprite BottomEdgeSprite;

// Sets up word g of GreetingTable in WaterScene: the letters stand 50 apart,
// centred on 0, out of sight; the last letter starts first.
void StartGreeting(std::int32_t g);

// Fills BounceTable: a letter's height above the surface by its timer.
void BuildBounceTable();

}  // namespace show
