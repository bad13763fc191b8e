// Implode (PKWARE's method 6) decoder for archive members.
#include "assets/code_table.h"
#include "assets/member_decoders.h"

namespace assets {
namespace {

constexpr std::uint32_t LiteralSymbols = ImplodeLiteralSymbols;
constexpr std::uint32_t LengthSymbols = ImplodeTreeSymbols;
constexpr std::uint32_t DistanceSymbols = ImplodeTreeSymbols;
constexpr std::uint32_t MaxCodeBits = ImplodeMaxCodeBits;

// First-level widths of the lookup tables; large members get a wider
// distance table.
constexpr std::uint32_t LiteralRootBits = ImplodeLiteralRootBits;
constexpr std::uint32_t LengthRootBits = ImplodeLengthRootBits;
constexpr std::uint32_t DistanceRootBits = ImplodeDistanceRootBits;
constexpr std::uint32_t LargeDistanceRootBits = 8;
constexpr std::uint32_t LargeMemberSize = 200000;

// The longest match: length code 63 plus its 8 extra bits plus the minimum
// match length of three trees.
constexpr std::uint32_t MaxMatch = 63 + 255 + 3;

// Reads one Shannon-Fano tree and builds its table.
// Format notes:
// - A count byte (entries - 1) is followed by that many bytes; each gives a
//   bit length (low nibble + 1) and how many consecutive symbols have it (high
//   nibble + 1). The counts must add up to exactly the tree's symbols.
// - Codes: sort the symbols by bit length, keeping symbol order within a
//   length; walking that order backwards from the last symbol, the code starts
//   at 0 and grows by 2^(16 - length of the previous symbol) each step, as a
//   16-bit value whose top `length` bits are the code. The first code bit in
//   the stream is the top one. So the longest codes are the smallest and a
//   later symbol of a length gets the smaller code.
// - A tree whose codes would run past 16 bits, or whose code would not sit
//   on a boundary of its own length (so that it could not be told apart from a
//   longer one), cannot be built and is invalid.
bool ReadTree(DecodeInput& in, CodeTable& table, const std::uint32_t* payload, std::uint32_t symbols) {
  std::uint8_t lengths[LiteralSymbols];
  const std::uint32_t entries = TakeBits(in, 8) + 1;
  std::uint32_t filled = 0;
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint32_t byte = TakeBits(in, 8);
    const std::uint32_t repeat = (byte >> 4) + 1;
    if (filled + repeat > symbols) return false;
    for (std::uint32_t r = 0; r < repeat; ++r) lengths[filled++] = static_cast<std::uint8_t>((byte & 15) + 1);
  }
  if (filled != symbols) return false;

  // Symbols in order of length (stable): a counting sort.
  std::uint32_t start[MaxCodeBits + 2] = {};
  for (std::uint32_t s = 0; s < symbols; ++s) ++start[lengths[s] + 1];
  for (std::uint32_t length = 1; length <= MaxCodeBits; ++length) start[length + 1] += start[length];
  std::uint16_t order[LiteralSymbols];
  for (std::uint32_t s = 0; s < symbols; ++s) order[start[lengths[s]]++] = static_cast<std::uint16_t>(s);

  std::uint16_t codes[LiteralSymbols];
  std::uint32_t code = 0;
  std::uint32_t step = 0;
  std::uint32_t lastLength = 0;
  for (std::uint32_t i = symbols; i-- > 0;) {
    const std::uint32_t s = order[i];
    code += step;
    if (lengths[s] != lastLength) {
      lastLength = lengths[s];
      step = 1u << (MaxCodeBits - lastLength);
    }
    if (code + step > (1u << MaxCodeBits) || (code & (step - 1)) != 0) return false;
    codes[s] = ReverseBits(code >> (MaxCodeBits - lastLength), lastLength);
  }
  return FillTable(table, lengths, codes, payload, symbols);
}

}  // namespace

