#pragma once
// The text of the closing report: the average frame rate of the run.
#include <cstdint>
#include <string>

namespace shell {

// "aVERAGE:" + the first three characters of the rate written with two
// decimals + " fPS"; a rate of 1000 or more shows its whole integer part
// ("aVERAGE:28934 fPS"). The rate is frames * rate / ticks; a run that ended
// before its first tick has no rate and reports 0 ("aVERAGE:0.0 fPS").
std::string FrameRateText(std::uint32_t frames, std::int32_t tickRate, std::uint32_t ticks);

}  // namespace shell
