#include "shell/data_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/executable_dir.h"
#include "platform/files.h"
#include "platform/system_files.h"

namespace shell {

namespace {

constexpr char ArchiveName[] = "qvane.dat";
constexpr char ModuleName[] = "qvane.mod";

// The current directory as an absolute name, or "." when it has none (it was
// removed).
std::string CurrentFolder() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string(".") : platform::TextFromPath(here);
}

}  // namespace

DataFolder FindDataFolder() {
  DataFolder data;
  const std::string here = CurrentFolder();
  data.LookedIn.push_back(here);
  // Anything named qvane.dat here keeps the current directory, so that one
  // which is no regular file is reported rather than silently passed over.
  if (platform::PathExists(ArchiveName)) {
    data.Folder = here;
    data.Module = InFolder(here, ModuleName);
    return data;
  }
  data.ArchiveFound = false;
  for (const std::string& folder : platform::DataFoldersBesideExecutable()) {
    // The executable's own folder may be the current one, already looked in.
    std::error_code error;
    if (std::filesystem::equivalent(platform::PathFromText(folder), ".", error)) continue;
    data.LookedIn.push_back(folder);
    if (!data.ArchiveFound && platform::FileExists(InFolder(folder, ArchiveName))) {
      data.ArchiveFound = true;
      data.Folder = folder;
    }
  }
  if (data.ArchiveFound) {
    data.Module = InFolder(data.Folder, ModuleName);
    return data;
  }
  // No archive anywhere: loose files in the current directory may stand in
  // for it, and the module is taken from wherever one is.
  data.Folder = here;
  data.Module = InFolder(here, ModuleName);
  for (const std::string& folder : data.LookedIn) {
    if (platform::FileExists(InFolder(folder, ModuleName))) {
      data.Module = InFolder(folder, ModuleName);
      break;
    }
  }
  return data;
}

}  // namespace shell
