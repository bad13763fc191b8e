// Quorvane: the program's entry. Brings the shell up in a fixed order, reads
// the switches, starts the sound, loads the sections, hands the show to the
// clock thread and pumps window messages until it is over, then stops the
// sound and reports the average frame rate. "--shot DIR TICK..." runs the
// same start-up and chain headless instead.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/cpu.h"
#include "platform/message_box.h"
#include "platform/png_file.h"
#include "platform/program_start.h"
#include "platform/run_copy.h"
#include "platform/sound.h"
#include "platform/stop_signals.h"
#include "platform/system_files.h"
#include "platform/terminal.h"
#include "platform/title_text.h"
#include "platform/time.h"
#include "platform/window.h"
#include "shell/bench_run.h"
#include "shell/clock.h"
#include "shell/data_folder.h"
#include "frame/frame_buffer.h"
#include "shell/fast_forward.h"
#include "shell/exit_codes.h"
#include "shell/frame_mailbox.h"
#include "shell/frame_rate_report.h"
#include "shell/lifecycle.h"
#include "shell/long_options.h"
#include "shell/message_loop.h"
#include "shell/player.h"
#include "shell/render_mode.h"
#include "shell/shot_driver.h"
#include "shell/snapshots.h"
#include "shell/switches.h"
#include "shell/usage.h"
#include "show/chain_ticks.h"
#include "show/state.h"

