/*
 * Carries the encoder steps common to every system: keeping the tail of its stderr, one bounded
 * wait with stall accounting, the orderly finish after its input ends, and its last line. Each
 * takes an EncoderProcess that StartEncoder filled.
 */
#include "platform/video_encoder.h"

#include "platform/encoder_process.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// How much of the encoder's stderr we keep: its last lines.
constexpr std::size_t WordsKept = 4096;

std::string Seconds(std::chrono::milliseconds limit) { return std::to_string(limit.count() / 1000) + " s"; }

}  // namespace

void KeepWords(EncoderProcess& encoder, const char* bytes, std::size_t count) {
  encoder.Said.append(bytes, count);
  // Only the newest WordsKept bytes stay: with 4000 kept and 200 arriving, the first 104 are
  // erased.
  if (encoder.Said.size() > WordsKept) encoder.Said.erase(0, encoder.Said.size() - WordsKept);
}

std::string WaitForEncoder(EncoderProcess& encoder, bool video, bool audio) {
  const Clock::time_point start = Clock::now();
  if (std::string failure = WaitSlice(encoder, video, audio); !failure.empty()) return failure;
  // Only waiting time counts as stall; OfferToEncoder resets Stalled whenever a pipe takes bytes.
  encoder.Stalled += Clock::now() - start;
  ReadWords(encoder);
  if (Reaped(encoder)) {
    const std::string end = EndText(encoder.Status);
    return end.empty() ? "it ended before its input did" : end;
  }
  // Silence allows 10 s; once stderr holds anything, 3 s.
  const auto limit = encoder.Said.empty() ? EncoderStallLimit : EncoderStallAfterWords;
  if (encoder.Stalled >= limit) {
    Kill(encoder, "it read nothing for " + Seconds(limit));
    return encoder.Failure;
  }
  return {};
}

std::string FinishEncoder(EncoderProcess& encoder) {
  ClosePipe(encoder.Video);
  ClosePipe(encoder.Audio);
  if (encoder.Id < 0) return "it was not started";
  const Clock::time_point closed = Clock::now();
  // Kill reaps the encoder itself, so after a kill the loop ends on its next check.
  while (!Reaped(encoder)) {
    WaitSlice(encoder, false, false);
    ReadWords(encoder);
    const auto limit = encoder.Said.empty() ? EncoderFinishLimit : EncoderFinishAfterWords;
    if (Clock::now() - closed >= limit) Kill(encoder, "it did not finish within " + Seconds(limit) + " of its input's end");
  }
  ReadWords(encoder);
  ClosePipe(encoder.Words);
  return encoder.Failure.empty() ? EndText(encoder.Status) : encoder.Failure;
}

std::string EncoderLastWords(const EncoderProcess& encoder) {
  // ffmpeg ends its lines with "\n" and its progress lines with "\r".
  const std::size_t last = encoder.Said.find_last_not_of(" \t\r\n");
  if (last == std::string::npos) return {};
  // For "frame=1\rerror X\n", last is the X and before the \r, so "error X" comes back.
  const std::size_t before = encoder.Said.find_last_of("\r\n", last);
  const std::size_t first = before == std::string::npos ? 0 : before + 1;
  return encoder.Said.substr(first, last + 1 - first);
}

}  // namespace platform
