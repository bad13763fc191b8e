#pragma once
// Where the show's data files, qvane.dat and qvane.mod, are read from: the
// current directory when it holds a qvane.dat, as it always has (loose member
// files there included), otherwise the installed data folder beside the
// executable, ../share/quorvane, so a prefix moved elsewhere still works.
#include <string>

namespace shell {

struct DataFolder {
  // Prepended to the data files' names: empty for the current directory, else
  // the installed folder with a trailing "/".
  std::string Prefix;
  // The installed folder that was looked in, for the message when neither
  // place has the data; empty where none was looked in.
  std::string Installed;
};

// Looks in the current directory, then in ../share/quorvane beside the
// executable.
DataFolder FindDataFolder();

}  // namespace shell
