#pragma once
// Work run in a process of its own that starts from this process's state, so
// that each of several runs starts from the same point. On Linux the copy is
// forked. Windows has no fork: the copy is this program started again with
// the same command line, which comes to the same call by the same way and
// there does the work in place of starting another copy.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Runs `work` in a copy and sets `result` to the bytes it returned. Returns
// an empty text, or why no result came (the copy failed or could not start).
std::string RunInCopy(const std::function<std::vector<std::uint8_t>()>& work, std::vector<std::uint8_t>& result);

// True in a copy that is a fresh start (Windows) until it reaches RunInCopy:
// what the program says before that point it says once, not once a copy.
bool IsCopy();

}  // namespace platform
