#pragma once
// The command line's switches: "?", "h", "help" and "nosound", each also with
// a leading "/" or "-", compared without case, whole arguments only.
#include <string>
#include <vector>

namespace shell {

// The program's arguments, its own name excluded.
void SetArguments(std::vector<std::string> arguments);

// Scans the arguments afresh on every call; keeps no state.
bool HasSwitch(const std::string& name);

}  // namespace shell
