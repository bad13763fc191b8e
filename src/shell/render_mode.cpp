#include "shell/render_mode.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/frame_buffer.h"
#include "platform/cpu.h"
#include "platform/module_render.h"
#include "platform/processes.h"
#include "platform/stop_signals.h"
#include "platform/system_files.h"
#include "platform/terminal.h"
#include "platform/video_encoder.h"
#include "shell/exit_codes.h"
#include "shell/lifecycle.h"
#include "shell/part_file.h"
#include "shell/render_format.h"
#include "shell/shot_driver.h"

namespace shell {

namespace {

// The descriptors the encoder reads the pictures and the samples from.
constexpr int EncoderVideoFd = 3;
constexpr int EncoderAudioFd = 4;
constexpr double ProgressInterval = 0.25;  // seconds between progress lines on a terminal

// The samples go to the encoder as they lie in memory, declared as s16le.
static_assert(std::endian::native == std::endian::little);

std::atomic<bool> StopRequested{false};
std::atomic<int> StopSignal{0};
// The encoder while it takes frames, and the file it writes: a second stop
// signal ends both. PartFile is set before EncoderId is published.
std::atomic<platform::ProcessId> EncoderId{-1};
std::string PartFile;

// The first stop signal ends the capture in order: the frames whose sound is
// already with the encoder are finished and the file is closed. A second one
// (should that hang) ends the program at once and the unfinished file with it.
void RequestStop(int signal) {
  StopSignal.store(signal, std::memory_order_relaxed);
  StopRequested.store(true, std::memory_order_relaxed);
  const int second = platform::WaitForAnotherStop();
  const platform::ProcessId encoder = EncoderId.load(std::memory_order_acquire);
  if (encoder > 0) {
    platform::KillProcess(encoder);
    platform::RemoveFile(PartFile);
  }
  std::fprintf(stderr, "\nquorvane --render: stopped at once by a second stop signal%s\n",
               encoder > 0 ? "; the unfinished file was removed" : "");
  std::_Exit(128 + second);
}

void Say(const std::string& text) { std::fprintf(stderr, "quorvane --render: %s\n", text.c_str()); }

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The frames, the progress and the sound, from the visitor that the headless
// driver calls after each frame.
struct Capture {
  RenderPlan Plan;
  PictureScaler Scaler;
  platform::ModuleRender Music;
  std::vector<std::string> Arguments;  // the encoder's
  platform::EncoderProcess Encoder;
  std::vector<std::uint8_t> Picture;
  std::vector<std::int16_t> Samples;  // the next frame's, once rendered
  bool SamplesRendered = false;
  std::size_t SamplesSent = 0;    // bytes of Samples already with the encoder
  std::uint32_t Done = 0;         // frames whose pictures went to the encoder
  std::uint32_t SoundFrames = 0;  // frames whose samples went to the encoder
  std::string StartFailure;       // the encoder could not be started
  std::string Failure;            // the encoder failed while it took frames
  bool OnTerminal = false;
  std::chrono::steady_clock::time_point FramesStarted;
  double LastShown = -ProgressInterval;

  // One frame: the encoder starts with the first (so that one that fails at
  // once is noticed at once, not after the run-up), this frame's samples go
  // before its picture, and a stop request ends the capture where the
  // samples end, so a stopped capture's picture and sound are just as long.
  bool Encode(const Rgb565* clientArea) {
    const bool stopping = StopRequested.load(std::memory_order_relaxed);
    if (stopping && Done >= SoundFrames) return false;
    if (Done == 0 && !StartEncoding()) return false;
    if (!stopping && !SendSound(Done + 1, true)) return false;
    ConvertPicture(clientArea, Scaler, Picture.data());
    if (!SendPicture()) return false;
    ++Done;
    ShowProgress();
    return true;
  }

  bool StartEncoding() {
    if (std::string failure = platform::StartEncoder(Arguments, EncoderVideoFd, EncoderAudioFd, Encoder);
        !failure.empty()) {
      StartFailure = failure;
      return false;
    }
    EncoderId.store(Encoder.Id, std::memory_order_release);
    FramesStarted = std::chrono::steady_clock::now();
    return true;
  }

