#include "shell/frame_rate_report.h"

#include <cmath>
#include <cstdio>

namespace shell {

// The product of frames and rate is taken in 64 bits: in 32 bits it would
// overflow after some hours of a fast show.
std::string FrameRateText(std::uint32_t frames, std::int32_t tickRate, std::uint32_t ticks) {
  double rate = 0.0;
  if (ticks != 0) rate = static_cast<double>(static_cast<std::int64_t>(frames) * tickRate) / ticks;
  char formatted[64];
  // Three characters would cut a rate of 1000 or more to its first digits
  // (28934 read as "289"): such rates show their whole integer part.
  if (rate >= 1000.0) {
    std::snprintf(formatted, sizeof formatted, "%.0f", std::floor(rate));
    return "aVERAGE:" + std::string(formatted) + " fPS";
  }
  std::snprintf(formatted, sizeof formatted, "%.2f", rate);
  return "aVERAGE:" + std::string(formatted).substr(0, 3) + " fPS";
}

}  // namespace shell
