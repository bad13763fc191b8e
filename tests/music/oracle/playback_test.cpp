// The forged module as libopenmpt, the player behind the show's sound,
// reads and plays it.

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "music/composition.h"
#include "music/instruments.h"
#include "music/module.h"

namespace forge::music {
namespace {

struct Player {
  std::vector<std::uint8_t> Bytes;
  std::vector<std::string> Log;
  openmpt_module* Module = nullptr;

  explicit Player(std::vector<std::uint8_t> bytes) : Bytes(std::move(bytes)) {
    int error = 0;
    Module = openmpt_module_create_from_memory2(
        Bytes.data(), Bytes.size(),
        [](const char* message, void* user) { static_cast<Player*>(user)->Log.emplace_back(message); }, this,
        nullptr, nullptr, &error, nullptr, nullptr);
  }
  ~Player() { openmpt_module_destroy(Module); }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  std::vector<float> Render(double seconds) {
    const std::size_t frames = static_cast<std::size_t>(seconds * Rate);
    std::vector<float> left(frames), right(frames);
    std::size_t done = 0;
    while (done < frames) {
      const std::size_t got = openmpt_module_read_float_stereo(Module, Rate, frames - done, &left[done], &right[done]);
      if (got == 0) break;
      done += got;
    }
    left.resize(done);
    return left;
  }

  static constexpr int Rate = 44100;
};

TEST(Playback, LibopenmptReadsTheModuleWithoutComplaint) {
  Player player(ForgeModule());
  ASSERT_NE(player.Module, nullptr);
  for (const std::string& line : player.Log) {
    EXPECT_EQ(line.find("arning"), std::string::npos) << line;
  }
  EXPECT_EQ(openmpt_module_get_num_channels(player.Module), ChannelCount);
  EXPECT_GE(openmpt_module_get_duration_seconds(player.Module), 5 * 60 + 25.0);
}

// The show's clock: 60 ticks per second. The sections' first ticks, summed
// from their lengths, and where the part written for each must begin.
constexpr double TicksPerSecond = 60.0;
constexpr std::pair<const char*, int> Sections[] = {
    {"intro", 0},            // makers' title; the crossfade at 550 is inside
    {"landscape", 635},      // 550 + 85
    {"show title", 5780},    // + 5145 landscape; the fade to white is inside
    {"twirl", 5994},         // + 150 + 64
    {"grid warp", 7284},     // + 1290
    {"tunnel", 9934},        // + 2650
    {"water", 12634},        // + 2700
    {"space", 16234},        // + 3600
    {"ending", 19304},       // + 3070: the show's last tick, its frozen frame
};

// The whole first pass as libopenmpt plays it, in steps of a millisecond:
// both channels, and the order position playing at the end of each step.
struct Pass {
  static constexpr std::size_t Step = 44;  // frames, 1 ms at 44.1 kHz
  std::vector<float> Left, Right;
  std::vector<std::int32_t> Orders;  // one per step
};

Pass RenderPass(int stereoSeparation) {
  Player player(ForgeModule());
  Pass pass;
  if (player.Module == nullptr) return pass;
  openmpt_module_set_render_param(player.Module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, stereoSeparation);
  const std::size_t frames = static_cast<std::size_t>(openmpt_module_get_duration_seconds(player.Module) * Player::Rate);
  pass.Left.resize(frames + Pass::Step);
  pass.Right.resize(frames + Pass::Step);
  std::size_t done = 0;
  while (done + Pass::Step <= pass.Left.size()) {
    const std::size_t got = openmpt_module_read_float_stereo(player.Module, Player::Rate, Pass::Step, &pass.Left[done], &pass.Right[done]);
    if (got == 0) break;
    done += got;
    pass.Orders.push_back(openmpt_module_get_current_order(player.Module));
  }
  pass.Left.resize(done);
  pass.Right.resize(done);
  return pass;
}

const Pass& Played() {
  static const Pass pass = RenderPass(100);
  return pass;
}

// Each part starts with its section: the time at which the player reaches
// the part's first pattern, measured while it renders, within 20 ms of the
// section's first tick at 60 ticks per second.
TEST(Playback, PartsStartWithTheShowsSections) {
  std::vector<PartPlan> plan;
  ComposeModule(&plan);
  const Pass& pass = Played();
  ASSERT_FALSE(pass.Orders.empty());
  ASSERT_EQ(plan.size(), std::size(Sections));
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const auto& [name, tick] = Sections[i];
    EXPECT_EQ(plan[i].Name, name);
    std::size_t step = 0;
    while (step < pass.Orders.size() && pass.Orders[step] < plan[i].Order) ++step;
    ASSERT_LT(step, pass.Orders.size()) << name << " never plays";
    // The order changed within this step: its start lies in the step.
    const double played = static_cast<double>(step * Pass::Step) / Player::Rate;
    const double section = tick / TicksPerSecond;
    EXPECT_NEAR(played, section, 0.020) << name;
    EXPECT_NEAR(played, plan[i].Start, 0.002) << name << ": our own timing model disagrees with the player";
    std::printf("%-10s order %2d  starts %8.3f s  (section %8.3f s)  lasts %7.3f s\n", name, plan[i].Order, played,
                section, plan[i].Seconds);
  }
}

// The hits land on the show's big moments, measured on the sound: the
// landscape's five flashes (their brightest ticks 3600, 3650, ... 3800 of
// the landscape), the show title coming out of white, the cut to the water
// and the asteroid striking the moon (tick 2550 of the space section). Each hit opens with a crash, a burst of noise: the hit is
// the step (1 ms) at which the energy of the sound's first difference (its
// treble) over the next 5 steps rises most over the 40 before, looked for
// within 0.3 s of the moment. It must lie within one tick of the moment.
TEST(Playback, HitsLandOnTheirTicks) {
  const Pass& pass = Played();
  constexpr std::size_t Step = Pass::Step;
  const std::size_t steps = pass.Left.size() / Step;
  ASSERT_GT(steps, 0u);
  std::vector<double> treble(steps);
  for (std::size_t k = 0; k < steps; ++k) {
    double e = 0.0;
    for (std::size_t i = std::max<std::size_t>(k * Step, 1); i < (k + 1) * Step; ++i) {
      const double l = pass.Left[i] - pass.Left[i - 1];
      const double r = pass.Right[i] - pass.Right[i - 1];
      e += l * l + r * r;
    }
    treble[k] = e;
  }
  auto mean = [&](std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t k = from; k < to; ++k) sum += treble[k];
    return sum / static_cast<double>(to - from);
  };
  const int moments[] = {635 + 3600, 635 + 3650, 635 + 3700, 635 + 3750, 635 + 3800, 5780, 12634, 16234 + 2550};
  for (const int tick : moments) {
    const double at = tick / TicksPerSecond;
    const auto centre = static_cast<std::size_t>(at * Player::Rate / Step);
    ASSERT_LT(centre + 305, steps);
    std::size_t best = 0;
    double bestRise = 0.0;
    for (std::size_t k = centre - 300; k < centre + 300; ++k) {
      const double rise = mean(k, k + 5) / (mean(k - 40, k) + 1e-12);
      if (rise > bestRise) {
        bestRise = rise;
        best = k;
      }
    }
    const double heard = static_cast<double>(best * Step) / Player::Rate;
    std::printf("tick %5d at %8.3f s: hit heard at %8.3f s (%+.1f ms, treble x%.1f)\n", tick, at, heard,
                (heard - at) * 1000.0, bestRise);
    EXPECT_NEAR(heard, at, 1.0 / TicksPerSecond) << "the hit for tick " << tick;
  }
}

