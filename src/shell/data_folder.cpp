#include "shell/data_folder.h"

#include <filesystem>

#include "platform/executable_dir.h"
#include "platform/files.h"

namespace shell {

namespace {

constexpr char ArchiveName[] = "qvane.dat";

}  // namespace

DataFolder FindDataFolder() {
  // Anything named qvane.dat here keeps the current directory, so that one
  // which is no regular file is reported rather than silently passed over.
  if (platform::PathExists(ArchiveName)) return {};
  const std::string executableDir = platform::ExecutableDir();
  if (executableDir.empty()) return {};
  const std::string installed =
      (std::filesystem::path(executableDir) / ".." / "share" / "quorvane").lexically_normal().string();
  if (!platform::FileExists(installed + "/" + ArchiveName)) return {{}, installed};
  return {installed + "/", installed};
}

}  // namespace shell
