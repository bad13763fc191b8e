#include "shell/render_mode.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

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
#include "platform/video_encoder.h"
#include "shell/exit_codes.h"
#include "shell/lifecycle.h"
#include "shell/render_format.h"
#include "shell/shot_driver.h"
#include "shell/stop_signals.h"

namespace shell {

namespace {

constexpr const char* ModuleFile = "qvane.mod";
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
std::atomic<pid_t> EncoderId{-1};
std::string PartFile;

// The first stop signal ends the capture in order: the frames whose sound is
// already with the encoder are finished and the file is closed. A second one
// (should that hang) ends the program at once and the unfinished file with it.
void RequestStop(int signal) {
  StopSignal.store(signal, std::memory_order_relaxed);
  StopRequested.store(true, std::memory_order_relaxed);
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  int second = 0;
  while (sigwait(&stops, &second) != 0) {
  }
  const pid_t encoder = EncoderId.load(std::memory_order_acquire);
  if (encoder > 0) {
    ::kill(encoder, SIGKILL);
    ::unlink(PartFile.c_str());
  }
  std::fprintf(stderr, "\nquorvane --render: stopped at once by a second stop signal%s\n",
               encoder > 0 ? "; the unfinished file was removed" : "");
  std::_Exit(128 + second);
}

void Say(const std::string& text) { std::fprintf(stderr, "quorvane --render: %s\n", text.c_str()); }

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A new, empty file beside the target for the encoder to write: the target
// is replaced only by a finished capture, and an encoder that fails leaves
// nothing behind. O_EXCL: the name is ours, never an existing file or link.
std::string MakePartFile(const std::string& target, std::string& part) {
  const std::filesystem::path path(target);
  const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const std::string stem = "." + path.filename().string() + ".part" + std::to_string(::getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    part = (directory / (attempt == 0 ? stem : stem + "-" + std::to_string(attempt))).string();
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return {};
    }
    if (errno != EEXIST) return "cannot create a file in " + directory.string() + ": " + std::strerror(errno);
  }
  return "cannot create a file in " + directory.string() + ": too many leftovers named " + stem;
}

// The frames, the progress and the sound, from the visitor that the headless
// driver calls after each frame.
struct Capture {
  RenderPlan Plan;
  PictureScaler Scaler;
  platform::ModuleRender Music;
  platform::EncoderProcess Encoder;
  std::vector<std::uint8_t> Picture;
  std::vector<std::int16_t> Samples;
  std::uint32_t Done = 0;         // frames whose pictures went to the encoder
  std::uint32_t SoundFrames = 0;  // frames whose samples went to the encoder
  std::string Failure;
  bool OnTerminal = false;
  std::chrono::steady_clock::time_point FramesStarted;
  double LastShown = -ProgressInterval;

