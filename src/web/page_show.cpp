// The show's entry points that the page's script calls. The page fetches the
// data into the in-memory file system, then loads the show here one step per
// call, drawing between them; the live show runs one clock pass per animation
// frame, and the headless modes (?shot, ?bench) run the native driver's steps
// in one call. The page keeps a copy of the memory below qv_memory_top() once
// the show is loaded and puts it back to play again or time another run: the
// page's counterpart of the native bench's child processes.
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/frame_buffer.h"
#include "platform/cpu.h"
#include "shell/bench_run.h"
#include "shell/clock.h"
#include "shell/run_up.h"
#include "shell/frame_rate_report.h"
#include "shell/lifecycle.h"
#include "shell/long_options.h"
#include "shell/shot_driver.h"
#include "shell/tick_clock.h"
#include "show/intro.h"
#include "show/state.h"
#include "web/client_area.h"

namespace {

constexpr std::int32_t ShowTickRate = 60;

// Texts handed to the page stay valid until the next call that returns one.
std::string Answer;

shell::TickAccount Clock{};
std::uint32_t LiveTickBase = 0;
std::uint32_t LiveFrameBase = 0;
std::vector<std::uint32_t> BenchWords;

// Where the run-up to the live show's start stands. Part of the memory the
// page puts back before each start, so every start begins unbegun.
bool RunUpBegun = false;
std::uint32_t RunUpReached = 0;

const char* Give(std::string text) {
  Answer = std::move(text);
  return Answer.c_str();
}

void DiscardFrame(const Rgb565*, std::int32_t) {}

}  // namespace

extern "C" {

// The start-up, as the native show runs it before its loading phase.
EMSCRIPTEN_KEEPALIVE void qv_start_up() {
  frame::MmxAvailable = platform::MmxAvailable();
  frame::LetterboxMode = false;
  frame::ViewBase = nullptr;
  frame::InitFrameBuffer();
  frame::SetBlitSink(web::ClientAreaSink);
  shell::StartSubsystems();
}

EMSCRIPTEN_KEEPALIVE int qv_loading_steps() { return shell::LoadingSteps; }

// One step of the loading phase: the intro's step puts the loading picture in
// the client area; a missing or damaged asset gives the native message.
// Returns an empty text or that message.
EMSCRIPTEN_KEEPALIVE const char* qv_load_step(int step) { return Give(shell::LoadShowStep(step)); }

// The show's title picture in the client area: what the page shows once the
// show is ready to play.
EMSCRIPTEN_KEEPALIVE void qv_poster() { web::ClientAreaSink(show::ShowTitleImage, frame::ViewLines); }

// The end of the memory in use: the static data, the stack and the heap up
// to its break. Everything the show keeps lies below it.
EMSCRIPTEN_KEEPALIVE std::uint32_t qv_memory_top() {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(sbrk(0)));
}

// "--from"'s reading of a section name or tick: an empty text and the tick,
// or the usage error.
EMSCRIPTEN_KEEPALIVE const char* qv_parse_from(const char* text, std::uint32_t* tick) {
  shell::LongOptions options;
  std::string error = shell::ParseLongOptions({"--from", text}, options);
  *tick = options.From;
  return Give(std::move(error));
}

// The live show from tick `from`, run up to in slices of about sliceMs so
// that the page stays responsive between calls: the ticks before it run
// headless (the client area keeps what it showed), each call going on from
// where the last stopped, exactly as one run-up would. Returns 1 once the
// live show's first tick is reached (qv_live_start then gives it, and
// qv_start_clock starts the clock), else 0.
EMSCRIPTEN_KEEPALIVE int qv_run_up(std::uint32_t from, double sliceMs) {
  const std::uint32_t to = std::min(from, shell::ShowEndTick);
  const double deadline = emscripten_get_now() + sliceMs;
  const shell::StopWanted stop = [deadline] { return emscripten_get_now() >= deadline; };
  if (!RunUpBegun) {
    RunUpBegun = true;
    shell::PrepareShow();
    if (to > 0) {
      shell::EnableShow();
      frame::SetBlitSink(nullptr);
      RunUpReached = shell::RunUp(to, stop);
    }
  } else if (RunUpReached < to) {
    RunUpReached = shell::RunUpFrom(RunUpReached, to, stop);
  }
  if (RunUpReached < to) return 0;
  frame::SetBlitSink(web::ClientAreaSink);
  LiveFrameBase = frame::FrameCount.load(std::memory_order_relaxed);
  LiveTickBase = shell::TickCount.load(std::memory_order_relaxed);
  shell::EnableShow();
  return 1;
}

