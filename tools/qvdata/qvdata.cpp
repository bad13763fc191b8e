// qvdata: a look inside the show's data through the same asset layer and
// loaders the show uses. It writes nothing but the PNG file it is asked for.
#include <cctype>
#include <cerrno>
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "assets/asset_check.h"
#include "assets/asset_file.h"
#include "assets/images.h"
#include "assets/objects.h"
#include "platform/files.h"
#include "platform/png_file.h"
#include "shell/help_table.h"
#include "usage.h"

namespace qvdata {

// The process's exit status: success, a failed operation, or a bad command line (after the help
// text is printed).
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
// Only its characters are compared, without the terminator, which is why the sizes below subtract
// one.
constexpr char ObjectMagic[] = "VRK3D";
// Larger pictures are refused rather than allocated on a header's word.
constexpr std::uint64_t MaxPicturePixels = 64u << 20;

// Prints the reason, if any, then the full help text, all to standard error.
int UsageError(const std::string& why = {}) {
  if (!why.empty()) std::fprintf(stderr, "qvdata: %s\n", why.c_str());
  std::fputs(shell::HelpText(Help).c_str(), stderr);
  return ExitUsage;
}

int Failed(const std::string& what, std::int32_t code) {
  std::fprintf(stderr, "qvdata: %s\n", assets::AssetFailureMessage({code, what}).c_str());
  return ExitFailed;
}

// Names the method number of a member in the listing; any number outside the table is shown as
// "unknown" rather than refused.
const char* MethodName(std::uint8_t method) {
  switch (method) {
    case 0: return "stored";
    case 1: return "shrunk";
    case 6: return "imploded";
    case 8: return "deflated";
    default: return "unknown";
  }
}

// The archive's own problem, naming it and the cause.
int ArchiveFailed(const std::string& path, const assets::Archive* archive, std::int32_t code) {
  // The code appears twice: once explained by the asset layer, once as a number.
  std::fprintf(stderr, "qvdata: %s (error %d)\n", assets::ArchiveProblem(path, archive, code).c_str(), code);
  return ExitFailed;
}

// Registers the archive unless source is "-". False after reporting why.
bool OpenSource(const std::string& source, int& exitCode) {
  // With "-", no archive is registered, and names are read through the asset layer as they stand.
  if (source == "-") return true;
  const assets::Archive* archive = assets::OpenArchive(source, 0);
  // Failure is judged by the layer's error code, not by the pointer; the archive, possibly partly
  // read, is passed on so the message can describe it.
  if (const std::int32_t code = assets::AssetError(); code != 0) {
    exitCode = ArchiveFailed(source, archive, code);
    return false;
  }
  return true;
}

// Only a warning: the command goes on and reads the disk copy.
void NoteDiskPrecedence(const std::string& source, const std::string& name) {
  if (source != "-" && platform::FileExists(name))
    std::fprintf(stderr, "qvdata: note: %s is read from disk, which takes precedence over %s\n", name.c_str(),
                 source.c_str());
}

int List(const std::string& path) {
  assets::Archive* archive = assets::OpenArchive(path, 0);
  const std::int32_t code = assets::AssetError();
  // No archive at all fails at once; an archive that comes back with an error code still has its
  // members listed first.
  if (archive == nullptr) return ArchiveFailed(path, archive, code);
  // "method" is 14 wide because each row's method number (3), a space and its name (10) fill that
  // column.
  std::printf("%-14s %6s %10s %10s  %s\n", "method", "flags", "compressed", "size", "name");
  for (const assets::ArchiveMember& m : archive->Members) {
    std::printf("%-3u %-10s %6u %10" PRIu32 " %10" PRIu32 "  %s\n", m.Method, MethodName(m.Method), m.Flags,
                m.CompressedSize, m.Size, m.Name.c_str());
  }
  std::printf("%d members\n", archive->MemberCount);
  // A walk that stopped on a damaged header keeps the members before it.
  if (code != 0) return ArchiveFailed(path, archive, code);
  return ExitOk;
}

// The whole asset in one read: a shrunk archive member can only be decoded
// whole. Returns false with the layer code (or an errno) in code.
bool ReadWhole(const std::string& name, std::vector<std::uint8_t>& data, std::int32_t& code) {
  assets::AssetFile file;
  assets::AssignAsset(file, name);
  assets::OpenAsset(file, 1);
  if ((code = assets::AssetError()) != 0) return false;
  const std::int32_t size = assets::AssetSize(file);
  // A negative size without a layer error is reported as EFBIG.
  if ((code = assets::AssetError()) != 0 || size < 0) {
    if (code == 0) code = EFBIG;
    assets::CloseAsset(file);
    return false;
  }
  // Size + 1 zero bytes, so even an empty asset has a buffer; it is cut to the bytes actually read
  // below.
  data.assign(static_cast<std::size_t>(size) + 1, 0);
  std::int32_t got = 0;
  assets::ReadAsset(file, data.data(), size, &got);
  code = assets::AssetError();
  assets::CloseAsset(file);
  // A short read without a layer error becomes FileTooShort: size 100, 60 bytes read, gives that
  // code, and data keeps the 60 bytes.
  if (code == 0 && got != size) code = assets::FileTooShort;
  data.resize(static_cast<std::size_t>(std::max(got, 0)));
  return code == 0;
}

int Cat(const std::string& path, const std::string& name) {
  int exitCode = ExitOk;
  if (!OpenSource(path, exitCode)) return exitCode;
  NoteDiskPrecedence(path, name);
  std::vector<std::uint8_t> data;
  std::int32_t code = 0;
  if (!ReadWhole(name, data, code)) return Failed(name, code);
  // A failed write or flush is reported with errno.
  if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() || std::fflush(stdout) != 0)
    return Failed("standard output", errno);
  return ExitOk;
}

