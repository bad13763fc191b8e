/*
 * Measures the loaded show for a benchmark. TimeShow runs it headless and records, for each step,
 * the section and the nanoseconds of one tick plus the frame after it. TimeShowBestOf repeats that
 * in child processes and keeps each step's minimum. SummariseSteps folds the steps into
 * per-section rows and a whole-show row, and BenchTable prints them beside the cost of one view
 * memcpy from ViewMemcpySeconds.
 */
#include "shell/bench_run.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/run_copy.h"
#include "shell/clock.h"
#include "show/handlers.h"
#include "show/sequencer.h"

namespace shell {

// Ordered like the tick handlers in CurrentSection, so a section's index there is its index here.
const std::array<const char*, SectionCount> SectionNames = {
    "title", "crossfade", "landscape", "showtitle", "whitefade", "twirl", "warp", "tunnel", "water", "space",
};

namespace {

// The section is known by its tick handler: the chain installs a new pair of
// handlers in the tick that ends a section.
std::uint8_t CurrentSection() {
  constexpr std::array<show::Handler, SectionCount> ticks = {
      show::GroupTitleTick, show::LandscapeFadeTick, show::LandscapeTick, show::ShowTitleTick,
      show::WhiteFadeTick,  show::TwirlTick,         show::WarpTick,      show::TunnelTick,
      show::WaterTick,      show::SpaceTick,
  };
  const auto found = std::find(ticks.begin(), ticks.end(), show::TickHandler);
  // A tick handler outside the list books the step to section 0, the title.
  return static_cast<std::uint8_t>(found == ticks.end() ? 0 : found - ticks.begin());
}

std::uint32_t NanosecondsSince(std::chrono::steady_clock::time_point start) {
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const auto count = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
  // Clamped to fit 32 bits: a step longer than about 4.29 seconds records UINT32_MAX, and a
  // negative count records 0.
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(count, 0, UINT32_MAX));
}

// One run in a process of its own, so that every run starts from the same
// loaded show; the copy sends its step times back as bytes.
std::string TimeShowInCopy(std::uint32_t endTick, std::vector<StepTime>& steps) {
  std::vector<std::uint8_t> bytes;
  // The child's result is the raw bytes of its StepTime array, which the parent copies back
  // unchanged.
  const auto run = [endTick] {
    const std::vector<StepTime> times = TimeShow(endTick);
    const auto* first = reinterpret_cast<const std::uint8_t*>(times.data());
    return std::vector<std::uint8_t>(first, first + times.size() * sizeof(StepTime));
  };
  if (std::string failure = platform::RunInCopy(run, bytes); !failure.empty()) return failure;
  // The steps are set to endTick + 1 zeroed entries before the size check, so a child that sent
  // the wrong number of bytes leaves them zero-filled.
  steps.assign(endTick + 1, StepTime{});
  if (bytes.size() != steps.size() * sizeof(StepTime)) return "a run of the show failed";
  std::memcpy(steps.data(), bytes.data(), bytes.size());
  return {};
}

}  // namespace

std::vector<StepTime> TimeShow(std::uint32_t endTick) {
  std::vector<StepTime> steps;
  steps.reserve(endTick + 1);
  auto start = std::chrono::steady_clock::now();
  // Step 0 is the first frame alone, with no tick before it.
  RunFrame();
  steps.push_back({CurrentSection(), NanosecondsSince(start)});
  for (std::uint32_t tick = 0; tick < endTick; ++tick) {
    start = std::chrono::steady_clock::now();
    RunTicks(1);
    RunFrame();
    steps.push_back({CurrentSection(), NanosecondsSince(start)});
  }
  return steps;
}

std::string TimeShowBestOf(std::int32_t repeat, std::uint32_t endTick, std::vector<StepTime>& best) {
  best.clear();
  for (std::int32_t run = 0; run < repeat; ++run) {
    std::vector<StepTime> steps;
    if (std::string failure = TimeShowInCopy(endTick, steps); !failure.empty()) return failure;
    // The first run is kept whole and later runs only lower its times; each run has endTick + 1
    // steps because TimeShowInCopy checked its size.
    if (best.empty()) {
      best = std::move(steps);
      continue;
    }
    for (std::size_t i = 0; i < best.size(); ++i) best[i].Nanoseconds = std::min(best[i].Nanoseconds, steps[i].Nanoseconds);
  }
  return {};
}

