// The archive writer and the archive walk as a pair: a member list drawn from
// the input (names, methods with every implode variant, contents) is written
// by tools/ziplib and registered with OpenArchive, with and without name
// prefixes. The walk must find the same members in the same order with the
// same name, method, flags, sizes and CRC, and every member read whole
// through the asset layer must give its contents back exactly, with no error
// (its CRC checked). A name longer than the walk takes (255 bytes) ends the
// walk there with NameTooLong, keeping the members before it.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/asset_file.h"
#include "platform/files.h"
#include "scratch_file.h"
#include "ziplib/zip_writer.h"

namespace {

constexpr int MaxMembers = 8;
constexpr std::size_t MaxMemberSize = 4096;
constexpr const char* ArchiveName = "trip.zip";
constexpr const char* ArchiveBaseName = "trip";

struct Wanted {
  std::string Name;
  std::vector<std::uint8_t> Data;
  ziplib::Method Method;
  std::uint16_t Flags;
};

// Names from a small alphabet that has both separators and both cases, so
// that names differing only in case or separator (one found for the other)
// occur; never empty, at most 260 bytes.
std::string DrawName(FuzzedDataProvider& in) {
  static constexpr char Alphabet[] = "aAbB./\\_-0z";
  const std::size_t length = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::size_t>(250, 260)
                                              : in.ConsumeIntegralInRange<std::size_t>(1, 12);
  std::string name;
  for (std::size_t i = 0; i < length; ++i) name += Alphabet[in.ConsumeIntegralInRange<std::size_t>(0, sizeof Alphabet - 2)];
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterScratchDirectory("qv-fuzz-archive-trip");
  FuzzedDataProvider in(data, size);
  const bool prefix = in.ConsumeBool();
  const int count = in.ConsumeIntegralInRange(0, MaxMembers);
  std::vector<Wanted> wanted;
  for (int i = 0; i < count; ++i) {
    Wanted w;
    w.Name = DrawName(in);
    static constexpr ziplib::Method Methods[] = {ziplib::Method::Stored, ziplib::Method::Shrunk,
                                                 ziplib::Method::Imploded, ziplib::Method::Deflated};
    w.Method = Methods[in.ConsumeIntegralInRange(0, 3)];
    w.Flags = w.Method == ziplib::Method::Imploded ? static_cast<std::uint16_t>(in.ConsumeIntegralInRange(0, 3) * 2) : 0;
    w.Data = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, MaxMemberSize));
    wanted.push_back(std::move(w));
  }

  ziplib::ZipArchive zip;
  std::string error;
  for (const Wanted& w : wanted)
    if (!ziplib::AddMember(zip, w.Name, w.Data, w.Method, w.Flags, error)) std::abort();
  const std::vector<std::uint8_t> bytes = ziplib::WriteArchive(zip);
  fuzz::WriteScratchFile(ArchiveName, bytes.data(), bytes.size());

  // The walk takes members up to the first name it cannot take. It knows
  // only local and central headers: an archive without members starts with
  // the end record, which it refuses as any other signature.
  std::size_t expected = 0;
  while (expected < zip.Members.size() && zip.Members[expected].Name.size() <= assets::MaxNameLength) ++expected;
  const std::int32_t expectedError =
      zip.Members.empty() ? assets::BadSignature : expected < zip.Members.size() ? assets::NameTooLong : 0;
  assets::Archive* archive = assets::OpenArchive(ArchiveName, prefix ? 1 : 0);
  if (archive == nullptr || assets::AssetError() != expectedError || archive->Members.size() != expected) std::abort();

  static std::vector<std::uint8_t> buffer(MaxMemberSize + 1);
  for (std::size_t i = 0; i < expected; ++i) {
    const ziplib::ZipMember& written = zip.Members[i];
    const assets::ArchiveMember& found = archive->Members[i];
    std::string name = prefix ? std::string(ArchiveBaseName) + "\\" + written.Name : written.Name;
    if (name.size() > static_cast<std::size_t>(assets::MaxNameLength)) name.resize(assets::MaxNameLength);
    if (found.Name != name || found.Method != static_cast<std::uint8_t>(written.CompressionMethod) ||
        found.Flags != written.Flags || found.Size != written.Size || found.CompressedSize != written.Compressed.size() ||
        found.Crc != written.Crc)
      std::abort();
    // A name that another member (or a file on disk, such as the archive
    // itself) answers to first is read through that one.
    if (assets::FindMember(name) != &found || platform::FileExists(name)) continue;
    assets::AssetFile file;
    assets::AssignAsset(file, name);
    assets::OpenAsset(file, 1);
    if (assets::AssetError() != 0) std::abort();
    std::int32_t got = 0;
    buffer[written.Size] = 0x5A;
    assets::ReadAsset(file, buffer.data(), static_cast<std::int32_t>(written.Size), &got);
    if (assets::AssetError() != 0 || got != static_cast<std::int32_t>(written.Size) || buffer[written.Size] != 0x5A ||
        !std::equal(wanted[i].Data.begin(), wanted[i].Data.end(), buffer.begin()))
      std::abort();
    assets::CloseAsset(file);
    assets::AssetError();
  }
  assets::CloseAllArchives();
  assets::AssetError();
  return 0;
}
