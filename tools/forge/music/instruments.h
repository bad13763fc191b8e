#pragma once

#include <vector>

#include "music/module.h"

// The module's instruments, synthesized. Slot numbers are the sample numbers
// the patterns use.
namespace forge::music {

enum Instrument : int {
  Kick = 1,
  Snare,
  ClosedHat,
  OpenHat,
  Bass,
  Lead,
  PadMinor,
  PadMajor,
  Chip,
  Bell,
  Impact,
  Riser,
};

// Drums are rendered for one playback note: the kick and snare for C-3, the
// bright noises for B-3, whose higher rate keeps their top end.
constexpr int DrumNote = NoteC3;
constexpr int BrightNote = NoteCount;

// Melodic instruments: how many samples one period of the written note
// spans. The bass uses twice the span of the others and so sounds an octave
// below what is written; the lead uses half and sounds an octave above.
constexpr int BassCycle = 128;
constexpr int PadCycle = 64;
constexpr int LeadCycle = 32;

// Volume each sample plays at when a note does not set one (slot order,
// slot 1 first). The patterns set a volume only where it differs.
constexpr int DefaultVolumes[] = {64, 64, 40, 36, 58, 44, 40, 40, 32, 48, 64, 48};
constexpr int DefaultVolume(int instrument) { return DefaultVolumes[instrument - 1]; }

// All instruments in slot order (slot 1 first).
std::vector<Sample> MakeInstruments();

}  // namespace forge::music
