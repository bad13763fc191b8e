#pragma once
// The measurements behind "--bench": the loaded show run headless, one tick
// and then one frame per step (as "--shot" runs it), each step timed and
// booked to the section whose handlers drew its frame; the best of several
// runs; and the table printed at the end.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace shell {

constexpr std::size_t SectionCount = 10;
extern const std::array<const char*, SectionCount> SectionNames;

struct StepTime {
  std::uint8_t Section;     // index into SectionNames
  std::uint32_t Nanoseconds;  // the tick before the frame and the frame
};

// Runs the first frame and then ticks 0..endTick-1, each followed by its
// frame: endTick + 1 steps of the show that LoadShow, PrepareShow and
// EnableShow made ready.
std::vector<StepTime> TimeShow(std::uint32_t endTick);

// Runs TimeShow in `repeat` child processes, one after another, each starting
// from the loaded show, and keeps each step's fastest time. Returns an empty
// text or the failure.
std::string TimeShowBestOf(std::int32_t repeat, std::uint32_t endTick, std::vector<StepTime>& best);

// Seconds of one copy of a 640 x 360 view: the fastest of `batches` timings of
// `copiesPerBatch` copies each. Single copies where the clock resolves a copy;
// batches where its steps are about a copy long (a browser's 5 us).
double ViewMemcpySeconds(std::int32_t batches = 2000, std::int32_t copiesPerBatch = 1);

struct SectionTimes {
  const char* Name;
  std::uint32_t Frames = 0;
  double MeanMicroseconds = 0;
  double WorstMicroseconds = 0;
  std::uint32_t WorstTick = 0;  // "--shot" numbering: the worst frame is the one after this tick
};

// One row per section that drew a frame, in the show's order, then the whole show.
std::vector<SectionTimes> SummariseSteps(const std::vector<StepTime>& steps);

// The table: frames, mean and worst time in microseconds, the tick of the
// worst, frames per second and both times as multiples of the memcpy.
std::string BenchTable(const std::vector<SectionTimes>& rows, double memcpySeconds, std::int32_t repeat);

}  // namespace shell
