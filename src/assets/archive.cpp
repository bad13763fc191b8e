// The archive registry: registering a ZIP file by walking its local headers,
// looking members up by name, and closing archives again.
#include <algorithm>
#include <new>

#include "assets/asset_file.h"

namespace assets {

namespace {

constexpr std::uint32_t LocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t CentralHeaderSignature = 0x02014B50;
constexpr std::int32_t LocalHeaderRest = 26;  // bytes after the signature
constexpr std::int32_t CentralHeaderRest = 42;
constexpr std::uint32_t MaxExtraLength = 255;

std::vector<Archive*> Registry;

std::uint32_t Le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

char Normalised(char c) {
  if (c == '/') return '\\';
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c;
}

// Reads exactly count bytes. False with the layer error set when the file
// ends first (BadSignature: there is no whole header here) or fails.
bool ReadExactly(platform::File& file, void* buffer, std::int32_t count) {
  std::int32_t got = 0;
  if (const std::int32_t code = platform::FileRead(file, buffer, count, got); code != 0) {
    SetAssetError(code);
    return false;
  }
  if (got != count) {
    SetAssetError(BadSignature);
    return false;
  }
  return true;
}

enum class HeaderStep { Member, CentralDirectory, Stopped };

// One step of the walk: a member found and stored in member, the central
// directory reached (layer error 0), or a bad or cut-off header (layer error
// set).
HeaderStep ReadLocalHeader(Archive& archive, const std::string& prefix, ArchiveMember& member) {
  SetAssetError(0);
  member.HeaderOffset = static_cast<std::uint32_t>(platform::FilePosition(archive.File));
  std::uint8_t field[LocalHeaderRest];
  if (!ReadExactly(archive.File, field, 4)) return HeaderStep::Stopped;
  const std::uint32_t signature = Le32(field);
  if (signature == CentralHeaderSignature) return HeaderStep::CentralDirectory;
  if (signature != LocalHeaderSignature) {
    SetAssetError(BadSignature);
    return HeaderStep::Stopped;
  }
  if (!ReadExactly(archive.File, field, LocalHeaderRest)) return HeaderStep::Stopped;
  member.Flags = static_cast<std::uint16_t>(Le16(field + 2));
  member.Method = field[4];
  member.DateTime = (Le16(field + 8) << 16) | Le16(field + 6);
  member.Crc = Le32(field + 10);
  member.CompressedSize = Le32(field + 14);
  member.Size = Le32(field + 18);
  const std::uint32_t nameLength = Le16(field + 22);
  const std::uint32_t extraLength = Le16(field + 24);
  if (nameLength > MaxNameLength) {
    SetAssetError(NameTooLong);
    return HeaderStep::Stopped;
  }
  if (extraLength > MaxExtraLength) {
    SetAssetError(ExtraTooLong);
    return HeaderStep::Stopped;
  }
  char name[MaxNameLength];
  std::uint8_t extra[MaxExtraLength];
  if (!ReadExactly(archive.File, name, static_cast<std::int32_t>(nameLength)) ||
      !ReadExactly(archive.File, extra, static_cast<std::int32_t>(extraLength)))
    return HeaderStep::Stopped;
  member.Name.assign(name, nameLength);
  if (archive.PrefixNames != 0) {
    member.Name.insert(0, prefix + "\\");
    if (member.Name.size() > MaxNameLength) member.Name.resize(MaxNameLength);
  }
  // Archives beyond 4 GB are not ZIP files this layer reads.
  member.DataOffset = static_cast<std::uint32_t>(platform::FilePosition(archive.File));
  return HeaderStep::Member;
}

// Name and extension without the directory; either separator counts.
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string BaseNameOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The central directory, whose first signature the walk has just read: each
// entry gives the CRC of the member whose local header is at its offset, for
// the members whose local header has 0 there. A damaged directory only leaves
// those CRCs at 0, which then fail the member's check.
void TakeCentralCrcs(Archive& archive) {
  const bool wanted = std::any_of(archive.Members.begin(), archive.Members.end(),
                                  [](const ArchiveMember& m) { return m.Crc == 0 && m.Size != 0; });
  std::int32_t got = 0;
  for (bool first = true; wanted; first = false) {
    std::uint8_t field[CentralHeaderRest];
    if (!first && (platform::FileRead(archive.File, field, 4, got) != 0 || got != 4 ||
                   Le32(field) != CentralHeaderSignature))
      break;
    if (platform::FileRead(archive.File, field, CentralHeaderRest, got) != 0 || got != CentralHeaderRest) break;
    const std::uint32_t crc = Le32(field + 12);
    const std::uint32_t offset = Le32(field + 38);
    for (ArchiveMember& member : archive.Members)
      if (member.HeaderOffset == offset && member.Crc == 0) member.Crc = crc;
    const std::int64_t next = platform::FilePosition(archive.File) + Le16(field + 24) + Le16(field + 26) +
                              Le16(field + 28);
    if (platform::FileSeek(archive.File, next) != 0) break;
  }
  platform::TakePendingIoCode();
  SetAssetError(0);
}

void Walk(Archive& archive, const std::string& prefix) {
  const std::int64_t fileSize = platform::FileSize(archive.File);
  for (;;) {
    ArchiveMember member;
    const HeaderStep step = ReadLocalHeader(archive, prefix, member);
    if (step == HeaderStep::CentralDirectory) return TakeCentralCrcs(archive);
    if (step == HeaderStep::Stopped) {
      archive.WalkStop = member.HeaderOffset;
      return;
    }
    const std::int64_t next = std::int64_t{member.DataOffset} + member.CompressedSize;
    // A size beyond the file would make every later member vanish: the
    // archive is damaged here, and says so.
    if (next > fileSize) {
      archive.WalkStop = member.HeaderOffset;
      SetAssetError(MemberPastEnd);
      return;
    }
    ++archive.MemberCount;
    try {
      archive.Members.push_back(std::move(member));
    } catch (const std::bad_alloc&) {
      SetAssetError(NoMemberMemory);
    }
    if (const std::int32_t code = platform::FileSeek(archive.File, next); code != 0) {
      SetAssetError(code);
      return;
    }
  }
}

}  // namespace

Archive* OpenArchive(const std::string& path, std::int32_t prefixNames) {
  SetAssetError(0);
  Archive* archive = new (std::nothrow) Archive;
  if (archive == nullptr) {
    SetAssetError(NoArchiveMemory);
    return nullptr;
  }
  try {
    Registry.push_back(archive);
  } catch (const std::bad_alloc&) {
    delete archive;
    SetAssetError(NoArchiveMemory);
    return nullptr;
  }
  if (const std::int32_t code = platform::FileOpenRead(archive->File, path, 1); code != 0) {
    Registry.pop_back();
    delete archive;
    SetAssetError(code);
    return nullptr;
  }
  archive->IsOpen = 1;
  archive->Name = FileNameOf(path);
  archive->PrefixNames = prefixNames;
  Walk(*archive, BaseNameOf(path));
  return archive;
}

void CloseArchive(Archive* archive) {
  SetAssetError(0);
  // Only registered records are released, so closing twice cannot free twice.
  const auto it = std::find(Registry.begin(), Registry.end(), archive);
  if (it == Registry.end()) {
    SetAssetError(NoArchiveGiven);
    return;
  }
  archive->Members.clear();
  archive->MemberCount = 0;
  SetAssetError(platform::FileClose(archive->File));
  archive->IsOpen = 0;
  Registry.erase(it);
  delete archive;
}

void CloseAllArchives() {
  while (!Registry.empty()) CloseArchive(Registry.front());
}

const std::vector<Archive*>& RegisteredArchives() { return Registry; }

bool NamesMatch(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Normalised(a[i]) != Normalised(b[i])) return false;
  return true;
}

const ArchiveMember* FindMember(const std::string& name, Archive** holder) {
  for (Archive* archive : Registry) {
    for (const ArchiveMember& member : archive->Members) {
      if (NamesMatch(member.Name, name)) {
        if (holder != nullptr) *holder = archive;
        return &member;
      }
    }
  }
  return nullptr;
}

}  // namespace assets
