// Prints the show's state digest and the shot's client area hash after each
// given tick, reached either by drawing every frame ("full") or by the fast
// run-up of --shot ("fast"). Two runs of the same ticks must print the same.
// Usage: test_run_up_state full|fast TICK... (ascending), in the data folder.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/frame_buffer.h"
#include "shell/lifecycle.h"
#include "shell/shot_driver.h"
#include "show_digest.h"

namespace {

std::vector<std::uint32_t> Wanted;

// The shot writer: the tick comes from the file name "./TICK.png".
std::string Report(const std::string& path, const Rgb565* clientArea) {
  const auto tick = static_cast<std::uint32_t>(std::strtoul(path.c_str() + 2, nullptr, 10));
  if (std::find(Wanted.begin(), Wanted.end(), tick) == Wanted.end()) return {};
  show_digest::PrintState(tick, clientArea);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (std::strcmp(argv[1], "full") != 0 && std::strcmp(argv[1], "fast") != 0)) {
    std::fprintf(stderr, "usage: test_run_up_state full|fast TICK...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) Wanted.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)));
  std::sort(Wanted.begin(), Wanted.end());
  if (std::string failure = shell::StartHeadless(shell::ShotSink); !failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  shell::ShotRequest request;
  request.Directory = ".";
  request.Ticks = Wanted;
  // Every frame drawn: every tick up to the last wanted one is a shot.
  if (std::strcmp(argv[1], "full") == 0)
    for (std::uint32_t t = 0; t <= Wanted.back(); ++t) request.Ticks.push_back(t);
  std::sort(request.Ticks.begin(), request.Ticks.end());
  request.Ticks.erase(std::unique(request.Ticks.begin(), request.Ticks.end()), request.Ticks.end());
  const std::string failure = shell::RunShots(request, Report);
  if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
  return failure.empty() ? 0 : 1;
}
