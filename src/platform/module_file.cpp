/*
 * Loads a tracker module file into memory and explains why one was refused or is short.
 * ReadModuleFile opens it through the shared open helper, refuses directories, non-regular files
 * and anything above MaxModuleBytes, and reads the rest whole. RefusedModuleText names a common
 * other format by its opening bytes, a PCX header or plain text. ModuleTruncation reads the
 * 31-sample, 128-order header to compute the size that the patterns and samples need.
 */
#include "platform/module_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/system_files.h"

namespace platform {

namespace {

constexpr std::size_t SampleHeadersAt = 20;
constexpr std::size_t SampleHeaderBytes = 30;
constexpr std::size_t SampleCount = 31;
constexpr std::size_t OrderListAt = 952;
constexpr std::size_t OrderListLength = 128;
constexpr std::size_t SignatureAt = 1080;
constexpr std::size_t HeaderBytes = 1084;
// A pattern holds, per channel, 64 rows of 4-byte cells, so 4 channels make 1024 bytes a pattern.
constexpr std::size_t BytesPerCellRow = 4 * 64;  // one channel's 64 rows of 4-byte cells

std::uint8_t Byte(const std::vector<char>& bytes, std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); }

// Channels named by the signature, or 0 when it is none this check knows.
std::size_t Channels(const std::vector<char>& bytes) {
  const std::string tag(bytes.data() + SignatureAt, 4);
  if (tag == "M.K." || tag == "M!K!" || tag == "FLT4" || tag == "4CHN") return 4;
  if (tag == "FLT8" || tag == "OCTA" || tag == "CD81") return 8;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // Digit-led tags: "6CHN" gives 6 and "10CH" gives 10.
  if (digit(tag[0]) && tag.compare(1, 3, "CHN") == 0) return static_cast<std::size_t>(tag[0] - '0');
  if (digit(tag[0]) && digit(tag[1]) && tag.compare(2, 2, "CH") == 0)
    return static_cast<std::size_t>((tag[0] - '0') * 10 + (tag[1] - '0'));
  return 0;
}

// Formats a module file is often mistaken for, by their opening bytes.
struct Signature {
  const char* Bytes;
  std::size_t Length;
  const char* Kind;
};
// The ELF entry is split into two literals so that the hex escape does not swallow the letters
// after it; lengths are explicit because entries are compared with memcmp.
constexpr Signature Signatures[] = {
    {"\x89PNG\r\n\x1A\n", 8, "a PNG picture"},
    {"GIF8", 4, "a GIF picture"},
    {"\xFF\xD8\xFF", 3, "a JPEG picture"},
    {"BM", 2, "a BMP picture"},
    {"PK\x03\x04", 4, "a ZIP archive"},
    {"\x1F\x8B", 2, "a gzip file"},
    {"\x7F" "ELF", 4, "a program (ELF)"},
    {"RIFF", 4, "a RIFF file (WAV or AVI)"},
    {"OggS", 4, "an Ogg stream"},
    {"ID3", 3, "an MP3 file"},
    {"fLaC", 4, "a FLAC file"},
    {"%PDF", 4, "a PDF document"},
};

// A PCX header: manufacturer 10, a known version, run-length encoding, and a
// bit depth PCX uses.
bool LooksLikePcx(const std::vector<char>& bytes) {
  // Byte 0 is the manufacturer and byte 2 the encoding; 128 bytes is the size of a PCX header.
  if (bytes.size() < 128 || Byte(bytes, 0) != 10 || Byte(bytes, 2) != 1) return false;
  const std::uint8_t version = Byte(bytes, 1), bits = Byte(bytes, 3);
  return (version == 0 || (version >= 2 && version <= 5)) && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

// Text: no control bytes but tab, line feed, carriage return and form feed
// in the first 4 KiB (bytes from 128 up pass, for UTF-8 and other encodings).
bool LooksLikeText(const std::vector<char>& bytes) {
  const std::size_t n = std::min<std::size_t>(bytes.size(), 4096);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t b = Byte(bytes, i);
    if ((b < 32 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 127) return false;
  }
  return true;
}

}  // namespace

std::string RefusedModuleText(const std::vector<char>& bytes, const std::string& playerReason) {
  // Order matters: signatures first, then PCX, and the text test last, since it accepts any bytes
  // without control characters.
  if (bytes.empty()) return "the file is empty";
  for (const Signature& s : Signatures) {
    if (bytes.size() >= s.Length && std::memcmp(bytes.data(), s.Bytes, s.Length) == 0)
      return std::string(s.Kind) + ", not a tracker module";
  }
  if (LooksLikePcx(bytes)) return "a PCX picture, not a tracker module";
  if (LooksLikeText(bytes)) return "text, not a tracker module";
  return "not a tracker module (" + std::to_string(bytes.size()) + " bytes; the player says: " + playerReason + ")";
}

std::string ReadModuleFile(const char* fileName, std::vector<char>& bytes) {
  bytes.clear();
  const std::string name(fileName);
  int fd = -1;
  // NotRegularFile is the helper's own code for devices, pipes and sockets; any other nonzero code
  // is shown with strerror.
  if (const std::int32_t code = OpenForReading(name, fd); code == EISDIR)
    return "module file " + name + " is a directory";
  else if (code == NotRegularFile)
    return "module file " + name + " is not a regular file (a device, pipe or socket)";
  else if (code != 0)
    return "cannot open module file " + name + ": " + std::strerror(code);
  std::string why;
  struct stat info {};
  // The size check comes before allocating, so an oversized file never makes the buffer grow to
  // its size.
  if (::fstat(fd, &info) != 0)
    why = "cannot read module file " + name + ": " + std::strerror(errno);
  else if (static_cast<std::uint64_t>(info.st_size) > MaxModuleBytes)
    why = "module file " + name + " is larger than 64 MiB";
  if (why.empty()) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        why = "cannot read module file " + name + ": " + std::strerror(errno);
        break;
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    // Shrinks to what arrived if the file got shorter after fstat; a file that grew is read only
    // to its earlier size.
    bytes.resize(done);
  }
  ::close(fd);
  // On failure the caller gets no partial bytes, only the reason.
  if (!why.empty()) bytes.clear();
  return why;
}

std::string ModuleTruncation(const std::vector<char>& bytes) {
  // A header that is too short or a signature that is not known also gives empty, so empty means
  // no truncation was found, not that the file is whole.
  if (bytes.size() < HeaderBytes) return {};
  const std::size_t channels = Channels(bytes);
  if (channels == 0) return {};
  std::size_t patterns = 0;
  for (std::size_t i = 0; i < OrderListLength; ++i)
    patterns = std::max<std::size_t>(patterns, Byte(bytes, OrderListAt + i) + 1u);
  std::size_t samples = 0;
  for (std::size_t i = 0; i < SampleCount; ++i) {
    // Byte 22 of each sample header holds its length in 16-bit words, big-endian: bytes 0x01 0x00
    // mean 256 words, which is 512 bytes.
    const std::size_t at = SampleHeadersAt + i * SampleHeaderBytes + 22;
    samples += 2 * ((std::size_t{Byte(bytes, at)} << 8) | Byte(bytes, at + 1));
  }
  const std::size_t needed = HeaderBytes + patterns * channels * BytesPerCellRow + samples;
  if (bytes.size() >= needed) return {};
  return "the file is truncated: " + std::to_string(bytes.size()) + " bytes where its patterns and samples need " +
         std::to_string(needed);
}

}  // namespace platform
