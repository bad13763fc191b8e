#pragma once
// The steps of the program's start that the window show and the headless
// driver share: the subsystems' start-up and the loading phase.
#include <string>

#include "frame/frame_buffer.h"
#include "shell/data_folder.h"

namespace shell {

// Clock reset, then the 3D engine's tables, the asset store and the 2D tables.
void StartSubsystems();

// Registers the show's archive (from the data folder; by default the current
// directory), runs the section loaders in the order intro,
// landscape, twirl, tunnel, water, space, closes the archive and pre-renders
// the landscape. Returns an empty text, or the start-up failure that names the
// missing or damaged asset.
std::string LoadShow(const DataFolder& data = {});

// The same loading phase one step at a time, for a caller that must draw
// between steps (the page has one thread, and the loading picture reaches it
// only between calls): step 0 registers the archive, steps 1 to 6 run one
// section loader each, the last step closes the archive, checks the assets
// and pre-renders the landscape. Returns an empty text, or the failure that
// ends the loading.
constexpr int LoadingSteps = 8;
std::string LoadShowStep(int step, const DataFolder& data = {});

// Reads the archive's directory and closes it again, before anything that
// could fail for another reason (the sound's module beside it): an archive
// that is there but damaged is the failure to name. Returns an empty text, or
// the failure naming the archive by its path and the cause; empty also when
// no folder holds an archive.
std::string CheckShowArchive(const DataFolder& data);

// Installs the first section; the caller then starts its clock and calls
// EnableShow.
void PrepareShow();
// Ticks, then frames.
void EnableShow();

// The start-up of the headless modes (no window, no sound, no clock thread),
// frames going to sink: the frame buffer, the subsystems, the loading phase,
// the first section, ticks and frames enabled. The caller sets MmxAvailable
// first. Returns an empty text or the start-up failure.
std::string StartHeadless(frame::BlitSink sink, const DataFolder& data = {});

}  // namespace shell