double ViewMemcpySeconds(std::int32_t batches, std::int32_t copiesPerBatch) {
  // 640 x 360 pixels of two bytes each, 460800 bytes.
  constexpr std::size_t ViewBytes = 640 * 360 * 2;
  std::vector<std::uint8_t> from(ViewBytes, 1);
  std::vector<std::uint8_t> to(ViewBytes);
  // One second caps the result: if every batch takes longer than that per copy, the result is 1.0.
  double best = 1.0;
  for (std::int32_t batch = 0; batch < batches; ++batch) {
    const auto start = std::chrono::steady_clock::now();
    for (std::int32_t i = 0; i < copiesPerBatch; ++i) {
      // Before each copy, one byte of the source changes, stepping through the buffer, so
      // consecutive copies differ.
      const auto at = static_cast<std::size_t>(batch * copiesPerBatch + i) % ViewBytes;
      from[at] = static_cast<std::uint8_t>(i);
      std::memcpy(to.data(), from.data(), ViewBytes);
      // Reading the copy keeps the compiler from dropping it.
      volatile std::uint8_t sink = to[at];
      (void)sink;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // This is the time per copy: a batch of 4 copies that takes 2 ms gives 0.5 ms.
    best = std::min(best, seconds / copiesPerBatch);
  }
  return best;
}

std::vector<SectionTimes> SummariseSteps(const std::vector<StepTime>& steps) {
  std::array<SectionTimes, SectionCount> sections{};
  SectionTimes whole{"whole show"};
  std::array<double, SectionCount> sums{};
  double wholeSum = 0;
  // Step i draws the frame that "--shot" calls tick i.
  for (std::uint32_t i = 0; i < steps.size(); ++i) {
    const StepTime& step = steps[i];
    const double microseconds = step.Nanoseconds / 1000.0;
    // Each step counts in its own section's row and in the whole-show row; only a strictly larger
    // time moves the worst tick, so a tie keeps the earlier one.
    for (SectionTimes* row : {&sections[step.Section], &whole}) {
      row->Frames += 1;
      if (microseconds > row->WorstMicroseconds) {
        row->WorstMicroseconds = microseconds;
        row->WorstTick = i;
      }
    }
    sums[step.Section] += microseconds;
    wholeSum += microseconds;
  }
  std::vector<SectionTimes> rows;
  for (std::size_t i = 0; i < SectionCount; ++i) {
    // A section that drew no frame gets no row; the whole-show row is always pushed last, all zero
    // when there were no steps.
    if (sections[i].Frames == 0) continue;
    sections[i].Name = SectionNames[i];
    sections[i].MeanMicroseconds = sums[i] / sections[i].Frames;
    rows.push_back(sections[i]);
  }
  if (whole.Frames > 0) whole.MeanMicroseconds = wholeSum / whole.Frames;
  rows.push_back(whole);
  return rows;
}

std::string BenchTable(const std::vector<SectionTimes>& rows, double memcpySeconds, std::int32_t repeat) {
  const double memcpyMicroseconds = memcpySeconds * 1e6;
  std::string table;
  char line[160];
  std::snprintf(line, sizeof line, "%-11s %7s %10s %10s %8s %9s %10s %10s\n", "section", "frames", "mean us",
                "worst us", "at tick", "fps", "mean x", "worst x");
  table += line;
  for (const SectionTimes& row : rows) {
    // A mean of 16667 us gives 60 fps; a zero mean prints 0.
    const double fps = row.MeanMicroseconds > 0 ? 1e6 / row.MeanMicroseconds : 0;
    std::snprintf(line, sizeof line, "%-11s %7u %10.1f %10.1f %8u %9.0f %10.1f %10.1f\n", row.Name, row.Frames,
                  row.MeanMicroseconds, row.WorstMicroseconds, row.WorstTick, fps,
                  row.MeanMicroseconds / memcpyMicroseconds, row.WorstMicroseconds / memcpyMicroseconds);
    table += line;
  }
  std::snprintf(line, sizeof line,
                "times: one tick and the frame after it%s; x: multiples of a memcpy of one 640 x 360 view "
                "(%.2f us)\n",
                repeat > 1 ? ", each the best of the runs" : "", memcpyMicroseconds);
  table += line;
  return table;
}

}  // namespace shell
