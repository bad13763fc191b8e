#include "assets/code_table.h"

namespace assets {

bool FillTable(CodeTable& table, const std::uint8_t* lengths, const std::uint16_t* codes,
               const std::uint32_t* payload, std::uint32_t count) {
  const std::uint32_t rootBits = table.RootBits;
  const std::uint32_t rootSize = 1u << rootBits;
  std::uint32_t* const entries = table.Entries;
  if (rootBits > MaxRootBits) return false;

  // Each root index under which longer codes continue gets one subtable, as
  // deep as the longest of those codes.
  std::uint8_t depth[1u << MaxRootBits] = {};
  for (std::uint32_t s = 0; s < count; ++s) {
    if (lengths[s] <= rootBits) continue;
    std::uint8_t& d = depth[codes[s] & (rootSize - 1)];
    const std::uint32_t need = lengths[s] - rootBits;
    if (need > d) d = static_cast<std::uint8_t>(need);
  }
  std::uint32_t next = rootSize;
  for (std::uint32_t i = 0; i < rootSize; ++i) {
    if (depth[i] == 0) {
      // An invalid entry is only certain once all bits that index it are in.
      entries[i] = MakeEntry(EntryInvalid, 0) | rootBits;
      continue;
    }
    const std::uint32_t size = 1u << depth[i];
    if (next + size > table.Capacity) return false;
    entries[i] = MakeEntry(EntryLink, next, depth[i]);
    for (std::uint32_t j = 0; j < size; ++j)
      entries[next + j] = MakeEntry(EntryInvalid, 0) | (rootBits + depth[i]);
    next += size;
  }

  for (std::uint32_t s = 0; s < count; ++s) {
    const std::uint32_t length = lengths[s];
    if (length == 0) continue;
    const std::uint32_t entry = payload[s] | length;
    const std::uint32_t code = codes[s];
    if (length <= rootBits) {
      // A short code fills every index whose low bits are the code.
      for (std::uint32_t i = code; i < rootSize; i += 1u << length) entries[i] = entry;
    } else {
      const std::uint32_t link = entries[code & (rootSize - 1)];
      if (EntryKind(link) != EntryLink) return false;  // codes not prefix-free
      const std::uint32_t subSize = 1u << EntryExtra(link);
      std::uint32_t* const sub = entries + EntryValue(link);
      for (std::uint32_t i = code >> rootBits; i < subSize; i += 1u << (length - rootBits)) sub[i] = entry;
    }
  }
  return true;
}

CanonicalResult BuildCanonicalTable(CodeTable& table, const std::uint8_t* lengths,
                                    const std::uint32_t* payload, std::uint32_t count) {
  constexpr std::uint32_t MaxBits = 15;
  CanonicalResult result;
  if (count > MaxCanonicalSymbols) return result;
  std::uint32_t perLength[MaxBits + 1] = {};
  for (std::uint32_t s = 0; s < count; ++s) ++perLength[lengths[s]];
  perLength[0] = 0;

  // Kraft sum in units of the longest code: over-subscribed when the lengths
  // ask for more codes than exist, incomplete when some are left over.
  std::int32_t left = 1;
  for (std::uint32_t length = 1; length <= MaxBits; ++length) {
    left <<= 1;
    left -= static_cast<std::int32_t>(perLength[length]);
    if (perLength[length] != 0) result.MaxLength = length;
    if (left < 0) {
      result.Shape = CodeShape::OverSubscribed;
      return result;
    }
  }
  if (result.MaxLength == 0)
    result.Shape = CodeShape::Empty;
  else
    result.Shape = left > 0 ? CodeShape::Incomplete : CodeShape::Complete;

  // First code of each length, then codes in symbol order within a length;
  // the code's first bit is its most significant one, so reverse it for the
  // table, which is indexed by bits in the order they are read.
  std::uint32_t nextCode[MaxBits + 2] = {};
  std::uint32_t code = 0;
  for (std::uint32_t length = 1; length <= MaxBits; ++length) {
    code = (code + perLength[length - 1]) << 1;
    nextCode[length] = code;
  }
  std::uint16_t codes[MaxCanonicalSymbols];
  for (std::uint32_t s = 0; s < count; ++s) {
    const std::uint32_t length = lengths[s];
    codes[s] = length != 0 ? ReverseBits(nextCode[length]++, length) : 0;
  }
  result.Built = FillTable(table, lengths, codes, payload, count);
  return result;
}

}  // namespace assets
