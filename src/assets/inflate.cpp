// Deflate (RFC 1951) decoder for archive members.
#include "assets/code_table.h"
#include "assets/member_decoders.h"

namespace assets {
namespace {

// Outcomes of a block besides the final results.
constexpr std::int32_t BlockDone = 1;  // go on with the next block
constexpr std::int32_t Stopped = 2;    // the range is complete: end with success
constexpr std::int32_t EndEarly = 3;   // hand on what was decoded and end with success

// First-level widths of the lookup tables.
constexpr std::uint32_t LiteralRootBits = DeflateLiteralRootBits;
constexpr std::uint32_t DistanceRootBits = DeflateDistanceRootBits;
constexpr std::uint32_t FixedLiteralRootBits = 7;
constexpr std::uint32_t FixedDistanceRootBits = 5;
constexpr std::uint32_t CodeLengthRootBits = DeflateCodeLengthRootBits;

constexpr std::uint32_t LiteralCodes = DeflateLiteralCodes;    // 286 and 287 take part in codes but never occur
constexpr std::uint32_t DistanceCodes = DeflateDistanceCodes;  // likewise 30 and 31
constexpr std::uint32_t CodeLengthCodes = 19;
constexpr std::uint32_t FixedMaxCodeBits = 9;
constexpr std::uint32_t EndOfBlock = 256;
constexpr std::uint32_t MaxMatch = 258;

constexpr std::uint16_t LengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t LengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t DistanceBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                            33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                            1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t DistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Order in which a dynamic header sends the code length code lengths.
constexpr std::uint8_t CodeLengthOrder[CodeLengthCodes] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

struct Payloads {
  std::uint32_t Literal[LiteralCodes] = {};
  std::uint32_t Distance[DistanceCodes] = {};
  std::uint32_t CodeLength[CodeLengthCodes] = {};
};

constexpr Payloads MakePayloads() {
  Payloads p;
  for (std::uint32_t s = 0; s < 256; ++s) p.Literal[s] = MakeEntry(EntryLiteral, s);
  p.Literal[EndOfBlock] = MakeEntry(EntryEnd, 0);
  for (std::uint32_t s = 257; s < 286; ++s)
    p.Literal[s] = MakeEntry(EntryBase, LengthBase[s - 257], LengthExtra[s - 257]);
  p.Literal[286] = p.Literal[287] = MakeEntry(EntryInvalid, 0);
  for (std::uint32_t s = 0; s < 30; ++s) p.Distance[s] = MakeEntry(EntryBase, DistanceBase[s], DistanceExtra[s]);
  p.Distance[30] = p.Distance[31] = MakeEntry(EntryInvalid, 0);
  for (std::uint32_t s = 0; s < CodeLengthCodes; ++s) p.CodeLength[s] = MakeEntry(EntryLiteral, s);
  return p;
}
constexpr Payloads Payload = MakePayloads();

// The tables of the fixed codes of RFC 1951, 3.2.6, the same for every
// fixed block: built once, at the first fixed block of the process.
struct FixedTables {
  std::uint32_t Literal[TableCapacity(LiteralCodes, FixedLiteralRootBits, FixedMaxCodeBits)];
  std::uint32_t Distance[1u << FixedDistanceRootBits];
  CodeTable Literals;
  CodeTable Distances;
};

FixedTables& FixedCodes() {
  static FixedTables fixed = [] {
    FixedTables t;
    std::uint8_t lengths[LiteralCodes];
    for (std::uint32_t s = 0; s < LiteralCodes; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    t.Literals = TableOver(t.Literal, FixedLiteralRootBits);
    BuildCanonicalTable(t.Literals, lengths, Payload.Literal, LiteralCodes);
    for (std::uint32_t s = 0; s < DistanceCodes; ++s) lengths[s] = 5;
    t.Distances = TableOver(t.Distance, FixedDistanceRootBits);
    BuildCanonicalTable(t.Distances, lengths, Payload.Distance, DistanceCodes);
    return t;
  }();
  return fixed;
}

// Stored block.
// Format notes:
// - The rest of the current byte is skipped; LEN and NLEN follow as two
//   little-endian 16-bit words and NLEN must be the ones' complement of LEN.
// - The LEN bytes that follow are copied as they stand. The end-of-input
//   flag is tested before every byte.
std::int32_t Stored(DecodeInput& in, OutputWindow& out) {
  DropBits(in, in.BitCount & 7);
  const std::uint32_t length = TakeBits(in, 16);
  const std::uint32_t complement = TakeBits(in, 16);
  if (length != (~complement & 0xFFFF)) return DecompressInvalidData;
  std::uint32_t left = length;
  while (left > 0) {
    if (in.EndOfInput) return DecompressInputEnded;
    if (in.BitCount >= 8) {
      const auto byte = static_cast<std::uint8_t>(in.BitBuffer);
      DropBits(in, 8);
      --left;
      if (!PutByte(out, byte)) return Stopped;
      continue;
    }
    // The bit buffer is empty (the count was a multiple of 8): take the
    // block's bytes directly, and drop the copy of them the buffer may hold.
    in.BitBuffer = 0;
    if (in.Next == in.Last) {
      const std::uint8_t byte = NextByte(in);
      --left;
      if (!PutByte(out, byte)) return Stopped;
      continue;
    }
    std::uint32_t n = in.Last - in.Next;
    if (n > left) n = left;
    if (n > out.ChunkEnd - out.Pos) n = out.ChunkEnd - out.Pos;
    std::memcpy(out.Bytes + out.Pos, in.Block + in.Next, n);
    in.Next += n;
    out.Pos += n;
    left -= n;
    if (out.Pos == out.ChunkEnd && !HandOnChunk(out)) return Stopped;
  }
  return BlockDone;
}

// Literal/length and distance codes of a compressed block, up to its end
// code.
// Format notes:
// - Symbols 0-255 are literal bytes, 256 ends the block, 257-285 are match
//   lengths with extra bits that follow the code; each length is followed by
//   a distance code and its extra bits. Extra bits are a plain number, lowest
//   bit first, added to the base.
// - A distance may reach back before the first decoded byte: those bytes read
//   as zeros (the window starts zeroed).
// - The end-of-input flag is tested before every literal/length code. While
//   the flag is down, the block holds 8 unread bytes and no match can run past
//   the chunk, the bits of a whole symbol (at most 15 + 5 + 15 + 13 = 48) are
//   fetched at once; otherwise symbols are taken one at a time.
std::int32_t Codes(DecodeInput& in, OutputWindow& out, const CodeTable& literals, const CodeTable& distances) {
  const std::uint32_t* const lit = literals.Entries;
  const std::uint32_t* const dist = distances.Entries;
  const std::uint32_t litBits = literals.RootBits;
  const std::uint32_t distBits = distances.RootBits;
  for (;;) {
    if (!in.EndOfInput) {
      FastBits f = BeginFast(in);
      std::uint8_t* const window = out.Bytes;
      std::uint32_t pos = out.Pos;
      const std::uint32_t fastEnd = out.ChunkEnd - MaxMatch;
      std::int32_t ended = 0;
      while (CanRefill(f) && pos <= fastEnd) {
        Refill(f);
        std::uint32_t entry = LookUp(lit, litBits, f.Buffer);
        Drop(f, EntryLength(entry));
        if (EntryKind(entry) == EntryLiteral) {
          window[pos++] = static_cast<std::uint8_t>(EntryValue(entry));
          continue;
        }
        if (EntryKind(entry) != EntryBase) {
          ended = EntryKind(entry) == EntryEnd ? BlockDone : DecompressInvalidData;
          break;
        }
        const std::uint32_t length = EntryValue(entry) + Peek(f, EntryExtra(entry));
        Drop(f, EntryExtra(entry));
        entry = LookUp(dist, distBits, f.Buffer);
        Drop(f, EntryLength(entry));
        if (EntryKind(entry) != EntryBase) {
          ended = DecompressInvalidData;
          break;
        }
        const std::uint32_t distance = EntryValue(entry) + Peek(f, EntryExtra(entry));
        Drop(f, EntryExtra(entry));
        CopyMatchFast(window, pos, distance, length);
        pos += length;
      }
      EndFast(in, f);
      out.Pos = pos;
      if (ended != 0) return ended;
      if (out.Pos == out.ChunkEnd && !HandOnChunk(out)) return Stopped;
    }

    if (in.EndOfInput) return DecompressInputEnded;
    std::uint32_t entry = DecodeCarefully(in, literals);
    if (EntryKind(entry) == EntryLiteral) {
      if (!PutByte(out, static_cast<std::uint8_t>(EntryValue(entry)))) return Stopped;
      continue;
    }
    if (EntryKind(entry) != EntryBase) return EntryKind(entry) == EntryEnd ? BlockDone : DecompressInvalidData;
    const std::uint32_t length = EntryValue(entry) + TakeBits(in, EntryExtra(entry));
    entry = DecodeCarefully(in, distances);
    if (EntryKind(entry) != EntryBase) return DecompressInvalidData;
    const std::uint32_t distance = EntryValue(entry) + TakeBits(in, EntryExtra(entry));
    if (!PutMatch(out, distance, length)) return Stopped;
  }
}

// Block compressed with the fixed codes of RFC 1951, 3.2.6.
std::int32_t Fixed(DecodeInput& in, OutputWindow& out) {
  const FixedTables& fixed = FixedCodes();
  return Codes(in, out, fixed.Literals, fixed.Distances);
}

// Block compressed with codes sent in its header.
// Format notes:
// - HLIT + 257 literal/length and HDIST + 1 distance code lengths follow; the
//   5-bit fields cannot declare more than 288 and 32, so the RFC's limits of
//   286 and 30 are not enforced: the extra codes count in the code's shape and
//   are refused only when one is decoded.
// - The lengths are themselves coded with up to 19 code length codes, whose
//   3-bit lengths come in the order of CodeLengthOrder. The code length code
//   must be complete (a single code of one bit counts as complete).
// - 16 repeats the previous length 3-6 times, 17 repeats zero 3-10 times, 18
//   repeats zero 11-138 times; repeats run on from the literal/length lengths
//   into the distance lengths. A 16 or 17 that would run past the declared
//   count ends decoding as if the data had ended there (what was decoded is
//   delivered); an 18 that would is invalid, and so is a 16 with nothing
//   before it.
// - The literal/length code must be complete (again apart from a single
//   one-bit code), the distance code must not be over-subscribed; a code with
//   no lengths at all is accepted and fails only when a symbol is decoded
//   from it.
std::int32_t Dynamic(DecodeInput& in, OutputWindow& out, InflateTables& tables) {
  const std::uint32_t literalCount = TakeBits(in, 5) + 257;
  const std::uint32_t distanceCount = TakeBits(in, 5) + 1;
  const std::uint32_t codeLengthCount = TakeBits(in, 4) + 4;

  std::uint8_t lengths[LiteralCodes + DistanceCodes] = {};
  for (std::uint32_t i = 0; i < codeLengthCount; ++i)
    lengths[CodeLengthOrder[i]] = static_cast<std::uint8_t>(TakeBits(in, 3));
  CodeTable codeLengths = TableOver(tables.CodeLength, CodeLengthRootBits);
  const CanonicalResult lengthCode = BuildCanonicalTable(codeLengths, lengths, Payload.CodeLength, CodeLengthCodes);
  if (!lengthCode.Built) return DecompressInvalidData;
  if (lengthCode.Shape == CodeShape::Incomplete && lengthCode.MaxLength > 1) return DecompressInvalidData;

  const std::uint32_t total = literalCount + distanceCount;
  std::uint32_t index = 0;
  while (index < total) {
    const std::uint32_t entry = DecodeCarefully(in, codeLengths);
    if (EntryKind(entry) != EntryLiteral) return DecompressInvalidData;
    const std::uint32_t symbol = EntryValue(entry);
    if (symbol < 16) {
      lengths[index++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    std::uint8_t repeated = 0;
    std::uint32_t repeat;
    if (symbol == 16) {
      if (index == 0) return DecompressInvalidData;
      repeated = lengths[index - 1];
      repeat = 3 + TakeBits(in, 2);
    } else if (symbol == 17) {
      repeat = 3 + TakeBits(in, 3);
    } else {
      repeat = 11 + TakeBits(in, 7);
    }
    if (index + repeat > total) return symbol == 18 ? DecompressInvalidData : EndEarly;
    while (repeat-- > 0) lengths[index++] = repeated;
  }

  CodeTable literals = TableOver(tables.Literal, LiteralRootBits);
  const CanonicalResult literal = BuildCanonicalTable(literals, lengths, Payload.Literal, literalCount);
  if (!literal.Built) return DecompressInvalidData;
  if (literal.Shape == CodeShape::Incomplete && literal.MaxLength > 1) return DecompressInvalidData;

  CodeTable distances = TableOver(tables.Distance, DistanceRootBits);
  const CanonicalResult distance =
      BuildCanonicalTable(distances, lengths + literalCount, Payload.Distance, distanceCount);
  if (!distance.Built) return DecompressInvalidData;

  return Codes(in, out, literals, distances);
}

}  // namespace

// Format notes:
// - A member is a sequence of blocks, each starting with BFINAL (1 bit) and
//   BTYPE (2 bits): 0 stored, 1 fixed codes, 2 dynamic codes, 3 invalid.
// - After the block with BFINAL set, what the window holds is handed on.
std::int32_t Inflate(DecodeInput& in, OutputWindow& out, InflateTables& tables) {
  for (;;) {
    const bool last = TakeBits(in, 1) != 0;
    std::int32_t result;
    switch (TakeBits(in, 2)) {
      case 0: result = Stored(in, out); break;
      case 1: result = Fixed(in, out); break;
      case 2: result = Dynamic(in, out, tables); break;
      default: return DecompressInvalidData;
    }
    if (result == Stopped) return DecompressOk;
    if (result == EndEarly || (result == BlockDone && last)) {
      HandOnRest(out);
      return DecompressOk;
    }
    if (result != BlockDone) return result;
  }
}

}  // namespace assets