// The level of the sound (both channels, RMS) over the 10 ms from `from`
// seconds on.
double Level(const Pass& pass, double from) {
  constexpr double Window = 0.010;
  const auto first = static_cast<std::size_t>(from * Player::Rate);
  const auto last = std::min(pass.Left.size(), static_cast<std::size_t>((from + Window) * Player::Rate));
  double sum = 0.0;
  for (std::size_t i = first; i < last; ++i) sum += pass.Left[i] * pass.Left[i] + pass.Right[i] * pass.Right[i];
  return last > first ? std::sqrt(sum / (2.0 * static_cast<double>(last - first))) : 0.0;
}

// The loudest 10 ms starting between `from` and `to` seconds, in 1 ms steps.
double Loudest(const Pass& pass, double from, double to) {
  double loudest = 0.0;
  for (double t = from; t < to; t += 0.001) loudest = std::max(loudest, Level(pass, t));
  return loudest;
}

double ToDecibels(double level) { return 20.0 * std::log10(level + 1e-12); }

// The asteroid's impact (tick 2550 of the space section) is the piece's
// strongest accent: the sound within 60 ms of its tick is at least twice as
// loud as the loudest beat of the 10 s before it.
TEST(Playback, TheImpactIsTwiceAsLoudAsTheTenSecondsBefore) {
  const Pass& pass = Played();
  const double at = (16234 + 2550) / TicksPerSecond;
  ASSERT_GT(pass.Left.size(), static_cast<std::size_t>((at + 1.0) * Player::Rate));
  const double impact = Loudest(pass, at - 0.030, at + 0.060);
  const double before = Loudest(pass, at - 10.0, at - 0.040);
  std::printf("impact %.1f dBFS, loudest of the 10 s before %.1f dBFS: x%.2f\n", ToDecibels(impact),
              ToDecibels(before), impact / before);
  EXPECT_GE(impact, 2.0 * before);
}

