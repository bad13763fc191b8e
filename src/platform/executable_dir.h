#pragma once
// Where the running program's own executable lies, so that installed data can
// be found beside it wherever its prefix was moved.
#include <string>
#include <vector>

namespace platform {

// The folder of the running executable, symbolic links resolved; empty when
// the system cannot tell.
std::string ExecutableDir();

// The folders beside the executable that may hold the show's data, in the
// order they are looked in: ../share/quorvane of an installed prefix, and on
// Windows before it the executable's own folder, where an unzipped release
// keeps its data. Empty when the executable's folder is unknown.
std::vector<std::string> DataFoldersBesideExecutable();

}  // namespace platform