  // Sends the samples of the frames up to `frames` (never past the last).
  // With `wait` false it returns as soon as the sound pipe is full.
  bool SendSound(std::uint32_t frames, bool wait) {
    frames = std::min(frames, Plan.Frames());
    const std::size_t bytes = Samples.size() * sizeof(std::int16_t);
    while (SoundFrames < frames) {
      if (!SamplesRendered) {
        Music.Render(Samples.data(), SamplesPerFrame);
        SamplesRendered = true;
        SamplesSent = 0;
      }
      const auto* from = reinterpret_cast<const std::uint8_t*>(Samples.data()) + SamplesSent;
      Failure = platform::OfferToEncoder(Encoder, Encoder.Audio, from, bytes - SamplesSent, SamplesSent);
      if (!Failure.empty()) return false;
      if (SamplesSent == bytes) {
        SamplesRendered = false;
        ++SoundFrames;
        continue;
      }
      if (!wait) return true;
      Failure = platform::WaitForEncoder(Encoder, false, true);
      if (!Failure.empty()) return false;
    }
    return true;
  }

  // Sends the picture. While its pipe is full the sound runs up to
  // SoundLeadFrames ahead, so an encoder that wants the sound first is fed
  // too, whichever pipe it reads.
  bool SendPicture() {
    std::size_t sent = 0;
    for (;;) {
      Failure = platform::OfferToEncoder(Encoder, Encoder.Video, Picture.data() + sent, Picture.size() - sent, sent);
      if (!Failure.empty()) return false;
      if (sent == Picture.size()) return true;
      const bool stopping = StopRequested.load(std::memory_order_relaxed);
      const std::uint32_t lead = std::min(Plan.Frames(), Done + 1 + SoundLeadFrames);
      if (!stopping && !SendSound(lead, false)) return false;
      Failure = platform::WaitForEncoder(Encoder, true, !stopping && SoundFrames < lead);
      if (!Failure.empty()) return false;
    }
  }

  void ShowProgress() {
    if (!OnTerminal) return;
    const double seconds = SecondsSince(FramesStarted);
    if (seconds - LastShown < ProgressInterval && Done != Plan.Frames()) return;
    LastShown = seconds;
    // "\33[K" clears the rest of the line.
    std::fprintf(stderr, "\rquorvane --render: %s\33[K", ProgressText(Done, Plan.Frames(), seconds).c_str());
    std::fflush(stderr);
  }

