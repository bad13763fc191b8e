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

// Each part starts where its section of the show starts. The show's clock
// runs 62.5 ticks per second on a fast machine (a tick every 16 ms); these
// are the sections' first ticks, summed from their lengths.
TEST(Playback, PartsStartWithTheShowsSections) {
  const std::pair<const char*, int> sections[] = {
      {"intro", 0},            // makers' title; the crossfade at 550 is inside
      {"landscape", 635},      // 550 + 85
      {"show title", 5780},    // + 5145 landscape; the fade to white is inside
      {"twirl", 5994},         // + 150 + 64
      {"grid warp", 7284},     // + 1290
      {"tunnel", 9934},        // + 2650
      {"water", 12634},        // + 2700
      {"space", 16234},        // + 3600
      {"ending", 19304},       // + 3070: the show's last tick
  };
  std::vector<PartPlan> plan;
  const std::vector<std::uint8_t> bytes = WriteModule(ComposeModule(&plan));
  Player player(bytes);
  ASSERT_NE(player.Module, nullptr);
  ASSERT_EQ(plan.size(), std::size(sections));
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const auto& [name, tick] = sections[i];
    EXPECT_EQ(plan[i].Name, name);
    const double played = openmpt_module_set_position_order_row(player.Module, plan[i].Order, 0);
    // Our own timing model agrees with the player's...
    EXPECT_NEAR(played, plan[i].Start, 0.05) << name;
    // ...and the part begins within a second of its section.
    EXPECT_NEAR(played, tick * 0.016, 1.0) << name;
    std::printf("%-10s order %2d  starts %7.2f s  (section %7.2f s)  lasts %6.2f s\n", name, plan[i].Order,
                played, tick * 0.016, plan[i].Seconds);
  }
}

// The impact sound lands on the show's big moments: the landscape's five
// flashes (their brightest ticks 3600, 3650, ... 3800 of the landscape), the
// show title coming out of white, and the asteroid striking the moon (tick
// 2550 of the space section).
TEST(Playback, ImpactsLandOnTheBigMoments) {
  const Module module = ComposeModule(nullptr);
  Player player(WriteModule(module));
  ASSERT_NE(player.Module, nullptr);
  std::vector<double> impacts;
  for (std::size_t order = 0; order < module.Order.size(); ++order) {
    const Pattern& pattern = module.Patterns[static_cast<std::size_t>(module.Order[order])];
    for (int row = 0; row < RowsPerPattern; ++row) {
      for (const Cell& cell : pattern.Rows[static_cast<std::size_t>(row)]) {
        if (cell.Note != 0 && cell.Sample == Impact) {
          impacts.push_back(openmpt_module_set_position_order_row(player.Module, static_cast<std::int32_t>(order), row));
        }
      }
    }
  }
  const std::pair<int, double> moments[] = {
      {635 + 3600, 0.15}, {635 + 3650, 0.15}, {635 + 3700, 0.15}, {635 + 3750, 0.15}, {635 + 3800, 0.15},
      {5780, 0.5},          // show title
      {16234 + 2550, 0.5},  // the impact in space
  };
  for (const auto& [tick, tolerance] : moments) {
    const double at = tick * 0.016;
    double nearest = 1e9;
    for (double t : impacts) nearest = std::min(nearest, std::fabs(t - at));
    EXPECT_LE(nearest, tolerance) << "no impact near " << at << " s";
  }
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