  // One frame: the samples up to SoundLeadFrames ahead, then the picture. A
  // stop request ends the capture where the samples end, so a stopped
  // capture's picture and sound are just as long.
  bool Encode(const Rgb565* clientArea) {
    const bool stopping = StopRequested.load(std::memory_order_relaxed);
    if (stopping && Done >= SoundFrames) return false;
    if (Done == 0) FramesStarted = std::chrono::steady_clock::now();
    const std::uint32_t soundWanted = std::min(Plan.Frames(), Done + 1 + SoundLeadFrames);
    for (; !stopping && SoundFrames < soundWanted; ++SoundFrames) {
      Music.Render(Samples.data(), SamplesPerFrame);
      Failure = platform::WriteToEncoder(Encoder.Audio, Samples.data(), Samples.size() * sizeof(std::int16_t));
      if (!Failure.empty()) return false;
    }
    ConvertPicture(clientArea, Scaler, Picture.data());
    Failure = platform::WriteToEncoder(Encoder.Video, Picture.data(), Picture.size());
    if (!Failure.empty()) return false;
    ++Done;
    ShowProgress();
    return true;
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
  if (signal == SIGINT) return "Ctrl+C (SIGINT)";
  if (signal == SIGTERM) return "SIGTERM";
  return "signal " + std::to_string(signal);
}

std::string TickSpan(std::uint32_t first, std::uint32_t frames) {
  return "ticks " + std::to_string(first) + ".." + std::to_string(first + frames - 1);
}

}  // namespace

int RunRenderMode(const LongOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  Capture capture;
  if (const std::string error = PlanRender(options, capture.Plan); !error.empty()) {
    Say(error);
    return ExitUsage;
  }
  const RenderPlan& plan = capture.Plan;
  const std::string& target = options.RenderFile;
  std::error_code error;
  if (std::filesystem::is_directory(target, error)) {
    Say(target + " is a directory");
    return ExitFailure;
  }
  WatchStopSignals(RequestStop);
  // An encoder that dies makes our writes fail with EPIPE instead of killing us.
  ::signal(SIGPIPE, SIG_IGN);

  if (std::string failure = capture.Music.Open(ModuleFile, RenderSampleRate); !failure.empty()) {
    Say(failure);
    return ExitFailure;
  }
  frame::MmxAvailable = platform::MmxAvailable();
  if (std::string failure = StartHeadless(ShotSink); !failure.empty()) {
    Say(failure);
    return ExitFailure;
  }

  std::string part;
  if (std::string failure = MakePartFile(target, part); !failure.empty()) {
    Say(failure);
    return ExitFailure;
  }
  // "file:" makes the encoder take the name as a plain path, whatever it
  // starts with or holds ("-", ":").
  const std::vector<std::string> arguments = EncoderArguments(plan, EncoderVideoFd, EncoderAudioFd, "file:" + part);
  if (std::string failure = platform::StartEncoder(arguments, EncoderVideoFd, EncoderAudioFd, capture.Encoder);
      !failure.empty()) {
    std::remove(part.c_str());
    Say(failure + ": a capture needs ffmpeg (Debian package ffmpeg)");
    return ExitFailure;
  }

  capture.Scaler = MakePictureScaler(plan);
  capture.Picture.resize(plan.PictureBytes());
  capture.Samples.resize(static_cast<std::size_t>(SamplesPerFrame) * RenderChannels);
  capture.OnTerminal = ::isatty(STDERR_FILENO) != 0;
  if (capture.OnTerminal && plan.First > 0) {
    std::fprintf(stderr, "quorvane --render: running ticks 0..%u headless to reach the first frame", plan.First - 1);
    std::fflush(stderr);
  }
  PartFile = part;
  EncoderId.store(capture.Encoder.Id, std::memory_order_release);
  capture.Music.Skip(std::uint64_t{plan.First} * SamplesPerFrame);
  RunFrameSpan(
      plan.First, plan.Last,
      [&capture](std::uint32_t, const Rgb565* clientArea) { return capture.Encode(clientArea); },
      &StopRequested);
  // With its input closed the encoder finishes by itself; from here on a
  // second stop signal leaves it alone.
  EncoderId.store(-1, std::memory_order_release);
  const std::string encoderFailure = platform::FinishEncoder(capture.Encoder);
  capture.EndProgressLine();

  const std::uint32_t done = capture.Done;
  const bool stopped = done < plan.Frames();
  const int signal = StopSignal.load(std::memory_order_relaxed);
  const int stopExit = 128 + signal;
  const std::string stopName = SignalName(signal);
  if (done == 0 && capture.Failure.empty()) {
    std::remove(part.c_str());
    Say("stopped by " + stopName + " before the first frame; " + target + " was not written");
    return stopExit;
  }
  if (!capture.Failure.empty() || !encoderFailure.empty()) {
    std::remove(part.c_str());
    const std::string cause = !encoderFailure.empty() ? encoderFailure : capture.Failure;
    Say("ffmpeg failed (" + cause + "); its unfinished output was removed and " + target + " was not written");
    return ExitFailure;
  }
  if (std::rename(part.c_str(), target.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    std::remove(part.c_str());
    Say("cannot write " + target + ": " + why);
    return ExitFailure;
  }
  const double length = static_cast<double>(done) / RenderFrameRate;
  const double wall = SecondsSince(started);
  const std::string size = std::to_string(plan.Width) + "x" + std::to_string(plan.Height);
  if (stopped) {
    Say("stopped by " + stopName + ": " + target + " holds the first " + std::to_string(done) + " of " +
        std::to_string(plan.Frames()) + " frames (" + TickSpan(plan.First, done) + ", " + DurationText(length) +
        ") and plays to there");
    return stopExit;
  }
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.0f", wall > 0 ? done / wall : 0.0);
  Say("wrote " + target + ": " + std::to_string(done) + " frames (" + TickSpan(plan.First, done) + ", " +
      DurationText(length) + " at 60 fps), " + size + ", 48 kHz stereo, in " + DurationText(wall) + " (" + rate +
      " frames per second)");
  return ExitDone;
}

}  // namespace shell