// Only s is lowered, so tail must be given in lower case: "LOGO.PCX" matches ".pcx".
bool EndsWith(const std::string& s, const char* tail) {
  const std::size_t n = std::strlen(tail);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
  return true;
}

// Reads the first count bytes of an asset (a picture's header).
bool ReadHead(const std::string& name, std::uint8_t* head, std::int32_t count, std::int32_t& code) {
  // The whole asset is read and its head copied; an asset shorter than count fails as
  // FileTooShort.
  std::vector<std::uint8_t> data;
  if (!ReadWhole(name, data, code)) return false;
  if (data.size() < static_cast<std::size_t>(count)) {
    code = assets::FileTooShort;
    return false;
  }
  std::memcpy(head, data.data(), static_cast<std::size_t>(count));
  return true;
}

// A little-endian 16-bit word.
std::uint32_t Le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

int Png(const std::string& source, const std::string& name, const std::string& out) {
  const bool pcx = EndsWith(name, ".pcx");
  if (!pcx && !EndsWith(name, ".vrk")) return UsageError(name + ": not a .pcx or .vrk picture");
  int exitCode = ExitOk;
  if (!OpenSource(source, exitCode)) return exitCode;
  NoteDiskPrecedence(source, name);
  std::uint8_t head[assets::PcxHeaderBytes];
  std::int32_t code = 0;
  if (!ReadHead(name, head, pcx ? assets::PcxHeaderBytes : assets::TgaHeaderBytes, code)) return Failed(name, code);

  std::uint32_t width = 0, height = 0, stride = 0;
  if (pcx) {
    // The PCX picture window is inclusive: xMin 0 and xMax 319 give a width of 320. The bytes per
    // line at offset 66 become the stride.
    const std::uint32_t xMin = Le16(head + 4), yMin = Le16(head + 6), xMax = Le16(head + 8), yMax = Le16(head + 10);
    if (xMax < xMin || yMax < yMin) return Failed(name + " (picture window)", assets::FileTooShort);
    width = xMax - xMin + 1;
    height = yMax - yMin + 1;
    stride = Le16(head + 66);
    // A stride below the width is raised to it, so each row fits in the buffer.
    if (stride < width) stride = width;
  } else {
    // The TGA header holds the width at offset 12 and the height at 14; rows have no padding.
    width = Le16(head + 12);
    height = Le16(head + 14);
    stride = width;
  }
  if (width == 0 || height == 0) return Failed(name + " (empty picture)", assets::FileTooShort);
  // The product is taken in 64 bits, so a 65535 x 65535 header (about 4.3 billion pixels) is
  // refused against the limit of 67,108,864 instead of overflowing.
  if (std::uint64_t{stride} * height > MaxPicturePixels) return Failed(name + " (picture size)", EFBIG);

  std::vector<Rgb565> pixels(std::size_t{stride} * height);
  if (pcx) {
    std::vector<std::uint8_t> indices(pixels.size());
    assets::LoadPcx(indices, name);
    if (code = assets::AssetError(); code != 0) return Failed(name, code);
    // The palette's 6-bit components as the show's Rgb565 colours.
    for (std::size_t i = 0; i < indices.size(); ++i) {
      // Each palette entry is three bytes. Red and blue drop one bit to fit five; green keeps six:
      // (63, 63, 63) becomes 31<<11 | 63<<5 | 31 = 0xFFFF.
      const std::uint8_t* rgb = &assets::Palette[3 * indices[i]];
      pixels[i] = static_cast<Rgb565>((rgb[0] >> 1) << 11 | rgb[1] << 5 | rgb[2] >> 1);
    }
  } else {
    assets::LoadTga16(pixels, name, false);
    if (code = assets::AssetError(); code != 0) return Failed(name, code);
  }
  // Width and stride are passed separately, so the padding columns of each row are left out of the
  // PNG.
  const std::string error = platform::WritePngRgb565(out, pixels.data(), static_cast<std::int32_t>(width),
                                                     static_cast<std::int32_t>(height), static_cast<std::int32_t>(stride));
  if (!error.empty()) {
    std::fprintf(stderr, "qvdata: %s\n", error.c_str());
    return ExitFailed;
  }
  return ExitOk;
}

