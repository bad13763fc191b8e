#include "platform/sound.h"

#include <SDL.h>

#include <libopenmpt/libopenmpt.hpp>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/module_file.h"
#include "platform/module_playback.h"
#include "platform/quiet_stderr.h"

namespace platform {

namespace {
enum SoundError : std::int32_t {
  NoError = 0,
  NotInitialised,
  AudioInitFailed,
  DeviceOpenFailed,
  FileOpenFailed,
  ModuleInvalid,
  BadHandle,
  NotPlaying,
};

constexpr int SampleRate = 44100;
constexpr std::uint32_t TheModule = 1;
constexpr std::uint32_t ThePlay = 1;

bool Initialised = false;
SDL_AudioDeviceID Device = 0;
std::unique_ptr<openmpt::module> Module;
// The module the device's thread renders; guarded by SDL's device lock.
openmpt::module* Playing = nullptr;
// The module file as read, for a fresh module at a new place, and the repeat
// count it plays with.
std::vector<char> ModuleBytes;
std::int32_t RepeatCount = 0;
// Where the module stands, in stereo samples from the song's start as a run
// from the start counts them (skips, moves and what the device played);
// guarded by SDL's device lock while the module plays.
std::uint64_t ModuleFrame = 0;

std::int32_t LastError = NoError;
std::string LastDetail;

bool Fail(SoundError code, std::string detail) {
  LastError = code;
  LastDetail = std::move(detail);
  return false;
}

// Runs on SDL's audio thread.
void Render(void*, Uint8* stream, int length) {
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  const std::size_t frames = static_cast<std::size_t>(length) / (2 * sizeof(std::int16_t));
  std::size_t done = 0;
  if (Playing != nullptr) {
    try {
      done = Playing->read_interleaved_stereo(SampleRate, frames, samples);
      ModuleFrame += done;
    } catch (...) {
      done = 0;
    }
  }
  SDL_memset(samples + 2 * done, 0, (frames - done) * 2 * sizeof(std::int16_t));
}
}  // namespace

bool SoundStartup() {
  LastError = NoError;
  LastDetail.clear();
  return true;
}

bool SoundInit() {
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return Fail(AudioInitFailed, std::string("cannot start audio: ") + SDL_GetError());
  }
  Initialised = true;
  return true;
}

bool SoundStartBackgroundPlay(std::int32_t) {
  if (!Initialised) return Fail(NotInitialised, "sound is not initialised");
  SDL_AudioSpec wanted{};
  wanted.freq = SampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = Render;
  {
    const QuietStderr quiet;
    Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  }
  if (Device == 0) return Fail(DeviceOpenFailed, std::string("cannot open audio device: ") + SDL_GetError());
  SDL_PauseAudioDevice(Device, 0);
  return true;
}

std::uint32_t SoundLoadModule(const char* fileName) {
  if (!Initialised) return Fail(NotInitialised, "sound is not initialised");
  if (Module) return Fail(BadHandle, "a module is already loaded");
  std::vector<char> bytes;
  if (std::string why = ReadModuleFile(fileName, bytes); !why.empty()) return Fail(FileOpenFailed, why);
  if (std::string why = ModuleTruncation(bytes); !why.empty())
    return Fail(ModuleInvalid, std::string("invalid module ") + fileName + ": " + why);
  // The loader's messages go to a log of our own rather than to stderr; a
  // module it cannot take at all is an exception.
  std::ostringstream log;
  try {
    Module = std::make_unique<openmpt::module>(bytes, log);
    ApplyPlaybackSettings(*Module);
    ModuleBytes = std::move(bytes);
  } catch (const std::exception& error) {
    return Fail(ModuleInvalid,
                std::string("invalid module ") + fileName + ": " + RefusedModuleText(bytes, error.what()));
  }
  return TheModule;
}

