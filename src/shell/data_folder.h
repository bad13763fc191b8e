#pragma once
// Where the show's data files, qvane.dat and qvane.mod, are read from: the
// current directory when it holds a qvane.dat, as it always has (loose member
// files there included), otherwise a data folder beside the executable (on
// Linux the installed ../share/quorvane, so a prefix moved elsewhere still
// works; on Windows also the executable's own folder). Messages name every
// file with the folder it was looked for in.
#include <string>
#include <vector>

namespace shell {

struct DataFolder {
  // The folder qvane.dat is read from, as messages name it; empty: the names
  // stand as they are, relative to the current directory (the page).
  std::string Folder;
  // The module's path: beside the archive; when no folder holds the archive,
  // in the first folder that holds a module.
  std::string Module = "qvane.mod";
  // Every folder looked in, the current directory first; empty where only
  // the current directory was meant (the page).
  std::vector<std::string> LookedIn;
  // Whether a folder looked in holds something named qvane.dat.
  bool ArchiveFound = true;
};

// Looks in the current directory, then in the folders beside the executable.
DataFolder FindDataFolder();

// name inside folder, with the folder's own separator; name alone when the
// folder is empty.
std::string InFolder(const std::string& folder, const std::string& name);

// The archive's path, as it is opened and named.
std::string ArchivePath(const DataFolder& data);

// For the message of a module that could not be opened: " (looked for it in
// A and in B)" when no folder held the archive and none the module, else
// empty (the module's path names its one folder).
std::string ModuleLookedInNote(const DataFolder& data);

// "A", "A and in B", "A, in B and in C": the folders for "looked for it in".
std::string FolderList(const std::vector<std::string>& folders);

}  // namespace shell
