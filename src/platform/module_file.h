#pragma once
// The music module as a file: read whole with limits, and checked for the
// damage that the player itself lets pass.
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Far beyond any 4-channel module.
constexpr std::size_t MaxModuleBytes = std::size_t{64} << 20;

// Reads a regular file of at most MaxModuleBytes into bytes. Returns an empty
// text, or why not in words naming the file. A directory, device or FIFO is
// refused without reading (or waiting on) it.
std::string ReadModuleFile(const char* fileName, std::vector<char>& bytes);

// For a ProTracker-style module (a channel signature at byte 1080): an empty
// text when the file holds every pattern its order list names and every
// sample its headers count, else what is missing. Other formats are left to
// the player: empty text.
std::string ModuleTruncation(const std::vector<char>& bytes);

// Why the player refused a file, in words that say what the file holds: "the
// file is empty", "a PNG picture, not a tracker module", "text, not a
// tracker module", or, for content nothing here recognises, "not a tracker
// module" with the player's own reason.
std::string RefusedModuleText(const std::vector<char>& bytes, const std::string& playerReason);

}  // namespace platform