// Format notes:
// - Flags bit 2 set: three trees (literals, lengths, distances) and matches of
//   at least 3 bytes; clear: two trees (lengths, distances), literals as plain
//   8-bit values, matches of at least 2. Flags bit 1 set: 8 KB dictionary,
//   distances with 7 low bits sent plainly; clear: 4 KB and 6 bits.
// - Each item starts with one bit: 1 a literal, 0 a match: the low distance
//   bits, the distance code (the upper 6 bits), then the length code; length
//   code 63 is followed by 8 bits added to the length. The match copies from
//   distance + 1 back; bytes before the first decoded byte read as zeros (the
//   window starts zeroed).
// - Decoding stops after Size bytes, or at the first item after the
//   end-of-input flag has risen; what the window holds is handed on either
//   way.
std::int32_t Explode(DecodeInput& in, OutputWindow& out, std::uint32_t size, std::uint16_t flags,
                     ExplodeTables& tables) {
  const bool literalTree = (flags & 4) != 0;
  const std::uint32_t minMatch = literalTree ? 3 : 2;
  const std::uint32_t lowBits = (flags & 2) != 0 ? 7 : 6;

  for (std::uint32_t s = 0; s < LiteralSymbols; ++s) tables.Payload[s] = MakeEntry(EntryLiteral, s);
  CodeTable literals = TableOver(tables.Literal, LiteralRootBits);
  CodeTable lengths = TableOver(tables.Length, LengthRootBits);
  CodeTable distances = TableOver(tables.Distance, in.CompressedSize > LargeMemberSize ? LargeDistanceRootBits : DistanceRootBits);
  if (literalTree && !ReadTree(in, literals, tables.Payload, LiteralSymbols)) return DecompressInvalidData;
  if (!ReadTree(in, lengths, tables.Payload, LengthSymbols)) return DecompressInvalidData;
  if (!ReadTree(in, distances, tables.Payload, DistanceSymbols)) return DecompressInvalidData;

  const std::uint32_t* const lit = literals.Entries;
  const std::uint32_t* const len = lengths.Entries;
  const std::uint32_t* const dist = distances.Entries;
  const std::uint32_t distBits = distances.RootBits;
  std::uint32_t left = size;
  while (left > 0 && !in.EndOfInput) {
    // While the block holds 8 unread bytes, a whole item (at most 1 + 7 + 16 +
    // 16 + 8 = 48 bits) is fetched at once, and while no match can reach the
    // end of the chunk or of the member, it is copied in words.
    FastBits f = BeginFast(in);
    std::uint8_t* const window = out.Bytes;
    std::uint32_t pos = out.Pos;
    const std::uint32_t fastEnd = out.ChunkEnd - MaxMatch;
    bool invalid = false;
    while (CanRefill(f) && left >= MaxMatch && pos <= fastEnd) {
      Refill(f);
      if ((f.Buffer & 1) != 0) {
        Drop(f, 1);
        std::uint32_t byte;
        if (literalTree) {
          const std::uint32_t entry = LookUp(lit, LiteralRootBits, f.Buffer);
          Drop(f, EntryLength(entry));
          if (EntryKind(entry) != EntryLiteral) {
            invalid = true;
            break;
          }
          byte = EntryValue(entry);
        } else {
          byte = Peek(f, 8);
          Drop(f, 8);
        }
        window[pos++] = static_cast<std::uint8_t>(byte);
        --left;
        continue;
      }
      Drop(f, 1);
      std::uint32_t distance = Peek(f, lowBits);
      Drop(f, lowBits);
      const std::uint32_t high = LookUp(dist, distBits, f.Buffer);
      Drop(f, EntryLength(high));
      const std::uint32_t entry = LookUp(len, LengthRootBits, f.Buffer);
      Drop(f, EntryLength(entry));
      if (EntryKind(high) != EntryLiteral || EntryKind(entry) != EntryLiteral) {
        invalid = true;
        break;
      }
      distance = ((EntryValue(high) << lowBits) | distance) + 1;
      std::uint32_t length = EntryValue(entry) + minMatch;
      if (EntryValue(entry) == 63) {
        length += Peek(f, 8);
        Drop(f, 8);
      }
      CopyMatchFast(window, pos, distance, length);
      pos += length;
      left -= length;
    }
    EndFast(in, f);
    out.Pos = pos;
    if (invalid) return DecompressInvalidData;
    if (out.Pos == out.ChunkEnd && !HandOnChunk(out)) return DecompressOk;
    if (left == 0 || in.EndOfInput) break;

    if (TakeBits(in, 1) != 0) {
      std::uint32_t byte;
      if (literalTree) {
        const std::uint32_t entry = DecodeCarefully(in, literals);
        if (EntryKind(entry) != EntryLiteral) return DecompressInvalidData;
        byte = EntryValue(entry);
      } else {
        byte = TakeBits(in, 8);
      }
      --left;
      if (!PutByte(out, static_cast<std::uint8_t>(byte))) return DecompressOk;
      continue;
    }
    std::uint32_t distance = TakeBits(in, lowBits);
    std::uint32_t entry = DecodeCarefully(in, distances);
    if (EntryKind(entry) != EntryLiteral) return DecompressInvalidData;
    distance = ((EntryValue(entry) << lowBits) | distance) + 1;
    entry = DecodeCarefully(in, lengths);
    if (EntryKind(entry) != EntryLiteral) return DecompressInvalidData;
    std::uint32_t length = EntryValue(entry) + minMatch;
    if (EntryValue(entry) == 63) length += TakeBits(in, 8);
    // Nothing is decoded past the member's size.
    if (length > left) length = left;
    left -= length;
    if (!PutMatch(out, distance, length)) return DecompressOk;
  }
  if (!HandOnRest(out)) return DecompressOk;
  return in.EndOfInput ? DecompressInputEnded : DecompressOk;
}

}  // namespace assets
