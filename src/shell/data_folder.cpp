#include "shell/data_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/executable_dir.h"
#include "platform/files.h"
#include "platform/system_files.h"

namespace shell {

namespace {

constexpr char ArchiveName[] = "qvane.dat";

}  // namespace

DataFolder FindDataFolder() {
  // Anything named qvane.dat here keeps the current directory, so that one
  // which is no regular file is reported rather than silently passed over.
  if (platform::PathExists(ArchiveName)) return {};
  DataFolder data;
  for (const std::string& folder : platform::DataFoldersBesideExecutable()) {
    // The executable's own folder may be the current one, already looked in.
    std::error_code error;
    if (std::filesystem::equivalent(platform::PathFromText(folder), ".", error)) continue;
    data.LookedIn.push_back(folder);
    if (data.Prefix.empty() && platform::FileExists(folder + "/" + ArchiveName)) data.Prefix = folder + "/";
  }
  return data;
}

}  // namespace shell