  // Ends the progress line before anything else is said.
  void EndProgressLine() const {
    if (OnTerminal && (Done > 0 || Plan.First > 0)) std::fputc('\n', stderr);
  }
};

std::string SignalName(int signal) {
  if (signal == platform::StopInterrupt) return platform::InterruptName;
  if (signal == platform::StopTerminate) return platform::TerminateName;
  return "signal " + std::to_string(signal);
}

std::string TickSpan(std::uint32_t first, std::uint32_t frames) {
  return "ticks " + std::to_string(first) + ".." + std::to_string(first + frames - 1);
}

}  // namespace

int RunRenderMode(const LongOptions& options, const DataFolder& data) {
  const auto begun = std::chrono::steady_clock::now();
  Capture capture;
  if (const std::string error = PlanRender(options, capture.Plan); !error.empty()) {
    Say(error);
    return ExitUsage;
  }
  const RenderPlan& plan = capture.Plan;
  const std::string& target = options.RenderFile;
  std::error_code error;
  if (std::filesystem::is_directory(platform::PathFromText(target), error)) {
    Say(target + " is a directory");
    return ExitFailure;
  }
  platform::WatchStopSignals(RequestStop);

  if (std::string failure = CheckShowArchive(data); !failure.empty()) {
    Say(failure);
    return ExitFailure;
  }
  if (std::string failure = capture.Music.Open(data.Module.c_str(), RenderSampleRate); !failure.empty()) {
    Say(failure + ModuleLookedInNote(data));
    return ExitFailure;
  }
  frame::MmxAvailable = platform::MmxAvailable();
  if (std::string failure = StartHeadless(ShotSink, data); !failure.empty()) {
    Say(failure);
    return ExitFailure;
  }

  if (const std::vector<std::string> removed = RemoveLeftoverPartFiles(target); !removed.empty()) {
    std::string names;
    for (const std::string& name : removed) names += (names.empty() ? "" : ", ") + name;
    Say("removed " + names + ", left behind by " +
        (removed.size() == 1 ? "a capture that was killed" : "captures that were killed"));
  }
  std::string part;
  if (std::string failure = MakePartFile(target, part); !failure.empty()) {
    Say(failure);
    return ExitFailure;
  }
  // "file:" makes the encoder take the name as a plain path, whatever it
  // starts with or holds ("-", ":").
  capture.Arguments = EncoderArguments(plan, EncoderVideoFd, EncoderAudioFd, "file:" + part);
  capture.Scaler = MakePictureScaler(plan);
  capture.Picture.resize(plan.PictureBytes());
  capture.Samples.resize(static_cast<std::size_t>(SamplesPerFrame) * RenderChannels);
  capture.OnTerminal = platform::ErrorsGoToTerminal();
  if (capture.OnTerminal && plan.First > 0) {
    std::fprintf(stderr, "quorvane --render: running ticks 0..%u headless to reach the first frame", plan.First - 1);
    std::fflush(stderr);
  }
  PartFile = part;
  capture.Music.Skip(std::uint64_t{plan.First} * SamplesPerFrame);
  RunFrameSpan(
      plan.First, plan.Last,
      [&capture](std::uint32_t, const Rgb565* clientArea) { return capture.Encode(clientArea); },
      &StopRequested);
  // With its input closed the encoder finishes by itself; from here on a
  // second stop signal leaves it alone.
  EncoderId.store(-1, std::memory_order_release);
  const bool started = capture.Encoder.Id > 0;
  const std::string encoderFailure = started ? platform::FinishEncoder(capture.Encoder) : std::string();
  capture.EndProgressLine();

  const std::uint32_t done = capture.Done;
  const bool stopped = done < plan.Frames();
  const int signal = StopSignal.load(std::memory_order_relaxed);
  const int stopExit = 128 + signal;
  const std::string stopName = SignalName(signal);
  if (!capture.StartFailure.empty()) {
    platform::RemoveFile(part);
    Say(capture.StartFailure + ": " + platform::EncoderHint);
    return ExitFailure;
  }
  if (done == 0 && capture.Failure.empty() && encoderFailure.empty()) {
    platform::RemoveFile(part);
    Say("stopped by " + stopName + " before the first frame; " + target + " was not written");
    return stopExit;
  }
  if (!capture.Failure.empty() || !encoderFailure.empty()) {
    platform::RemoveFile(part);
    // The encoder's own last words name the cause best; how it ended (or
    // stopped taking input) follows.
    const std::string how = !encoderFailure.empty() ? encoderFailure : capture.Failure;
    const std::string words = platform::EncoderLastWords(capture.Encoder);
    Say("ffmpeg failed: " + (words.empty() ? how : words + " (" + how + ")") +
        "; its unfinished output was removed and " + target + " was not written");
    return ExitFailure;
  }
  if (const std::int32_t code = platform::RenameOver(part, target); code != 0) {
    const std::string why = std::strerror(code);
    platform::RemoveFile(part);
    Say("cannot write " + target + ": " + why);
    return ExitFailure;
  }
  const double length = static_cast<double>(done) / RenderFrameRate;
  const double wall = SecondsSince(begun);
  const std::string size = std::to_string(plan.Width) + "x" + std::to_string(plan.Height);
  if (stopped) {
    Say("stopped by " + stopName + ": " + target + " holds the first " + std::to_string(done) + " of " +
        std::to_string(plan.Frames()) + " frames (" + TickSpan(plan.First, done) + ", " + DurationText(length) +
        ") and plays to there");
    return stopExit;
  }
  const double encoding = SecondsSince(capture.FramesStarted);
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.0f", encoding > 0 ? done / encoding : 0.0);
  Say("wrote " + target + ": " + std::to_string(done) + " frames (" + TickSpan(plan.First, done) + ", " +
      DurationText(length) + " at 60 fps), " + size + ", 48 kHz stereo, in " + DurationText(wall) + " (" +
      DurationText(encoding) + " of it for the frames, " + rate + " per second)");
  return ExitDone;
}

}  // namespace shell