// The show stops on tick 19304 and the sound with it: the last chord is
// struck before tick 19200 and has died away below -40 dBFS by 19304.
// Nothing new starts after 19200: from there on the sound is never louder
// than it was at 19200, and no 10 ms rises more than 3 dB over the loudest
// of the 100 ms before it (a decaying chord only wavers as its voices beat).
TEST(Playback, TheMusicHasDiedAwayWhenTheShowEnds) {
  const Pass& pass = Played();
  const double quiet = 19200 / TicksPerSecond;
  const double end = 19304 / TicksPerSecond;
  ASSERT_GT(pass.Left.size(), static_cast<std::size_t>((end + 1.0) * Player::Rate));
  const double atQuiet = Loudest(pass, quiet - 0.010, quiet);
  double sum = 0.0;
  for (double t = end - 0.050; t < end - 0.005; t += 0.010) sum += Level(pass, t) * Level(pass, t);
  const double last = std::sqrt(sum / 5.0);
  std::printf("level at tick 19200 %.1f dBFS, over the 50 ms before 19304 %.1f dBFS\n", ToDecibels(atQuiet),
              ToDecibels(last));
  EXPECT_LT(ToDecibels(last), -40.0);
  for (double t = quiet; t < end; t += 0.001) {
    const double level = Level(pass, t);
    ASSERT_LE(level, atQuiet) << "louder than at tick 19200 at tick " << t * TicksPerSecond;
    ASSERT_LE(ToDecibels(level), ToDecibels(Loudest(pass, t - 0.100, t - 0.010)) + 3.0)
        << "a new sound at tick " << t * TicksPerSecond;
  }
}

double Decibels(const std::vector<float>& samples) {
  double sum = 0.0;
  for (const float v : samples) sum += static_cast<double>(v) * v;
  return 10.0 * std::log10(sum / static_cast<double>(samples.size()) + 1e-30);
}

// Left and right carry the same weight over the piece: with the format's
// hard panning (channels 1 and 4 left, 2 and 3 right) and as the show plays
// it, at half the stereo separation.
TEST(Playback, LeftAndRightAreBalanced) {
  const Pass& hard = Played();
  const Pass half = RenderPass(50);
  ASSERT_FALSE(hard.Left.empty());
  ASSERT_FALSE(half.Left.empty());
  const double hardDifference = Decibels(hard.Left) - Decibels(hard.Right);
  const double halfDifference = Decibels(half.Left) - Decibels(half.Right);
  std::printf("left - right: %+.2f dB hard panned, %+.2f dB at 50%% separation\n", hardDifference, halfDifference);
  EXPECT_LE(std::fabs(hardDifference), 1.5);
  EXPECT_LE(std::fabs(halfDifference), 1.5);
  EXPECT_LT(std::fabs(halfDifference), std::fabs(hardDifference) + 1e-9);
}

// After the module loops, the start sounds as it did the first time: speed,
// tempo and volumes are all set again and nothing of the ending rings on.
// The player's reported duration is an estimate to a few tens of
// milliseconds, so the second pass is found by its best alignment with
// the first near there, and must then match it for six seconds.
TEST(Playback, LoopsBackToTheSameStart) {
  Player fresh(ForgeModule());
  Player looped(ForgeModule());
  ASSERT_NE(fresh.Module, nullptr);
  ASSERT_NE(looped.Module, nullptr);
  openmpt_module_set_repeat_count(looped.Module, 1);
  const double duration = openmpt_module_get_duration_seconds(fresh.Module);
  openmpt_module_set_position_seconds(looped.Module, duration - 1.0);
  const std::vector<float> across = looped.Render(10.0);
  const std::vector<float> start = fresh.Render(8.0);
  constexpr std::size_t Rate = Player::Rate;
  ASSERT_GE(across.size(), 10 * Rate);
  ASSERT_GE(start.size(), 8 * Rate);

  auto mismatch = [&](std::size_t lag, std::size_t from, std::size_t to) {
    double difference = 0.0;
    for (std::size_t i = from; i < to; ++i) {
      const double d = across[lag + i] - start[i];
      difference += d * d;
    }
    return difference;
  };
  std::size_t best = 0;
  double bestMismatch = -1.0;
  for (std::size_t lag = Rate * 8 / 10; lag < Rate * 12 / 10; ++lag) {
    const double m = mismatch(lag, 2 * Rate, 2 * Rate + 2000);
    if (bestMismatch < 0.0 || m < bestMismatch) {
      bestMismatch = m;
      best = lag;
    }
  }
  double energy = 0.0;
  for (std::size_t i = 2 * Rate; i < 8 * Rate; ++i) energy += static_cast<double>(start[i]) * start[i];
  ASSERT_GT(energy, 0.0);
  EXPECT_LT(10.0 * std::log10(mismatch(best, 2 * Rate, 8 * Rate) / energy + 1e-30), -60.0)
      << "loop found " << static_cast<double>(best) / Rate << " s after the seek, mismatch " << mismatch(best, 2 * Rate, 8 * Rate) << " of " << energy;
}

}  // namespace
}  // namespace forge::music
