// Not a timing: the pixel checker for engine speed-ups. Runs the whole show
// headless as "--shot" does (one tick, then one frame per step) and prints one
// line per frame, "tick hash", of the 640 x 480 client area. Two builds whose
// outputs are equal drew byte-identical frames. Run from the build's data
// folder; an optional argument gives the last tick (default: the show's end).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/frame_buffer.h"
#include "platform/cpu.h"
#include "shell/lifecycle.h"
#include "shell/shot_driver.h"

namespace {

std::uint32_t CurrentTick = 0;

// FNV-1a over 64-bit words: order-sensitive and fast enough for every frame.
std::string HashFrame(const std::string&, const Rgb565* clientArea) {
  std::uint64_t hash = 14695981039346656037ull;
  const std::size_t words = frame::FrameWidth * frame::FrameHeight * sizeof(Rgb565) / 8;
  for (std::size_t i = 0; i < words; ++i) {
    std::uint64_t word;
    std::memcpy(&word, reinterpret_cast<const char*>(clientArea) + i * 8, 8);
    hash = (hash ^ word) * 1099511628211ull;
  }
  std::printf("%u %016llx\n", CurrentTick++, static_cast<unsigned long long>(hash));
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint32_t last = argc > 1 ? static_cast<std::uint32_t>(std::atoi(argv[1])) : 19304;
  shell::ShotRequest request;
  request.Directory = ".";
  for (std::uint32_t t = 0; t <= last; ++t) request.Ticks.push_back(t);
  frame::MmxAvailable = platform::MmxAvailable();
  frame::InitFrameBuffer();
  frame::SetBlitSink(shell::ShotSink);
  shell::StartSubsystems();
  if (std::string failure = shell::LoadShow(); !failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  shell::PrepareShow();
  shell::EnableShow();
  if (std::string failure = shell::RunShots(request, HashFrame); !failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  return 0;
}
