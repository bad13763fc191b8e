#include "platform/video_encoder.h"

namespace platform {

// The capture's encoder is not yet started on Windows: it needs pipes handed
// to ffmpeg as its descriptors 3 and 4, which this build does not do yet.
std::string StartEncoder(const std::vector<std::string>&, int, int, EncoderProcess& encoder) {
  encoder = EncoderProcess{};
  return "--render is not available in the Windows build yet";
}

std::string OfferToEncoder(EncoderProcess&, int, const void*, std::size_t, std::size_t&) {
  return "it was not started";
}

std::string WaitForEncoder(EncoderProcess&, bool, bool) { return "it was not started"; }

std::string FinishEncoder(EncoderProcess&) { return "it was not started"; }

}  // namespace platform