namespace {

using shell::ExitDone;
using shell::ExitFailure;
using shell::ExitUsage;
constexpr std::int32_t ShowTickRate = 60;
constexpr std::uint32_t PausePerMessage = 50;  // ms, keeps the main thread out of the clock's way

std::uint32_t MusicModule = 0;
std::uint32_t MusicPlayHandle = 0;
std::thread::id MainThread;
// Where qvane.dat and qvane.mod are read from, found once at the start.
shell::DataFolder Data;

// Stops everything that runs and ends the process. The clock thread is joined
// before the window that its frames go to is closed.
[[noreturn]] void Exit(int code) {
  shell::StopClock();
  shell::CloseMailbox();
  platform::CloseMainWindow();
  std::exit(code);
}

[[noreturn]] void Fail(const std::string& text) {
  platform::ShowMessageBox(text, platform::BoxIcon::Error);
  Exit(ExitFailure);
}

bool SoundWanted() { return !shell::HasSwitch("nosound"); }

bool HelpWanted() { return shell::HasSwitch("?") || shell::HasSwitch("h") || shell::HasSwitch("help"); }

[[noreturn]] void ShowHelp() {
  platform::ShowMessageBox("nosound : DISABLE SOUND", platform::BoxIcon::Question);
  Exit(ExitFailure);
}

[[noreturn]] void ReportSoundError() {
  std::string text = std::string("Midas Sound Error: ") +
                     platform::SoundErrorMessage(platform::SoundLastError());
  if (MusicModule == 0) text += shell::ModuleLookedInNote(Data);
  if (text.size() > 255) text.resize(255);
  std::fputs("quorvane: the switch nosound plays the show without sound\n", stderr);
  platform::ShowMessageBox(text, platform::BoxIcon::Error);
  platform::SoundClose();
  Exit(ExitFailure);
}

// The newest view in the mailbox, or null when none arrived since the last.
const Rgb565* NewestView() {
  const Rgb565* view = nullptr;
  return shell::TakeFrame(view) ? view : nullptr;
}

// The tick after which the clock thread drew the newest view it handed on:
// the moment the window shows, named in the player's title.
std::atomic<std::uint32_t> HandedTick{0};

// Frames from the main thread (the loading picture) go to the window at once;
// the clock thread's go through the mailbox, and the main thread presents the
// newest of them at the display's pace.
void WindowSink(const Rgb565* pixels, std::int32_t lines) {
  if (std::this_thread::get_id() == MainThread) {
    if (shell::HandFrame(pixels, lines)) {
      if (const Rgb565* view = NewestView()) platform::PresentView(view);
    }
  } else {
    shell::HandFrame(pixels, lines);
    HandedTick.store(shell::TickCount.load(std::memory_order_relaxed), std::memory_order_relaxed);
  }
}

// A key or the close box: the clock runs no further handler, nothing more is
// presented, and the message loop ends.
void EndShowNow() {
  shell::CloseMailbox();
  if (shell::ClockRunning.load(std::memory_order_relaxed)) shell::StopClock();
  platform::ReleaseWindowDrawing();
  platform::PostQuit();
}

void StartSound() {
  platform::SoundStartup();
  if (!platform::SoundInit()) ReportSoundError();
  if (!platform::SoundStartBackgroundPlay(0)) ReportSoundError();
  MusicModule = platform::SoundLoadModule(Data.Module.c_str());
  if (MusicModule == 0) ReportSoundError();
}

void StopSound() {
  if (!platform::SoundStopModule(MusicPlayHandle)) ReportSoundError();
  if (!platform::SoundFreeModule(MusicModule)) ReportSoundError();
  if (!platform::SoundStopBackgroundPlay()) ReportSoundError();
  if (!platform::SoundClose()) ReportSoundError();
}

// The live show's first tick and the frames drawn before it: a show started
// with "--from" reports the rate of its live part only, not of the ticks and
// frames run headless before it. The tick base is set last (release), so a
// reader that sees it sees the frame base too; until then the live part has
// no ticks.
constexpr std::uint32_t NotLiveYet = 0xFFFFFFFFu;
std::atomic<std::uint32_t> LiveFrameBase{0};
std::atomic<std::uint32_t> LiveTickBase{0};
// "--controls" plays in stretches between pauses and seeks: the ticks and
// frames of the stretches before the current one.
std::atomic<std::uint32_t> EarlierTicks{0};
std::atomic<std::uint32_t> EarlierFrames{0};

std::string LiveFrameRateText(std::int32_t tickRate) {
  const std::uint32_t tickBase = LiveTickBase.load(std::memory_order_acquire);
  const std::uint32_t ticks = shell::TickCount.load(std::memory_order_relaxed);
  const std::uint32_t frames = frame::FrameCount.load(std::memory_order_relaxed);
  const std::uint32_t earlierTicks = EarlierTicks.load(std::memory_order_relaxed);
  const std::uint32_t earlierFrames = EarlierFrames.load(std::memory_order_relaxed);
  if (tickBase == NotLiveYet || ticks < tickBase)
    return shell::FrameRateText(earlierFrames, tickRate, earlierTicks);
  return shell::FrameRateText(earlierFrames + frames - LiveFrameBase.load(std::memory_order_relaxed), tickRate,
                              earlierTicks + ticks - tickBase);
}

// A stretch of live play begins (the clock about to start) or ends (the
// clock stopped).
void BeginLiveStretch() {
  LiveFrameBase.store(frame::FrameCount.load(std::memory_order_relaxed), std::memory_order_relaxed);
  LiveTickBase.store(shell::TickCount.load(std::memory_order_relaxed), std::memory_order_release);
}

void EndLiveStretch() {
  const std::uint32_t tickBase = LiveTickBase.load(std::memory_order_acquire);
  if (tickBase == NotLiveYet) return;
  const std::uint32_t ticks = shell::TickCount.load(std::memory_order_relaxed);
  const std::uint32_t frames = frame::FrameCount.load(std::memory_order_relaxed);
  EarlierTicks.fetch_add(ticks - tickBase, std::memory_order_relaxed);
  EarlierFrames.fetch_add(frames - LiveFrameBase.load(std::memory_order_relaxed), std::memory_order_relaxed);
  LiveTickBase.store(NotLiveYet, std::memory_order_release);
}

// "--from TICK": the ticks before TICK run here by the fast run-up, with no
// sink (the window keeps the loading picture). Past the show's end nothing
// changes but the frozen frame, and the show ends at its first frame: the
// run stops at the end. A key or the close box cuts the run-up short; the
// show then never starts (no clock, no live frame) and its report, with or
// without sound, is that of a show with no live part: 0.0 frames per second.
// Returns whether the run-up reached its tick; liveStart is the live show's
// first tick.
bool FastForwardTo(std::uint32_t tick, std::uint32_t& liveStart) {
  const std::uint32_t from = std::min(tick, shell::ShowEndTick);
  liveStart = 0;
  if (from == 0) return true;
  LiveTickBase.store(NotLiveYet, std::memory_order_release);
  shell::EnableShow();
  frame::SetBlitSink(nullptr);
  // A key or the close box is looked for at most every 20 ms: each look pumps
  // SDL's events, a round trip to the X server, and looking after every few
  // frames of a run-up that takes well under a second doubled its time.
  std::uint32_t lastLook = platform::Milliseconds();
  liveStart = shell::FastForward(from, [&lastLook] {
    const std::uint32_t now = platform::Milliseconds();
    if (now - lastLook < 20) return false;
    lastLook = now;
    return platform::EndRequested();
  });
  frame::SetBlitSink(WindowSink);
  if (liveStart < from) return false;
  LiveFrameBase.store(frame::FrameCount.load(std::memory_order_relaxed), std::memory_order_relaxed);
  LiveTickBase.store(liveStart, std::memory_order_release);
  return true;
}

// A stop signal ends the program at once, from the watcher's thread: the
// report goes to stderr only, as no one is there to close a box.
[[noreturn]] void StopOnSignal(int) {
  const std::string report = LiveFrameRateText(ShowTickRate);
  std::fprintf(stderr, "%s\n", report.c_str());
  std::fflush(stderr);
  std::_Exit(ExitDone);
}

platform::Message WaitForMessage() { return platform::WaitMessage(NewestView); }

void PauseAfterMessage() { platform::PauseForMessages(PausePerMessage, NewestView); }

// "--controls": the show as a film to pause, seek and step. The main thread
// owns the show's state whenever the clock is stopped: a pause stops the
// clock thread (joined, so everything it wrote is visible here), and a seek
// or step then runs on this thread from the snapshots, draws the new moment
// headless and presents it, and starts the clock again when playing. No word
// is shared with the clock thread beyond the ones it always shares.
struct Player {
  bool Sound = false;
  bool Gentle = false;
  bool Paused = false;
  std::uint32_t Tick = 0;        // the moment on screen while paused
  std::uint32_t TitleShown = 0;  // milliseconds at the last title while playing
  // The tick the music must move to before it plays again: moved only then,
  // so that steps and seeks while paused cost no rendering of the song.
  bool MusicMoves = false;
  std::uint32_t MusicTick = 0;
};
Player Controls;

constexpr std::uint32_t TitleEvery = 250;  // ms, while playing

void ShowTitle(std::uint32_t tick, bool paused) {
  platform::SetWindowTitle(shell::PlayerTitle(tick, paused));
  Controls.TitleShown = platform::Milliseconds();
}

void ShowTitle(std::uint32_t tick) { ShowTitle(tick, Controls.Paused); }

// The moment on screen: the paused one, or the newest the clock drew.
// Past the end the clock counts ticks that change nothing: they are the end.
std::uint32_t PlayerTick() {
  if (Controls.Paused) return Controls.Tick;
  return std::min(HandedTick.load(std::memory_order_relaxed), shell::ShowEndTick);
}

// The music is first played here, after its move to the first moment, so
// that not a sample of the song's start is heard before it.
void StartPlaying() {
  if (Controls.Sound && Controls.MusicMoves &&
      !platform::SoundMoveModule(MusicModule, Controls.MusicTick, ShowTickRate))
    ReportSoundError();
  Controls.MusicMoves = false;
  shell::ForgetSeekPosition();
  BeginLiveStretch();
  shell::GentleClock = Controls.Gentle;
  shell::StartClock(ShowTickRate);
  if (Controls.Sound) {
    if (MusicPlayHandle == 0) {
      MusicPlayHandle = platform::SoundPlayModule(MusicModule, true);
      if (MusicPlayHandle == 0) ReportSoundError();
    } else if (!platform::SoundPauseModule(MusicPlayHandle, false)) {
      ReportSoundError();
    }
  }
  Controls.Paused = false;
}

// The clock stops and the newest view it drew stays on screen: a plain
// pause keeps the frame as it was drawn live.
void StopPlaying() {
  shell::StopClock();
  EndLiveStretch();
  if (Controls.Sound && !platform::SoundPauseModule(MusicPlayHandle, true)) ReportSoundError();
  if (const Rgb565* view = NewestView()) platform::PresentView(view);
  Controls.Tick = std::min(HandedTick.load(std::memory_order_relaxed), shell::ShowEndTick);
  Controls.Paused = true;
}

// The new moment drawn headless (no frame reaches the window on the way),
// then shown; the music moves to its sample before it plays again.
void MoveTo(std::uint32_t target, bool staysPaused) {
  const bool playing = !Controls.Paused;
  if (playing) StopPlaying();
  NewestView();
  frame::SetBlitSink(nullptr);
  Controls.Tick = shell::SeekTo(target);
  frame::SetBlitSink(WindowSink);
  HandedTick.store(Controls.Tick, std::memory_order_relaxed);
  platform::PresentView(frame::FrameBuffer + frame::LetterboxTop * frame::FrameWidth);
  Controls.MusicMoves = true;
  Controls.MusicTick = Controls.Tick;
  // The title first: the music's move before play goes on takes a moment.
  const bool plays = playing && !staysPaused;
  ShowTitle(Controls.Tick, !plays);
  if (plays) StartPlaying();
}

void TogglePause() {
  if (Controls.Paused) {
    StartPlaying();
  } else {
    StopPlaying();
  }
  ShowTitle(PlayerTick());
}

// The player's message loop: keys move the show instead of ending it; the
// close box, Escape and Q end it. At the show's end the last frame stays,
// paused, and the keys go on working.
void RunPlayer() {
  ShowTitle(PlayerTick());
  for (;;) {
    const platform::Message message = WaitForMessage();
    if (message == platform::Message::Quit) return;
    if (!Controls.Paused && show::SpaceTicks.load(std::memory_order_relaxed) >= show::SpaceLength) {
      StopPlaying();
      ShowTitle(Controls.Tick);
    }
    switch (message) {
      case platform::Message::Frame:
        if (!Controls.Paused && platform::Milliseconds() - Controls.TitleShown >= TitleEvery)
          ShowTitle(PlayerTick());
        break;
      case platform::Message::Close:
        EndShowNow();
        break;
      case platform::Message::KeyDown: {
        const shell::PlayerMove move = shell::PlayerMoveFor(platform::LastKeyPress(), PlayerTick());
        switch (move.Action) {
          case shell::PlayerAction::TogglePause: TogglePause(); break;
          case shell::PlayerAction::Seek: MoveTo(move.Target, false); break;
          case shell::PlayerAction::Step: MoveTo(move.Target, true); break;
          case shell::PlayerAction::End: EndShowNow(); break;
          case shell::PlayerAction::Nothing: break;
        }
        break;
      }
      default:
        PauseAfterMessage();
        break;
    }
  }
}

// The player's start: the whole show run headless once for its snapshots
// (the close box cuts it short: the show then never starts), then the first
// moment drawn from them.
bool PreparePlayer(std::uint32_t from) {
  LiveTickBase.store(NotLiveYet, std::memory_order_release);
  shell::EnableShow();
  frame::SetBlitSink(nullptr);
  std::uint32_t lastLook = platform::Milliseconds();
  const std::uint32_t reached = shell::TakeSnapshots([&lastLook] {
    const std::uint32_t now = platform::Milliseconds();
    if (now - lastLook < 20) return false;
    lastLook = now;
    return platform::CloseRequested();
  });
  frame::SetBlitSink(WindowSink);
  if (reached < shell::ShowEndTick) return false;
  Controls.Paused = true;
  MoveTo(from, true);
  return true;
}

// The window's shape as the options ask for it, but never larger than the
// screen: a scale that does not fit gives way to the largest that does.
platform::WindowShape WindowShapeFor(const shell::LongOptions& options) {
  platform::WindowShape shape{options.Fullscreen, options.Smooth, options.Scale};
  if (shape.Fullscreen) return shape;
  const platform::ScreenFit fit = platform::FitScaleToScreen(shape.Scale);
  if (fit.Scale < shape.Scale) {
    std::fprintf(stderr, "quorvane: --scale %d (%d x %d) is larger than the screen (%d x %d); using --scale %d\n",
                 shape.Scale, frame::FrameWidth * shape.Scale, frame::FrameHeight * shape.Scale, fit.Width,
                 fit.Height, fit.Scale);
    shape.Scale = fit.Scale;
  }
  return shape;
}

// On a terminal the headless driver shows how far it is: thousands of
// pictures take minutes.
bool ShotProgressShown = false;
std::size_t ShotsWritten = 0;
std::size_t ShotsWanted = 0;

std::string WriteShot(const std::string& path, const Rgb565* clientArea) {
  std::string failure = platform::WritePngRgb565(path, clientArea, frame::FrameWidth, frame::FrameHeight,
                                                 frame::FrameWidth);
  ++ShotsWritten;
  if (ShotProgressShown) {
    std::fprintf(stderr, "\rquorvane --shot: %zu of %zu pictures written%s", ShotsWritten, ShotsWanted,
                 ShotsWritten == ShotsWanted || !failure.empty() ? "\n" : "");
    std::fflush(stderr);
  }
  return failure;
}

void DiscardFrame(const Rgb565*, std::int32_t) {}

std::string StartHeadlessShow(frame::BlitSink sink) {
  frame::MmxAvailable = platform::MmxAvailable();
  return shell::StartHeadless(sink, Data);
}

// "--bench": the whole show headless, timed step by step, then the table on
// stdout.
int RunBenchMode(std::int32_t repeat) {
  if (std::string failure = StartHeadlessShow(DiscardFrame); !failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return ExitFailure;
  }
  if (!platform::IsCopy())
    std::fprintf(stderr, "quorvane --bench: drawing the whole show %d time%s\n", repeat, repeat == 1 ? "" : "s");
  std::vector<shell::StepTime> steps;
  if (std::string failure = shell::TimeShowBestOf(repeat, shell::ShowEndTick, steps); !failure.empty()) {
    std::fprintf(stderr, "quorvane --bench: %s\n", failure.c_str());
    return ExitFailure;
  }
  const double memcpySeconds = shell::ViewMemcpySeconds();
  std::fputs(shell::BenchTable(shell::SummariseSteps(steps), memcpySeconds, repeat).c_str(), stdout);
  return ExitDone;
}

int RunShotMode(const std::vector<std::string>& arguments) {
  shell::ShotRequest request;
  if (const std::string error = shell::ParseShotArguments(arguments, request); !error.empty()) {
    std::fprintf(stderr, "quorvane --shot: %s\n", error.c_str());
    std::fputs(shell::Usage().c_str(), stderr);
    return ExitUsage;
  }
  std::error_code error;
  std::filesystem::create_directories(platform::PathFromText(request.Directory), error);
  if (error) {
    std::fprintf(stderr, "cannot create %s: %s\n", request.Directory.c_str(), error.message().c_str());
    return ExitFailure;
  }
  if (std::string failure = StartHeadlessShow(shell::ShotSink); !failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return ExitFailure;
  }
  ShotsWanted = request.Ticks.size();
  ShotProgressShown = platform::ErrorsGoToTerminal();
  if (std::string failure = shell::RunShots(request, WriteShot); !failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return ExitFailure;
  }
  return ExitDone;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = platform::StartProgram(argc, argv);
  Data = shell::FindDataFolder();
  if (!arguments.empty() && arguments[0] == "--shot") {
    return RunShotMode(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
  }
  if (!arguments.empty() && arguments[0].rfind("--shot=", 0) == 0) {
    std::vector<std::string> rest{arguments[0].substr(7)};
    rest.insert(rest.end(), arguments.begin() + 1, arguments.end());
    return RunShotMode(rest);
  }
  shell::LongOptions options;
  if (const std::string error = shell::ParseLongOptions(arguments, options); !error.empty()) {
    std::fprintf(stderr, "quorvane: %s\n", error.c_str());
    std::fputs(shell::Usage().c_str(), stderr);
    return ExitUsage;
  }
  switch (options.Mode) {
    case shell::RunMode::Help:
      std::fputs(shell::Usage().c_str(), stdout);
      return ExitDone;
    case shell::RunMode::Version:
      std::fputs(shell::VersionText().c_str(), stdout);
      return ExitDone;
    case shell::RunMode::Bench:
      return RunBenchMode(options.Repeat);
    case shell::RunMode::Render:
      return shell::RunRenderMode(options, Data);
    case shell::RunMode::Show:
      break;
  }
  shell::SetArguments(options.Others);
  MainThread = std::this_thread::get_id();
  platform::WatchStopSignals(StopOnSignal);

  frame::MmxAvailable = platform::MmxAvailable();
  frame::LetterboxMode = false;
  frame::ViewBase = nullptr;
  // The player's title names the moment with a dash; the locale it needs is
  // taken before any thread starts.
  if (options.Controls) platform::PrepareUtf8Titles();

  shell::ClockRunning.store(false, std::memory_order_relaxed);
  // Without a display the help still answers (on stderr) rather than the
  // window's failure.
  if (std::string cause = platform::StartVideo(); !cause.empty()) {
    if (HelpWanted()) ShowHelp();
    // No window class without a display: one message that says what is
    // missing (no box can show it).
    Fail("no display: " + cause);
  }
  if (std::string cause = platform::CreateMainWindow(WindowShapeFor(options)); !cause.empty())
    Fail("Window Create failed: " + cause);
  frame::InitFrameBuffer();
  shell::SetFrameWake(platform::WakeMainThread);
  frame::SetBlitSink(WindowSink);
  shell::StartSubsystems();

  if (HelpWanted()) ShowHelp();

  if (std::string failure = shell::CheckShowArchive(Data); !failure.empty()) Fail(failure);
  if (SoundWanted()) StartSound();

  if (std::string failure = shell::LoadShow(Data); !failure.empty()) {
    if (SoundWanted()) platform::SoundClose();
    Fail(failure);
  }

  shell::PrepareShow();
  if (options.Controls) {
    Controls.Sound = SoundWanted();
    Controls.Gentle = options.Gentle;
    if (PreparePlayer(options.From)) {
      StartPlaying();
    } else {
      // Closed before it started: the music's calls as a show cut short makes them.
      if (Controls.Sound) {
        MusicPlayHandle = platform::SoundPlayModule(MusicModule, true);
        if (MusicPlayHandle == 0) ReportSoundError();
      }
      EndShowNow();
    }
    RunPlayer();
    if (SoundWanted()) StopSound();
    platform::ShowMessageBox(LiveFrameRateText(shell::TickRate), platform::BoxIcon::None);
    Exit(ExitDone);
  }
  std::uint32_t liveStart = 0;
  if (FastForwardTo(options.From, liveStart)) {
    // The music's run-up to a later start takes a moment: done before the
    // clock starts, so that picture and sound begin together.
    if (SoundWanted() && liveStart > 0 && !platform::SoundSeekModule(MusicModule, liveStart, ShowTickRate))
      ReportSoundError();
    shell::GentleClock = options.Gentle;
    shell::StartClock(ShowTickRate);
    shell::EnableShow();
  }
  if (SoundWanted()) {
    MusicPlayHandle = platform::SoundPlayModule(MusicModule, true);
    if (MusicPlayHandle == 0) ReportSoundError();
  }

  shell::RunMessageLoop({WaitForMessage, PauseAfterMessage, EndShowNow});

  if (SoundWanted()) StopSound();

  platform::ShowMessageBox(LiveFrameRateText(shell::TickRate), platform::BoxIcon::None);
  Exit(ExitDone);
}
