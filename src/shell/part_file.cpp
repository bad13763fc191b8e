#include "shell/part_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace shell {

namespace {

std::filesystem::path FolderOf(const std::string& target) {
  const std::filesystem::path path(target);
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool EndsWithVideoExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".mp4" || end == ".mkv";
}

// A process that cannot be signalled for lack of permission still runs.
bool Running(pid_t id) { return ::kill(id, 0) == 0 || errno != ESRCH; }

}  // namespace

std::string MakePartFile(const std::string& target, std::string& part) {
  const std::filesystem::path directory = FolderOf(target);
  const std::string stem =
      "." + std::filesystem::path(target).filename().string() + ".part" + std::to_string(::getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    part = (directory / (attempt == 0 ? stem : stem + "-" + std::to_string(attempt))).string();
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return {};
    }
    if (errno != EEXIST) return "cannot create a file in " + directory.string() + ": " + std::strerror(errno);
  }
  return "cannot create a file in " + directory.string() + ": too many leftovers named " + stem;
}

bool IsPartFileName(const std::string& name, pid_t& owner) {
  if (name.size() < 2 || name[0] != '.') return false;
  const std::size_t mark = name.rfind(".part");
  // At least "x.mkv" between the leading dot and ".part".
  if (mark == std::string::npos || mark < 6 || !EndsWithVideoExtension(name.substr(1, mark - 1))) return false;
  std::string number = name.substr(mark + 5);
  const std::size_t dash = number.find('-');
  if (dash != std::string::npos) {
    if (!AllDigits(number.substr(dash + 1))) return false;
    number.resize(dash);
  }
  // Process ids are positive and well below ten digits.
  if (!AllDigits(number) || number.size() > 9 || number[0] == '0') return false;
  owner = static_cast<pid_t>(std::stol(number));
  return true;
}

std::vector<std::string> RemoveLeftoverPartFiles(const std::string& target) {
  std::vector<std::string> removed;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(FolderOf(target), error)) {
    const std::string name = entry.path().filename().string();
    pid_t owner = 0;
    if (!IsPartFileName(name, owner) || owner == ::getpid() || Running(owner)) continue;
    std::error_code kind;
    if (!entry.is_regular_file(kind) || entry.is_symlink(kind)) continue;
    if (::unlink(entry.path().c_str()) == 0) removed.push_back(name);
  }
  return removed;
}

}  // namespace shell
