/*
 * Tests show::Random, which steps RandomState and returns the new state modulo n, or 0 when n is 0
 * or negative.
 */
#include "show/random.h"

#include <gtest/gtest.h>

#include "show_state_test.h"

namespace {

// The states from 0 on are 998, 997002, 6009, 997965, 967083, 146937, 643686:
// the first value handed out comes from the fifth.
class Random : public show_test::ShowStateTest {};

TEST_F(Random, FirstValueComesFromTheFifthState) {
  show::RandomState = show::RandomStartState;
  // The state stays below 1000003, so this modulus returns the fifth state itself.
  EXPECT_EQ(show::Random(1000003), 967083);
  EXPECT_EQ(show::Random(1000), 937);
  EXPECT_EQ(show::Random(2), 0);
  show::RandomState = show::RandomStartState;
  EXPECT_EQ(show::Random(80), 967083 % 80);
}

TEST_F(Random, StaysInRangeAndNeverDividesByZero) {
  show::RandomState = show::RandomStartState;
  for (int i = 0; i < 10000; ++i) {
    const std::int32_t n = 1 + i % 400;
    const std::int32_t r = show::Random(n);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, n);
    // The state stays below 1000003 after every call.
    ASSERT_LT(show::RandomState, 1000003u);
  }
  // A zero or negative range gives 0 rather than a division.
  EXPECT_EQ(show::Random(0), 0);
  EXPECT_EQ(show::Random(-5), 0);
}

}  // namespace
