/*
 * Names, creates and removes the hidden part files that sit beside a capture's target.
 * MakePartFile builds a name from the target's file name and this process's id, and tries numbered
 * variants while names are taken. IsPartFileName reads such a name back to the id that owns it,
 * which RemoveLeftoverPartFiles uses to delete only the files whose process has ended.
 */
#include "shell/part_file.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/system_files.h"

namespace shell {

namespace {

std::filesystem::path FolderOf(const std::string& target) {
  const std::filesystem::path path = platform::PathFromText(target);
  // A bare name such as "out.mkv" has no parent path, so the current folder "." is used.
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

}  // namespace

std::string MakePartFile(const std::string& target, std::string& part) {
  const std::filesystem::path directory = FolderOf(target);
  const std::string folder = platform::TextFromPath(directory);
  const std::string stem = "." + platform::TextFromPath(platform::PathFromText(target).filename()) + ".part" +
                           std::to_string(platform::CurrentProcessId());
  // At most 100 names are tried: the stem, then stem-1 to stem-99; only EEXIST moves on, and any
  // other error stops at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    part = platform::TextFromPath(directory /
                                  platform::PathFromText(attempt == 0 ? stem : stem + "-" + std::to_string(attempt)));
    int fd = -1;
    const std::int32_t code = platform::OpenForWriting(part, true, fd);
    if (code == 0) {
      // Only the path in `part` goes back to the caller; the descriptor is closed here.
      platform::CloseDescriptor(fd);
      return {};
    }
    if (code != EEXIST) return "cannot create a file in " + folder + ": " + std::strerror(code);
  }
  return "cannot create a file in " + folder + ": too many leftovers named " + stem;
}

bool IsPartFileName(const std::string& name, platform::ProcessId& owner) {
  if (name.size() < 2 || name[0] != '.') return false;
  const std::size_t mark = name.rfind(".part");
  // At least "x.mkv" between the leading dot and ".part".
  if (mark == std::string::npos || mark < 6 || !EndsWithVideoExtension(name.substr(1, mark - 1))) return false;
  // ".a.mkv.part123-4" gives "123-4": the suffix after the dash must be digits, and a bare
  // trailing dash fails AllDigits("").
  std::string number = name.substr(mark + 5);
  const std::size_t dash = number.find('-');
  if (dash != std::string::npos) {
    if (!AllDigits(number.substr(dash + 1))) return false;
    number.resize(dash);
  }
  // Process ids are positive and well below ten digits.
  if (!AllDigits(number) || number.size() > 9 || number[0] == '0') return false;
  // At most nine digits, so stoll cannot overflow.
  owner = std::stoll(number);
  return true;
}

std::vector<std::string> RemoveLeftoverPartFiles(const std::string& target) {
  std::vector<std::string> removed;
  std::error_code error;
  // With the error_code form, a folder that cannot be opened yields an end iterator, so the loop
  // does not run and the result is empty.
  for (const auto& entry : std::filesystem::directory_iterator(FolderOf(target), error)) {
    const std::string name = platform::TextFromPath(entry.path().filename());
    platform::ProcessId owner = 0;
    // Files of this process and of live processes are skipped before the file type is checked.
    if (!IsPartFileName(name, owner) || owner == platform::CurrentProcessId() || platform::ProcessRunning(owner))
      continue;
    std::error_code kind;
    // is_regular_file follows links, so a link to a regular file would pass without the is_symlink
    // test.
    if (!entry.is_regular_file(kind) || entry.is_symlink(kind)) continue;
    // A failed removal is left out of the result without any report.
    if (platform::RemoveFile(platform::TextFromPath(entry.path())) == 0) removed.push_back(name);
  }
  return removed;
}

}  // namespace shell
