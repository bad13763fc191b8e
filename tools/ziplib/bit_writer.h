#pragma once
// Packs codes into bytes least significant bit first, the order that both
// shrink and implode streams use.
#include <cstdint>
#include <utility>
#include <vector>

namespace ziplib {

struct BitWriter {
  std::vector<std::uint8_t> Bytes;
  std::uint64_t Pending = 0;  // bits not yet written, lowest first
  int PendingCount = 0;
};

// Appends the low count bits of value (count at most 32).
inline void PutBits(BitWriter& writer, std::uint32_t value, int count) {
  const std::uint64_t mask = (std::uint64_t{1} << count) - 1;
  writer.Pending |= (value & mask) << writer.PendingCount;
  writer.PendingCount += count;
  while (writer.PendingCount >= 8) {
    writer.Bytes.push_back(static_cast<std::uint8_t>(writer.Pending));
    writer.Pending >>= 8;
    writer.PendingCount -= 8;
  }
}

// Writes the last partial byte, padded with zero bits.
inline std::vector<std::uint8_t> FinishBits(BitWriter& writer) {
  if (writer.PendingCount > 0) writer.Bytes.push_back(static_cast<std::uint8_t>(writer.Pending));
  writer.Pending = 0;
  writer.PendingCount = 0;
  return std::move(writer.Bytes);
}

}  // namespace ziplib
