/*
 * Checks the benchmark helpers: SummariseSteps groups step timings by section into rows plus a
 * whole-show row, BenchTable prints those rows against a memcpy time, and TimeShowBestOf runs the
 * show repeatedly.
 */
#include "shell/bench_run.h"

#include <gtest/gtest.h>

namespace {

using shell::StepTime;

TEST(BenchRun, BooksEachStepToItsSectionInTheShowsOrder) {
  // Step times are in nanoseconds, and sections 0, 2 and 9 are expected as title, landscape and
  // space, in that order.
  const std::vector<StepTime> steps = {
      {0, 1000}, {0, 3000}, {2, 8000}, {2, 2000}, {2, 5000}, {9, 4000},
  };
  const std::vector<shell::SectionTimes> rows = shell::SummariseSteps(steps);
  ASSERT_EQ(rows.size(), 4u);  // title, landscape, space and the whole show
  const struct {
    std::string Name;
    std::uint32_t Frames;
    double Mean;
    double Worst;
    // The worst tick is the step's index: the 8000 ns step at index 2 is worst for landscape and
    // for the whole show, whose mean is 23000 ns over 6 steps.
    std::uint32_t WorstTick;
  } expected[] = {
      {"title", 2, 2.0, 3.0, 1},
      {"landscape", 3, 5.0, 8.0, 2},
      {"space", 1, 4.0, 4.0, 5},
      {"whole show", 6, 23.0 / 6.0, 8.0, 2},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Name, expected[i].Name);
    EXPECT_EQ(rows[i].Frames, expected[i].Frames) << expected[i].Name;
    EXPECT_DOUBLE_EQ(rows[i].MeanMicroseconds, expected[i].Mean) << expected[i].Name;
    EXPECT_DOUBLE_EQ(rows[i].WorstMicroseconds, expected[i].Worst) << expected[i].Name;
    EXPECT_EQ(rows[i].WorstTick, expected[i].WorstTick) << expected[i].Name;
  }
}

TEST(BenchRun, TableGivesRatesAndMultiplesOfTheMemcpy) {
  // A 500 us mean gives 2000 frames per second and is 100 times the 5 us memcpy, and the 2000 us
  // worst is 400 times it.
  const std::string table =
      shell::BenchTable({{"landscape", 3, 500.0, 2000.0, 3600}, {"whole show", 3, 500.0, 2000.0, 3600}}, 5e-6, 3);
  EXPECT_NE(table.find("landscape         3      500.0     2000.0     3600      2000      100.0      400.0\n"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("whole show"), std::string::npos);
  EXPECT_NE(table.find("(5.00 us)"), std::string::npos) << table;
  EXPECT_NE(table.find("best of the runs"), std::string::npos) << table;
}

// Without a loaded show the steps do nothing, but each run still goes
// through its own process and back: one time per step, none lost.
TEST(BenchRun, EveryRunReportsEveryStep) {
  std::vector<StepTime> best;
  ASSERT_EQ(shell::TimeShowBestOf(3, 40, best), "");
  // Asking for 40 ticks yields 41 step times.
  ASSERT_EQ(best.size(), 41u);
  for (const StepTime& step : best) EXPECT_EQ(step.Section, 0);
}

}  // namespace
