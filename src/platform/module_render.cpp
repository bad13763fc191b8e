#include "platform/module_render.h"

#include <cstring>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <vector>

#include "platform/module_file.h"
#include "platform/module_playback.h"

namespace platform {

ModuleRender::ModuleRender() = default;
ModuleRender::~ModuleRender() = default;

std::string ModuleRender::Open(const char* fileName, std::int32_t sampleRate) {
  std::vector<char> bytes;
  if (std::string why = ReadModuleFile(fileName, bytes); !why.empty()) return why;
  if (std::string why = ModuleTruncation(bytes); !why.empty())
    return std::string("invalid module ") + fileName + ": " + why;
  // The loader's messages go to a log of our own rather than to stderr.
  std::ostringstream log;
  try {
    Module = std::make_unique<openmpt::module>(bytes, log);
  } catch (const std::exception& error) {
    return std::string("invalid module ") + fileName + ": " + RefusedModuleText(bytes, error.what());
  }
  Module->set_repeat_count(-1);
  ApplyPlaybackSettings(*Module);
  SampleRate = sampleRate;
  return {};
}

void ModuleRender::Skip(std::uint64_t frames) {
  if (Module) DropFrames(*Module, SampleRate, frames);
}

void ModuleRender::Render(std::int16_t* samples, std::size_t frames) {
  std::size_t done = 0;
  if (Module) {
    try {
      done = Module->read_interleaved_stereo(SampleRate, frames, samples);
    } catch (...) {
      done = 0;
    }
  }
  // A module that ends in spite of repeating for ever leaves silence.
  std::memset(samples + 2 * done, 0, (frames - done) * 2 * sizeof(std::int16_t));
}

}  // namespace platform
