#include "platform/executable_dir.h"

#include <windows.h>

#include <filesystem>
#include <vector>

#include "platform/wide_text.h"

namespace platform {

// GetModuleFileNameW truncates a name that does not fit and says so only by
// filling the whole buffer, so the buffer grows until the name fits.
std::string ExecutableDir() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) break;
    if (name.size() >= 32768) return {};
    name.resize(name.size() * 2);
  }
  return Utf8Text(std::filesystem::path(name.data()).parent_path().c_str());
}

std::vector<std::string> DataFoldersBesideExecutable() {
  const std::string executableDir = ExecutableDir();
  if (executableDir.empty()) return {};
  const std::filesystem::path installed = std::filesystem::path(WideText(executableDir)) / ".." / "share" / "quorvane";
  return {executableDir, Utf8Text(installed.lexically_normal().c_str())};
}

}  // namespace platform
