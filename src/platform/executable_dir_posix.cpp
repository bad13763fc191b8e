#include "platform/executable_dir.h"

#include <filesystem>
#include <system_error>

namespace platform {

// Linux names the running executable in /proc/self/exe, whatever the name or
// relative path it was started by.
std::string ExecutableDir() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !executable.is_absolute()) return {};
  return executable.parent_path().string();
}

std::vector<std::string> DataFoldersBesideExecutable() {
  const std::string executableDir = ExecutableDir();
  if (executableDir.empty()) return {};
  return {(std::filesystem::path(executableDir) / ".." / "share" / "quorvane").lexically_normal().string()};
}

}  // namespace platform
