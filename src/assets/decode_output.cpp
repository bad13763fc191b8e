/*
 * Cuts the decoded stream to the caller's range and feeds it from the window. Deliver counts,
 * checksums and copies bytes; HandOnChunk passes on a full 32768-byte chunk and moves writing to
 * the other half, and HandOnRest passes on the partial chunk at the end.
 */
#include "assets/decode_output.h"

#include <algorithm>
#include <cstring>

#include "assets/crc32.h"

namespace assets {

bool Deliver(OutputRange& range, const std::uint8_t* data, std::uint32_t n) {
  if (range.TrackCrc) {
    const std::uint64_t rangeEnd = std::uint64_t{range.Skip} + range.Want;
    // The CRC stops at Skip + Want: with Skip 10, Want 5, Produced 12 and n 8, it covers only 3
    // bytes.
    if (range.Produced < rangeEnd)
      range.Crc = Crc32(range.Crc, data, static_cast<std::size_t>(std::min<std::uint64_t>(n, rangeEnd - range.Produced)));
  }
  if (range.Produced < range.Skip) {
    const std::uint32_t before = range.Skip - range.Produced;
    if (before >= n) {
      range.Produced += n;
      return true;
    }
    data += before;
    n -= before;
    range.Produced = range.Skip;
  }
  const std::uint64_t end = std::uint64_t{range.Skip} + range.Want;
  // Destination holds Want bytes: never copy past it, even if a caller's
  // counters were inconsistent.
  const std::uint32_t room = range.Want > range.Copied ? range.Want - range.Copied : 0;
  // A chunk crossing the range's end is cut there and reported as a stop.
  if (std::uint64_t{range.Produced} + n > end) {
    std::uint32_t count = static_cast<std::uint32_t>(end - range.Produced);
    if (count > room) count = room;
    if (count > 0) std::memcpy(range.Destination + range.Copied, data, count);
    range.Copied += count;
    range.Produced += count;
    return false;
  }
  if (n > room) n = room;
  if (n > 0) std::memcpy(range.Destination + range.Copied, data, n);
  range.Copied += n;
  range.Produced += n;
  return true;
}

bool HandOnChunk(OutputWindow& out) {
  const bool goOn = Deliver(*out.Range, out.Bytes + (out.ChunkEnd - WindowChunk), WindowChunk);
  // A ChunkEnd of 65536 wraps to 0, so chunks alternate between the window's two halves.
  out.Pos = out.ChunkEnd & WindowMask;
  out.ChunkEnd = out.Pos + WindowChunk;
  return goOn;
}

bool HandOnRest(OutputWindow& out) {
  const std::uint32_t start = out.ChunkEnd - WindowChunk;
  return Deliver(*out.Range, out.Bytes + start, out.Pos - start);
}

}  // namespace assets
