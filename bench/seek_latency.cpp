// Not a Google Benchmark: the seek of "--controls" timed on the real show.
// Runs the show headless once for its snapshots (timed), then seeks in six
// kinds of moves from places spread over the whole show and prints, per
// kind, the mean and worst time from the call to the new moment's frame in
// the frame buffer (what the player then presents), and the memory the
// snapshots hold. Then the music's move to a tick (a fresh module rendered up
// to the tick's sample), near the start and at the end. Run from the build's
// data folder.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "frame/frame_buffer.h"
#include "platform/cpu.h"
#include "platform/module_playback.h"
#include "shell/lifecycle.h"
#include "shell/snapshots.h"
#include "show/chain_ticks.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The thread's processor time: what a seek costs on an idle machine, apart
// from the other programs that share a busy one.
double CpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

long MaxResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct Kind {
  const char* Name;
  std::int64_t Move;  // ticks from the place; 0: to a far place (below)
  bool Far;
  bool Back;
};

}  // namespace

int main() {
  constexpr std::uint32_t End = show::ShowEndTick;
  frame::MmxAvailable = platform::MmxAvailable();
  if (std::string failure = shell::StartHeadless(nullptr); !failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  const long loadedKilobytes = MaxResidentKilobytes();
  const Clock::time_point start = Clock::now();
  if (shell::TakeSnapshots() != End) return 1;
  const double takeMs = MillisecondsSince(start);
  std::printf(
      "snapshots: %zu, %.1f MB held, taken in %.0f ms (the whole show headless); peak memory %.1f MB "
      "after loading, %.1f MB after the snapshots\n",
      shell::SnapshotCount(), static_cast<double>(shell::SnapshotBytes()) / 1048576.0, takeMs, loadedKilobytes / 1024.0,
      MaxResidentKilobytes() / 1024.0);

  const std::vector<Kind> kinds = {
      {"step forward (1 tick)", 1, false, false},
      {"step back (1 tick)", -1, false, true},
      {"forward 5 s", 300, false, false},
      {"back 5 s", -300, false, true},
      {"forward far (to a later section)", 0, true, false},
      {"back far (to an earlier section)", 0, true, true},
  };
  constexpr std::uint32_t Places = 97;  // spread over the show, not on the snapshot grid
  double worstOfAll = 0;
  // Paused after a seek, the show holds a run-up's state, from which a seek
  // forward within a snapshot's span runs on; after live play it does not,
  // and every seek starts from a snapshot.
  for (const bool playing : {false, true}) {
    std::printf("%-34s %6s %10s %10s %10s %10s %9s\n", playing ? "seek while playing" : "seek while paused", "count",
                "mean ms", "worst ms", "cpu mean", "cpu worst", "worst to");
    for (const Kind& kind : kinds) {
      double sum = 0, worst = 0, cpuSum = 0, cpuWorst = 0;
      std::uint32_t worstTick = 0, count = 0;
      for (std::uint32_t i = 0; i < Places; ++i) {
        const std::uint32_t place = 37 + i * (End - 74) / Places;
        std::uint32_t target = 0;
        if (kind.Far) {
          target = kind.Back ? place / 3 : place + (End - place) * 2 / 3;
        } else {
          target = static_cast<std::uint32_t>(std::clamp<std::int64_t>(place + kind.Move, 0, End));
        }
        shell::SeekTo(place);
        if (playing) shell::ForgetSeekPosition();
        const double cpuStart = CpuMilliseconds();
        const Clock::time_point seekStart = Clock::now();
        shell::SeekTo(target);
        const double ms = MillisecondsSince(seekStart);
        const double cpu = CpuMilliseconds() - cpuStart;
        cpuSum += cpu;
        cpuWorst = std::max(cpuWorst, cpu);
        sum += ms;
        ++count;
        if (ms > worst) {
          worst = ms;
          worstTick = target;
        }
      }
      worstOfAll = std::max(worstOfAll, worst);
      std::printf("%-34s %6u %10.2f %10.2f %10.2f %10.2f %9u\n", kind.Name, count, sum / count, worst, cpuSum / count,
                  cpuWorst, worstTick);
    }
  }
  std::printf("worst seek: %.2f ms\n", worstOfAll);

  std::ifstream file("qvane.mod", std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return 0;
  std::printf("%-34s %10s %10s\n", "music moved to tick (fresh module)", "ms", "cpu ms");
  for (const std::uint32_t tick : {std::uint32_t{0}, std::uint32_t{600}, End / 2, End}) {
    const double cpuStart = CpuMilliseconds();
    const Clock::time_point musicStart = Clock::now();
    std::ostringstream log;
    openmpt::module module(bytes, log);
    platform::ApplyPlaybackSettings(module);
    platform::DropFrames(module, 44100, std::uint64_t{tick} * 735);
    std::printf("%-34u %10.1f %10.1f\n", tick, MillisecondsSince(musicStart), CpuMilliseconds() - cpuStart);
  }
  return 0;
}
