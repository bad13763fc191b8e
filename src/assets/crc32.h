#pragma once
// The CRC-32 of ZIP members (reflected polynomial 0xEDB88320), eight bytes a
// step through eight tables.
#include <cstddef>
#include <cstdint>

namespace assets {

// Continues crc (0 to begin with) over size bytes.
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);

}  // namespace assets
