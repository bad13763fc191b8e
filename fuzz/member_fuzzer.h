#pragma once
// The input layout of the member fuzz targets: an 8-byte header with the
// call's parameters, then the member's compressed data.
//   byte 0     Flags (Implode variant)
//   bytes 1-3  Size, little-endian (capped at MaxSize)
//   bytes 4-5  Skip / 16
//   bytes 6-7  Want / 16 (0: up to Size)
#include <cstddef>
#include <cstdint>

namespace fuzz {

constexpr std::size_t MemberHeaderBytes = 8;
constexpr std::uint32_t MaxSize = 1u << 17;

struct MemberCall {
  std::uint16_t Flags = 0;
  std::uint32_t Size = 0;
  std::uint32_t Skip = 0;
  std::uint32_t Want = 0;
};

inline MemberCall ParseMemberHeader(const std::uint8_t* h) {
  MemberCall c;
  c.Flags = h[0];
  c.Size = (h[1] | (h[2] << 8) | (std::uint32_t{h[3]} << 16)) % (MaxSize + 1);
  c.Skip = (h[4] | (h[5] << 8)) * 16u;
  c.Want = (h[6] | (h[7] << 8)) * 16u;
  if (c.Want == 0 || c.Want > MaxSize) c.Want = c.Size;
  return c;
}

inline void PutMemberHeader(std::uint8_t* h, const MemberCall& c) {
  h[0] = static_cast<std::uint8_t>(c.Flags);
  h[1] = static_cast<std::uint8_t>(c.Size), h[2] = static_cast<std::uint8_t>(c.Size >> 8),
  h[3] = static_cast<std::uint8_t>(c.Size >> 16);
  h[4] = static_cast<std::uint8_t>(c.Skip / 16), h[5] = static_cast<std::uint8_t>(c.Skip / 16 >> 8);
  h[6] = static_cast<std::uint8_t>(c.Want / 16), h[7] = static_cast<std::uint8_t>(c.Want / 16 >> 8);
}

}  // namespace fuzz
