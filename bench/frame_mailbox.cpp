// The cost of handing one finished view from the clock thread to the main
// thread: PresentFrame's copy into the mailbox, and the main thread's take,
// against one memcpy of the view. Items are pixels.
#include <benchmark/benchmark.h>

#include "frame/frame_buffer.h"
#include "shell/frame_mailbox.h"
#include "yardstick.h"

namespace {

constexpr std::int64_t ViewPixels = 640 * 360;

void MailboxSink(const Rgb565* pixels, std::int32_t lines) { shell::HandFrame(pixels, lines); }

// BeginFrame, PresentFrame (the hand-over), then the main thread's take.
void BM_PresentAndTake(benchmark::State& state) {
  frame::InitFrameBuffer();
  shell::OpenMailbox();
  frame::SetBlitSink(MailboxSink);
  frame::LetterboxMode = true;
  yardstick::Measure(state, ViewPixels, [] {
    frame::BeginFrame();
    frame::PresentFrame();
    const Rgb565* view = nullptr;
    shell::TakeFrame(view);
    benchmark::DoNotOptimize(view);
  });
  frame::SetBlitSink(nullptr);
}
BENCHMARK(BM_PresentAndTake);

}  // namespace

BENCHMARK_MAIN();
