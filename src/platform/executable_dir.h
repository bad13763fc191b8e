#pragma once
// Where the running program's own executable lies, so that installed data can
// be found beside it wherever its prefix was moved.
#include <string>

namespace platform {

// The folder of the running executable, symbolic links resolved; empty when
// the system cannot tell.
std::string ExecutableDir();

}  // namespace platform
