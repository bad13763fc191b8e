#pragma once
// Lookup tables for prefix codes (Deflate's Huffman codes, Implode's
// Shannon-Fano trees), built apart from the decoders that use them.
//
// A table is indexed by the next RootBits bits of input (first bit read =
// lowest index bit). Codes longer than RootBits continue in a subtable whose
// link sits at their first RootBits bits; the subtable is indexed by the bits
// that follow. Every entry is one 32-bit word:
//   bits 0-4   bits the entry takes from the input: the code's length, or for
//              an invalid entry the bits that selected it
//   bits 5-7   kind
//   bits 8-12  extra bits that follow the code (Deflate lengths and
//              distances), or a link's subtable index width
//   bits 16-31 value: literal byte, symbol, base value or subtable offset
#include <cstddef>
#include <cstdint>

namespace assets {

constexpr std::uint32_t EntryLiteral = 0 << 5;  // value is a byte or symbol
constexpr std::uint32_t EntryBase = 1 << 5;     // value is a base, extra bits follow
constexpr std::uint32_t EntryEnd = 2 << 5;      // Deflate's end of block
constexpr std::uint32_t EntryLink = 3 << 5;     // value is a subtable offset
constexpr std::uint32_t EntryInvalid = 4 << 5;  // no code, or a code that must not occur
constexpr std::uint32_t EntryKindMask = 7 << 5;

constexpr std::uint32_t MakeEntry(std::uint32_t kind, std::uint32_t value, std::uint32_t extra = 0) {
  return kind | (extra << 8) | (value << 16);
}
constexpr std::uint32_t EntryLength(std::uint32_t entry) { return entry & 31; }
constexpr std::uint32_t EntryKind(std::uint32_t entry) { return entry & EntryKindMask; }
constexpr std::uint32_t EntryExtra(std::uint32_t entry) { return (entry >> 8) & 31; }
constexpr std::uint32_t EntryValue(std::uint32_t entry) { return entry >> 16; }

// Entries a table may need: the root plus, for each symbol, at worst one
// subtable as deep as the longest code allows.
constexpr std::uint32_t TableCapacity(std::uint32_t symbols, std::uint32_t rootBits,
                                      std::uint32_t maxLength) {
  return (1u << rootBits) + symbols * (1u << (maxLength - rootBits));
}

// Finds the entry for the bits at the bottom of `bits`.
inline std::uint32_t LookUp(const std::uint32_t* table, std::uint32_t rootBits, std::uint64_t bits) {
  std::uint32_t entry = table[bits & ((1u << rootBits) - 1)];
  if (EntryKind(entry) == EntryLink)
    entry = table[EntryValue(entry) + ((bits >> rootBits) & ((1u << EntryExtra(entry)) - 1))];
  return entry;
}

constexpr std::uint32_t MaxRootBits = 9;

struct CodeTable {
  std::uint32_t* Entries = nullptr;
  std::uint32_t Capacity = 0;
  std::uint32_t RootBits = 0;
};

template <std::size_t N>
CodeTable TableOver(std::uint32_t (&entries)[N], std::uint32_t rootBits) {
  return CodeTable{entries, static_cast<std::uint32_t>(N), rootBits};
}

// Fills the table (RootBits at most 9) from per-symbol code lengths (0 = no code) and codes whose
// first bit is the lowest bit. `payload` gives each symbol's entry without its
// length. The codes must be prefix-free. False when the table would exceed
// its capacity.
bool FillTable(CodeTable& table, const std::uint8_t* lengths, const std::uint16_t* codes,
               const std::uint32_t* payload, std::uint32_t count);

enum class CodeShape { Complete, Incomplete, OverSubscribed, Empty };

struct CanonicalResult {
  CodeShape Shape = CodeShape::Empty;
  std::uint32_t MaxLength = 0;
  bool Built = false;  // false for an over-subscribed code or an overfull table
};

constexpr std::uint32_t MaxCanonicalSymbols = 288;

// Deflate's canonical Huffman code (RFC 1951, 3.2.2) from code lengths of at
// most 15 bits: shorter codes first, and within a length in symbol order.
CanonicalResult BuildCanonicalTable(CodeTable& table, const std::uint8_t* lengths,
                                    const std::uint32_t* payload, std::uint32_t count);

// Reverses the lowest `length` bits of code.
constexpr std::uint16_t ReverseBits(std::uint32_t code, std::uint32_t length) {
  std::uint32_t reversed = 0;
  for (std::uint32_t i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
  return static_cast<std::uint16_t>(reversed);
}

}  // namespace assets
