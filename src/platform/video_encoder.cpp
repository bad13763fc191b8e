#include "platform/video_encoder.h"

namespace platform {

std::string EncoderLastWords(const EncoderProcess& encoder) {
  // ffmpeg ends its lines with "\n" and its progress lines with "\r".
  const std::size_t last = encoder.Said.find_last_not_of(" \t\r\n");
  if (last == std::string::npos) return {};
  const std::size_t before = encoder.Said.find_last_of("\r\n", last);
  const std::size_t first = before == std::string::npos ? 0 : before + 1;
  return encoder.Said.substr(first, last + 1 - first);
}

}  // namespace platform
