#pragma once
// The hidden file a capture writes before it is finished: ".NAME.partPID"
// (or ".NAME.partPID-N") beside the target NAME, renamed to NAME once the
// capture is complete. A capture killed hard leaves it behind; the next
// capture into the same folder removes those whose process has ended.
#include <string>
#include <vector>

#include "platform/processes.h"

namespace shell {

// Creates a new, empty part file for target, exclusively (the name is ours,
// never an existing file or link) and sets `part` to its path. Returns an
// empty text or the failure.
std::string MakePartFile(const std::string& target, std::string& part);

// True when `name` (a directory entry) is a capture's part file: a hidden
// name of a .mp4 or .mkv target (any case), ".part", the process id and
// perhaps "-N". Sets `owner` to the process id.
bool IsPartFileName(const std::string& name, platform::ProcessId& owner);

// Removes the part files in target's folder whose process no longer runs
// (regular files only) and returns their names.
std::vector<std::string> RemoveLeftoverPartFiles(const std::string& target);

}  // namespace shell
