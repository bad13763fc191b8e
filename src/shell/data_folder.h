#pragma once
// Where the show's data files, qvane.dat and qvane.mod, are read from: the
// current directory when it holds a qvane.dat, as it always has (loose member
// files there included), otherwise a data folder beside the executable (on
// Linux the installed ../share/quorvane, so a prefix moved elsewhere still
// works; on Windows also the executable's own folder).
#include <string>
#include <vector>

namespace shell {

struct DataFolder {
  // Prepended to the data files' names: empty for the current directory, else
  // the folder with a trailing "/".
  std::string Prefix;
  // The folders beside the executable that were looked in, for the message
  // when no place has the data; empty where none was looked in.
  std::vector<std::string> LookedIn;
};

// Looks in the current directory, then in the folders beside the executable.
DataFolder FindDataFolder();

}  // namespace shell
