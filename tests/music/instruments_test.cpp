#include "music/instruments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace forge::music {
namespace {

const std::vector<Sample>& Instruments() {
  static const std::vector<Sample> samples = MakeInstruments();
  return samples;
}

int Step(const std::vector<std::int8_t>& d, std::size_t from, std::size_t to) {
  return std::abs(static_cast<int>(d[to]) - static_cast<int>(d[from]));
}

// When playback jumps from the loop's end back to its start, the step it
// takes must look like any step inside the loop; a loop that wraps out of
// phase clicks on every repeat.
TEST(Instruments, LoopsAreSeamless) {
  int looping = 0;
  for (const Sample& s : Instruments()) {
    if (s.LoopLength == 0) continue;
    ++looping;
    const std::size_t start = s.LoopStart;
    const std::size_t end = s.LoopStart + s.LoopLength;
    int largest = 0;
    for (std::size_t i = start; i + 1 < end; ++i) largest = std::max(largest, Step(s.Data, i, i + 1));
    EXPECT_LE(Step(s.Data, end - 1, start), largest) << s.Name;
    // With an onset before the loop, the loop's last sample must repeat
    // the sample just before the loop: the tone is periodic there.
    if (start > 0) {
      EXPECT_LE(Step(s.Data, end - 1, start - 1), 1) << s.Name;
    }
  }
  EXPECT_EQ(looping, 5);
}

// One-shots start with the silent word that players repeat after the end
// and fade out to silence, so neither end clicks.
TEST(Instruments, OneShotsStartAndEndSilent) {
  for (const Sample& s : Instruments()) {
    if (s.LoopLength != 0) continue;
    ASSERT_GE(s.Data.size(), 4u) << s.Name;
    EXPECT_EQ(s.Data[0], 0) << s.Name;
    EXPECT_EQ(s.Data[1], 0) << s.Name;
    EXPECT_LE(std::abs(s.Data.back()), 1) << s.Name;
  }
}

// Every sample uses the 8-bit range; the mix sets loudness through volumes.
TEST(Instruments, UseTheFullRange) {
  for (const Sample& s : Instruments()) {
    int peak = 0;
    for (std::int8_t v : s.Data) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GE(peak, 120) << s.Name;
    EXPECT_EQ(s.Volume, DefaultVolume(static_cast<int>(&s - Instruments().data()) + 1)) << s.Name;
  }
}

// The score writes the bass an octave below and the lead an octave above
// the chords; that holds only if each tone repeats after its cycle length.
TEST(Instruments, TonesRepeatAtTheirCycleLength) {
  const std::pair<Instrument, int> cases[] = {{Bass, BassCycle}, {Lead, LeadCycle}, {Chip, LeadCycle}};
  for (const auto& [instrument, cycle] : cases) {
    const Sample& s = Instruments()[instrument - 1];
    const std::size_t start = s.LoopStart;
    const std::size_t end = s.LoopStart + s.LoopLength;
    auto correlation = [&](std::size_t lag) {
      double sum = 0.0, energy = 0.0;
      for (std::size_t i = start; i + lag < end; ++i) {
        sum += static_cast<double>(s.Data[i]) * s.Data[i + lag];
        energy += static_cast<double>(s.Data[i]) * s.Data[i];
      }
      return sum / energy;
    };
    EXPECT_GT(correlation(static_cast<std::size_t>(cycle)), 0.9) << s.Name;
    // Half a cycle is no period: rules out a tone an octave higher.
    EXPECT_LT(correlation(static_cast<std::size_t>(cycle / 2)), 0.5) << s.Name;
  }
}

}  // namespace
}  // namespace forge::music