int Objects(const std::string& source, const std::string& name) {
  int exitCode = ExitOk;
  if (!OpenSource(source, exitCode)) return exitCode;
  NoteDiskPrecedence(source, name);
  // The loader trusts its file; a file without the magic is read all the
  // same, and most likely read as nonsense.
  std::uint8_t magic[sizeof ObjectMagic - 1] = {};
  std::int32_t code = 0;
  // If the head cannot be read, no warning is given, and the loader below reports the problem.
  if (ReadHead(name, magic, sizeof magic, code) && std::memcmp(magic, ObjectMagic, sizeof magic) != 0)
    std::fprintf(stderr, "qvdata: warning: %s is not an object file (it does not begin with \"%s\")\n", name.c_str(),
                 ObjectMagic);
  // The count is one byte, so 255 records hold any file.
  std::vector<engine::Mesh> meshes(255);
  const std::int32_t count = assets::LoadObjects(name, meshes);
  if (const std::int32_t code = assets::AssetError(); code != 0) return Failed(name, code);
  std::printf("%d objects\n", count);
  for (std::int32_t i = 0; i < count; ++i) {
    const engine::Mesh& m = meshes[i];
    // Corners 0 and 7 of the bounding box are printed as its low and high ends.
    const engine::Vector3& lo = m.BoundBox[0];
    const engine::Vector3& hi = m.BoundBox[7];
    std::printf("object %d: %d vertices, %d faces, texture coordinates: %s, box (%d, %d, %d) .. (%d, %d, %d)\n", i,
                m.VertexCount, m.FaceCount, m.TexCoordCount > 0 ? "yes" : "no", lo.X, lo.Y, lo.Z, hi.X, hi.Y, hi.Z);
  }
  return ExitOk;
}

int Main(const std::vector<std::string>& args) {
  // A command runs only with exactly its number of arguments; every other command line is a usage
  // error.
  if (args.empty()) return UsageError();
  const std::string& command = args[0];
  if (command == "--help" && args.size() == 1) {
    std::fputs(shell::HelpText(Help).c_str(), stdout);
    return ExitOk;
  }
  if (command == "list" && args.size() == 2) return List(args[1]);
  if (command == "cat" && args.size() == 3) return Cat(args[1], args[2]);
  if (command == "png" && args.size() == 4) return Png(args[1], args[2], args[3]);
  if (command == "objects" && args.size() == 3) return Objects(args[1], args[2]);
  return UsageError();
}

}  // namespace qvdata

int main(int argc, char** argv) {
  const int code = qvdata::Main(std::vector<std::string>(argv + 1, argv + argc));
  // Archives are closed after every command, whatever its exit code.
  assets::CloseAllArchives();
  return code;
}
