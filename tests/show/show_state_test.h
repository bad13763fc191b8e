#pragma once
// The fixture of every show test: each starts from the state a fresh program
// has, whatever tests ran before it in the same process (and in whatever
// order): the show's counters, generator, handlers and morphing tree, empty
// meshes, no cached tree glows, the clock and the engine as at start-up, and
// the frame between two frames.
#include <gtest/gtest.h>

#include "engine/state.h"
#include "engine/transform.h"
#include "frame/frame_buffer.h"
#include "shell/clock.h"
#include "show/intro.h"
#include "show/meshes.h"
#include "show/state.h"
#include "show/tree.h"

namespace show_test {

class ShowStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    show::ResetShowState();
    for (engine::Mesh& mesh : show::LandscapeMeshes) mesh = engine::Mesh{};
    for (engine::Mesh& mesh : show::TunnelMeshes) mesh = engine::Mesh{};
    for (engine::Mesh& mesh : show::SpaceMeshes) mesh = engine::Mesh{};
    // The tree's resampled glows are kept for the sprite they came from,
    // known by its address: resampling a sprite no test allocates forgets
    // those of a freed one whose address a new test's sprite may reuse.
    static Rgb565 placeholder = 0;
    show::GlowSprite = {1, 1, &placeholder};
    show::PrepareTreeGlows();
    show::GlowSprite = {};
    shell::ResetClock();
    shell::SetMillisecondSource(nullptr);
    shell::TickRate = 0;
    shell::ClockAccount = {};
    engine::InitEngine();
    engine::CameraMode = false;
    engine::CameraPos = {};
    engine::CameraTarget = {};
    engine::LightEnabled = false;
    engine::LightPos = {};
    engine::PolyCount = 0;
    engine::PolyDropped = 0;
    frame::InitFrameBuffer();
    frame::LetterboxMode = false;
  }
};

}  // namespace show_test
