#pragma once
// Decoding of compressed archive members: Shrink (method 1), Implode
// (method 6) and Deflate (method 8). Every call decodes the member from its
// first compressed byte and hands on only the requested byte range, so no
// state survives between calls.
#include <cstdint>

#include "platform/files.h"

namespace assets {

// The byte range a call delivers: decoded bytes Skip .. Skip + Want - 1 go to
// Destination[0] onward, and nothing is written at or beyond
// Destination[Want]. Produced counts the decoded bytes handed on so far
// (skipped ones included), Copied the bytes written into Destination; both
// start at 0 and Copied is the delivered count at the end. With TrackCrc
// set, Crc is continued over every decoded byte before Skip + Want, skipped
// ones included, so a range that ends at the member's end yields the CRC-32
// of the whole member.
struct OutputRange {
  std::uint32_t Skip = 0;
  std::uint32_t Want = 0;
  std::uint8_t* Destination = nullptr;
  std::uint32_t Produced = 0;
  std::uint32_t Copied = 0;
  bool TrackCrc = false;
  std::uint32_t Crc = 0;
};

// Results of DecompressMember.
constexpr std::int32_t DecompressOk = 0;
// Shrink only: the range was complete before the member's end; it has been
// delivered.
constexpr std::int32_t DecompressStopped = -1;
// The compressed input ran out before the data ended.
constexpr std::int32_t DecompressInputEnded = -2;
constexpr std::int32_t DecompressInvalidData = -3;
constexpr std::int32_t DecompressNoMemory = -4;
// The method is not 1, 6 or 8; nothing has been read.
constexpr std::int32_t DecompressBadMethod = -5;

constexpr std::int32_t MethodShrink = 1;
constexpr std::int32_t MethodImplode = 6;
constexpr std::int32_t MethodDeflate = 8;

// The working storage of a call: the window, the input block and the
// method's tables, a few hundred kilobytes. A call without a workspace takes
// its own and releases it at its end. Callers that decode many members in a
// row (the fuzz targets) take one with NewDecodeWorkspace and hand it to every
// call; each call resets what it uses, so it decodes exactly as it would with
// storage of its own. NewDecodeWorkspace gives nullptr when there is no
// memory.
struct DecodeWorkspace;
DecodeWorkspace* NewDecodeWorkspace();
void FreeDecodeWorkspace(DecodeWorkspace* workspace);

// Decodes the member whose compressed data starts at dataOffset in
// archiveFile (a file opened with record size 1). compressedSize, size, method
// and flags come from the member's local header. The file's position
// afterwards is unspecified.
std::int32_t DecompressMember(platform::File& archiveFile, std::uint32_t dataOffset,
                              std::uint32_t compressedSize, std::uint32_t size,
                              std::int32_t method, std::uint16_t flags, OutputRange& range,
                              DecodeWorkspace* workspace = nullptr);

}  // namespace assets
