// How the data's files and folders are named in messages; the page names
// them too, without looking for folders.
#include "shell/data_folder.h"

#include "platform/files.h"
#include "platform/system_files.h"

namespace shell {

namespace {

constexpr char ArchiveName[] = "qvane.dat";

}  // namespace

std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return platform::TextFromPath(platform::PathFromText(folder) / platform::PathFromText(name));
}

std::string ArchivePath(const DataFolder& data) { return InFolder(data.Folder, ArchiveName); }

std::string FolderList(const std::vector<std::string>& folders) {
  std::string text;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (i > 0) text += i + 1 == folders.size() ? " and in " : ", in ";
    text += folders[i];
  }
  return text;
}

std::string ModuleLookedInNote(const DataFolder& data) {
  if (data.ArchiveFound || data.LookedIn.size() < 2 || platform::PathExists(data.Module)) return {};
  return " (looked for it in " + FolderList(data.LookedIn) + ")";
}

}  // namespace shell