// The device's thread renders only a playing module, but the skip takes its
// lock all the same: the module's position is what that thread reads.
bool SoundSeekModule(std::uint32_t module, std::uint32_t ticks, std::int32_t tickRate) {
  if (module != TheModule || !Module) return Fail(BadHandle, "no such module");
  if (tickRate <= 0) return Fail(BadHandle, "no tick rate");
  std::string failure;
  if (Device != 0) SDL_LockAudioDevice(Device);
  try {
    const std::uint64_t frames = std::uint64_t{ticks} * SampleRate / static_cast<std::uint32_t>(tickRate);
    DropFrames(*Module, SampleRate, frames);
    ModuleFrame += frames;
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (Device != 0) SDL_UnlockAudioDevice(Device);
  if (!failure.empty()) return Fail(ModuleInvalid, "cannot seek in the module: " + failure);
  return true;
}

// A module that is not heard and stands before the new place within the
// song's first pass goes on from where it stands: what it renders on the way
// is what a fresh module renders there. Otherwise a fresh module is made and
// moved outside the lock, so the music goes on while it is prepared; only the
// hand-over takes the lock.
bool SoundMoveModule(std::uint32_t module, std::uint32_t ticks, std::int32_t tickRate) {
  if (module != TheModule || !Module) return Fail(BadHandle, "no such module");
  if (tickRate <= 0) return Fail(BadHandle, "no tick rate");
  const std::uint64_t target = std::uint64_t{ticks} * SampleRate / static_cast<std::uint32_t>(tickRate);
  if (Device != 0) SDL_LockAudioDevice(Device);
  const bool heard = Playing != nullptr;
  const std::uint64_t standing = ModuleFrame;
  if (Device != 0) SDL_UnlockAudioDevice(Device);
  try {
    const auto pass = static_cast<std::uint64_t>(Module->get_duration_seconds() * SampleRate);
    if (!heard && standing <= target && target < pass) {
      DropFrames(*Module, SampleRate, target - standing);
      ModuleFrame = target;
      return true;
    }
    std::ostringstream log;
    auto moved = std::make_unique<openmpt::module>(ModuleBytes, log);
    ApplyPlaybackSettings(*moved);
    moved->set_repeat_count(RepeatCount);
    DropFrames(*moved, SampleRate, target);
    if (Device != 0) SDL_LockAudioDevice(Device);
    Module.swap(moved);
    ModuleFrame = target;
    if (heard) Playing = Module.get();
    if (Device != 0) SDL_UnlockAudioDevice(Device);
  } catch (const std::exception& error) {
    return Fail(ModuleInvalid, std::string("cannot seek in the module: ") + error.what());
  }
  return true;
}

bool SoundPauseModule(std::uint32_t playHandle, bool paused) {
  if (playHandle != ThePlay || Device == 0 || !Module) return Fail(NotPlaying, "the module is not playing");
  SDL_LockAudioDevice(Device);
  Playing = paused ? nullptr : Module.get();
  SDL_UnlockAudioDevice(Device);
  return true;
}

std::uint32_t SoundPlayModule(std::uint32_t module, bool loop) {
  if (Device == 0) return Fail(NotInitialised, "background play has not started");
  if (module != TheModule || !Module) return Fail(BadHandle, "no such module");
  RepeatCount = loop ? -1 : 0;
  Module->set_repeat_count(RepeatCount);
  SDL_LockAudioDevice(Device);
  Playing = Module.get();
  SDL_UnlockAudioDevice(Device);
  return ThePlay;
}

bool SoundStopModule(std::uint32_t playHandle) {
  if (playHandle != ThePlay || Device == 0) return Fail(NotPlaying, "the module is not playing");
  SDL_LockAudioDevice(Device);
  Playing = nullptr;
  SDL_UnlockAudioDevice(Device);
  return true;
}

bool SoundFreeModule(std::uint32_t module) {
  if (module != TheModule || !Module) return Fail(BadHandle, "no such module");
  if (Device != 0) {
    SDL_LockAudioDevice(Device);
    if (Playing == Module.get()) Playing = nullptr;
    SDL_UnlockAudioDevice(Device);
  }
  Module.reset();
  return true;
}

bool SoundStopBackgroundPlay() {
  if (Device == 0) return Fail(NotPlaying, "background play has not started");
  SDL_CloseAudioDevice(Device);
  Device = 0;
  Playing = nullptr;
  return true;
}

bool SoundClose() {
  const QuietStderr quiet;
  if (Device != 0) {
    SDL_CloseAudioDevice(Device);
    Device = 0;
    Playing = nullptr;
  }
  Module.reset();
  if (Initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  Initialised = false;
  return true;
}

std::int32_t SoundLastError() { return LastError; }

const char* SoundErrorMessage(std::int32_t code) {
  if (code == LastError && !LastDetail.empty()) return LastDetail.c_str();
  switch (code) {
    case NoError: return "no error";
    case NotInitialised: return "sound is not initialised";
    case AudioInitFailed: return "cannot start audio";
    case DeviceOpenFailed: return "cannot open audio device";
    case FileOpenFailed: return "cannot open module file";
    case ModuleInvalid: return "invalid module";
    case BadHandle: return "no such module";
    case NotPlaying: return "the module is not playing";
    default: return "unknown error";
  }
}

}  // namespace platform
