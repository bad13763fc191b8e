/*
 * Checks the text that reports an average frame rate, computed as frames times rate over ticks.
 * Below a thousand the text keeps the first three characters of the value with two decimals. From
 * a thousand on it keeps the whole integer part.
 */
#include "shell/frame_rate_report.h"

#include <gtest/gtest.h>

namespace {

// One call to FrameRateText and the text it must return.
struct ReportCase {
  std::uint32_t Frames;
  std::int32_t Rate;
  std::uint32_t Ticks;
  const char* Expected;
};

// For example, 4723 frames at 60 over 6000 ticks is 47.23, cut to "47.". Zero ticks gives "0.0"
// rather than a division by zero. The last case passes only if the product is computed wider than
// 32 bits.
TEST(FrameRateText, ThreeCharactersBelowAThousandTheWholeIntegerPartFromAThousand) {
  const ReportCase cases[] = {
      {4723, 60, 6000, "aVERAGE:47. fPS"},      // 47.23
      {12340, 60, 6000, "aVERAGE:123 fPS"},     // 123.40
      {850, 60, 6000, "aVERAGE:8.5 fPS"},       // 8.50
      {2843, 60, 3600, "aVERAGE:47. fPS"},      // 47.38
      {99999, 60, 6000, "aVERAGE:999 fPS"},     // 999.99
      {99999999, 60, 6000000, "aVERAGE:100 fPS"},  // 999.99999 rounds up in two decimals, still below 1000
      {100000, 60, 6000, "aVERAGE:1000 fPS"},   // 1000.00
      {123456, 60, 6000, "aVERAGE:1234 fPS"},   // 1234.56
      {2893470, 60, 6000, "aVERAGE:28934 fPS"}, // 28934.70
      {0, 60, 6000, "aVERAGE:0.0 fPS"},
      {5, 60, 0, "aVERAGE:0.0 fPS"},            // no tick counted: no rate
      {0xFFFFFFFFu, 60, 0xFFFFFFFFu, "aVERAGE:60. fPS"},  // the product needs more than 32 bits
  };
  // The streamed frames and ticks name the failing case.
  for (const ReportCase& c : cases) {
    EXPECT_EQ(shell::FrameRateText(c.Frames, c.Rate, c.Ticks), c.Expected)
        << c.Frames << " frames over " << c.Ticks << " ticks";
  }
}

}  // namespace
