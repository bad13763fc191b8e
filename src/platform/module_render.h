#pragma once
// The music module rendered to samples in the calling thread, for a capture:
// the same file checks and the same looping as the show's sound layer, with
// no audio device.
#include <cstdint>
#include <memory>
#include <string>

namespace openmpt {
class module;
}

namespace platform {

class ModuleRender {
 public:
  ModuleRender();
  ~ModuleRender();
  ModuleRender(const ModuleRender&) = delete;
  ModuleRender& operator=(const ModuleRender&) = delete;

  // Loads the module file (relative to the current directory), set to repeat
  // for ever. Returns an empty text or the failure naming the file.
  std::string Open(const char* fileName, std::int32_t sampleRate);

  // Renders and drops the first `frames` stereo samples: the module then
  // stands exactly where a run from its start would be after them.
  void Skip(std::uint64_t frames);

  // Writes `frames` interleaved 16-bit stereo samples.
  void Render(std::int16_t* samples, std::size_t frames);

 private:
  std::unique_ptr<openmpt::module> Module;
  std::int32_t SampleRate = 0;
};

}  // namespace platform
