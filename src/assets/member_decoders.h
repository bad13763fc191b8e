#pragma once
// The three member decoders behind DecompressMember. Each returns one of the
// DecompressMember results.
#include <cstdint>

#include "assets/code_table.h"
#include "assets/decode_input.h"
#include "assets/decode_output.h"

namespace assets {

// Decodes one symbol fetching input byte by byte: a block is read only when
// the code really goes on into it, so the end-of-input flag rises no earlier
// than the data demands.
inline std::uint32_t DecodeCarefully(DecodeInput& in, const CodeTable& table) {
  for (;;) {
    const std::uint32_t entry = LookUp(table.Entries, table.RootBits, in.BitBuffer);
    if (EntryLength(entry) <= in.BitCount) {
      DropBits(in, EntryLength(entry));
      return entry;
    }
    in.BitBuffer |= std::uint64_t{NextByte(in)} << in.BitCount;
    in.BitCount += 8;
  }
}

std::int32_t Inflate(DecodeInput& in, OutputWindow& out);
std::int32_t Explode(DecodeInput& in, OutputWindow& out, std::uint32_t size, std::uint16_t flags);
std::int32_t Unshrink(DecodeInput& in, OutputRange& range);

}  // namespace assets
