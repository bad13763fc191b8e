#pragma once
// The three member decoders behind DecompressMember, and the working storage
// they decode in. Each decoder returns one of the DecompressMember results.
#include <cstdint>
#include <memory>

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

// Lookup tables of Deflate's codes of one block: literal/length codes with a
// 9-bit root, distance codes with a 6-bit root, code length codes with a
// 7-bit root. Every entry a lookup can reach is written when the block's codes
// are built, so the tables need no clearing between blocks or calls.
constexpr std::uint32_t DeflateLiteralCodes = 288;
constexpr std::uint32_t DeflateDistanceCodes = 32;
constexpr std::uint32_t DeflateMaxCodeBits = 15;
constexpr std::uint32_t DeflateLiteralRootBits = 9;
constexpr std::uint32_t DeflateDistanceRootBits = 6;
constexpr std::uint32_t DeflateCodeLengthRootBits = 7;

struct InflateTables {
  std::uint32_t Literal[TableCapacity(DeflateLiteralCodes, DeflateLiteralRootBits, DeflateMaxCodeBits)];
  std::uint32_t Distance[TableCapacity(DeflateDistanceCodes, DeflateDistanceRootBits, DeflateMaxCodeBits)];
  std::uint32_t CodeLength[1u << DeflateCodeLengthRootBits];
};

// Implode's three Shannon-Fano trees (literals, lengths, distances), codes of
// up to 16 bits; the distance table's root is 8 bits wide for large members.
constexpr std::uint32_t ImplodeLiteralSymbols = 256;
constexpr std::uint32_t ImplodeTreeSymbols = 64;
constexpr std::uint32_t ImplodeMaxCodeBits = 16;
constexpr std::uint32_t ImplodeLiteralRootBits = 9;
constexpr std::uint32_t ImplodeLengthRootBits = 7;
constexpr std::uint32_t ImplodeDistanceRootBits = 7;

struct ExplodeTables {
  std::uint32_t Literal[TableCapacity(ImplodeLiteralSymbols, ImplodeLiteralRootBits, ImplodeMaxCodeBits)];
  std::uint32_t Length[TableCapacity(ImplodeTreeSymbols, ImplodeLengthRootBits, ImplodeMaxCodeBits)];
  std::uint32_t Distance[TableCapacity(ImplodeTreeSymbols, ImplodeDistanceRootBits, ImplodeMaxCodeBits)];
  std::uint32_t Payload[ImplodeLiteralSymbols];
};

// Shrink's string table for codes up to 13 bits, the stack strings are
// unwound on, and the output buffer handed on to the sink. Set up afresh by
// every call.
constexpr std::uint32_t ShrinkCodeLimit = 8192;
constexpr std::uint32_t ShrinkStackSize = 8193;
constexpr std::uint32_t ShrinkOutputSize = 767;

struct ShrinkTables {
  // For a code from 257 on: its prefix code when defined, else minus the
  // next code of the free list.
  std::int32_t Prefix[ShrinkCodeLimit];
  std::uint8_t Suffix[ShrinkCodeLimit];
  std::uint8_t HasChild[ShrinkCodeLimit];
  std::uint8_t Stack[ShrinkStackSize];
  std::uint8_t Output[ShrinkOutputSize];
};

// All working storage of DecompressMember. The input and the window are reset
// by every call (the window to zeros, the input block too, since a refill at
// the archive's end presents the block's old bytes again); each method's
// tables are taken at its first use and kept for later calls.
struct DecodeWorkspace {
  DecodeInput Input;
  std::uint8_t Window[WindowSize + WindowSlack];
  std::unique_ptr<InflateTables> Inflate;
  std::unique_ptr<ExplodeTables> Explode;
  std::unique_ptr<ShrinkTables> Shrink;
};

std::int32_t Inflate(DecodeInput& in, OutputWindow& out, InflateTables& tables);
std::int32_t Explode(DecodeInput& in, OutputWindow& out, std::uint32_t size, std::uint16_t flags,
                     ExplodeTables& tables);
std::int32_t Unshrink(DecodeInput& in, OutputRange& range, ShrinkTables& tables);

}  // namespace assets