// The live show's first tick, where the music starts.
EMSCRIPTEN_KEEPALIVE std::uint32_t qv_live_start() { return RunUpReached; }

// Starts the clock at nowMs, no tick run yet: with the music, where it is
// heard to reach the live show's start; the page starts it again whenever
// the picture has drifted from the music.
EMSCRIPTEN_KEEPALIVE void qv_start_clock(std::uint32_t nowMs) { shell::StartTickAccount(Clock, nowMs); }

// One pass of the clock: the ticks that fell due by nowMs, then one frame.
// Returns 1 when the last section has run its course, else 0.
EMSCRIPTEN_KEEPALIVE int qv_pass(std::uint32_t nowMs) {
  shell::RunTicks(shell::TakeDueTicks(Clock, nowMs, ShowTickRate));
  shell::RunFrame();
  return show::SpaceTicks.load(std::memory_order_relaxed) >= show::SpaceLength ? 1 : 0;
}

// Ticks run since start-up (the tests ask where the show is).
EMSCRIPTEN_KEEPALIVE std::uint32_t qv_tick() { return shell::TickCount.load(std::memory_order_relaxed); }

// True once after each change of the picture: the page uploads it then.
EMSCRIPTEN_KEEPALIVE int qv_take_new_frame() { return web::TakeNewFrame() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE const Rgb565* qv_client_area() { return web::ClientArea(); }

// The closing report of the live part of the show.
EMSCRIPTEN_KEEPALIVE const char* qv_report() {
  const std::uint32_t ticks = shell::TickCount.load(std::memory_order_relaxed) - LiveTickBase;
  const std::uint32_t frames = frame::FrameCount.load(std::memory_order_relaxed) - LiveFrameBase;
  return Give(shell::FrameRateText(frames, ShowTickRate, ticks));
}

// "--shot"'s frame after tick `tick`, computed by the headless driver and
// put in the client area.
EMSCRIPTEN_KEEPALIVE void qv_shot(std::uint32_t tick) {
  frame::SetBlitSink(shell::ShotSink);
  shell::PrepareShow();
  shell::EnableShow();
  shell::RunFrameSpan(tick, tick, [](std::uint32_t, const Rgb565* clientArea) {
    web::SetClientArea(clientArea);
    return true;
  });
}

// One timed run of the whole show headless, one tick and one frame per step,
// as "--bench" times it: section index and nanoseconds per step, two 32-bit
// words each, qv_bench_step_count() steps.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* qv_bench_run() {
  frame::SetBlitSink(DiscardFrame);
  shell::PrepareShow();
  shell::EnableShow();
  BenchWords.clear();
  for (const shell::StepTime& step : shell::TimeShow(shell::ShowEndTick)) {
    BenchWords.push_back(step.Section);
    BenchWords.push_back(step.Nanoseconds);
  }
  return BenchWords.data();
}

EMSCRIPTEN_KEEPALIVE std::uint32_t qv_bench_step_count() { return static_cast<std::uint32_t>(BenchWords.size() / 2); }

// "--bench"'s table from `count` steps in qv_bench_run's layout (the page
// keeps each step's fastest of `repeat` runs).
EMSCRIPTEN_KEEPALIVE const char* qv_bench_table(const std::uint32_t* words, std::uint32_t count, std::int32_t repeat) {
  std::vector<shell::StepTime> steps(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    steps[i].Section = static_cast<std::uint8_t>(std::min<std::uint32_t>(words[2 * i], shell::SectionCount - 1));
    steps[i].Nanoseconds = words[2 * i + 1];
  }
  // The browser's timer steps by 5 us, about one copy's time: the yardstick
  // times its copies a hundred at a time.
  return Give(shell::BenchTable(shell::SummariseSteps(steps), shell::ViewMemcpySeconds(40, 100), repeat));
}

}  // extern "C"
