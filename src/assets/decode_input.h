#pragma once
// Compressed input of one member decode: the archive file read in blocks of
// 4096 bytes, and a bit reader over those blocks that hands out bits least
// significant first, as both ZIP compression formats pack them.
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/files.h"

namespace assets {

static_assert(std::endian::native == std::endian::little,
              "the fast bit refill loads input words in little-endian order");

constexpr std::uint32_t InputBlockSize = 4096;

struct DecodeInput {
  platform::File File;  // the archive's descriptor, read in bytes
  std::uint32_t CompressedSize = 0;
  // Bytes read from the archive since the member's data began; a failed or
  // empty read counts as a whole block.
  std::uint64_t BytesRead = 0;
  // Raised when the decoder wanted more than the member (plus two bytes of
  // slack) or the archive file ran out; the last block is then presented again
  // as filler so that a decoder never reads outside the block.
  bool EndOfInput = false;
  std::uint32_t Next = 0;  // index of the next unread byte of Block
  std::uint32_t Last = 0;  // one past the last valid byte of Block
  // Bits not yet consumed, lowest first. Above BitCount it may hold a copy
  // of the bits of Block[Next] and after, left by the fast refill; those are
  // the real next bits, so whoever ORs them in again changes nothing.
  std::uint64_t BitBuffer = 0;
  std::uint32_t BitCount = 0;
  alignas(8) std::uint8_t Block[InputBlockSize] = {};
};

// Starts reading at dataOffset; false when the archive cannot be positioned.
bool StartInput(DecodeInput& in, const platform::File& archive, std::uint32_t dataOffset,
                std::uint32_t compressedSize);

// Loads the next block (or the filler, raising EndOfInput). Afterwards at
// least one byte is available.
void RefillBlock(DecodeInput& in);

inline std::uint8_t NextByte(DecodeInput& in) {
  if (in.Next == in.Last) RefillBlock(in);
  return in.Block[in.Next++];
}

// Makes sure n (at most 56) bits are in the buffer, fetching byte by byte so
// that no block is read before its bits are needed.
inline void NeedBits(DecodeInput& in, std::uint32_t n) {
  while (in.BitCount < n) {
    in.BitBuffer |= std::uint64_t{NextByte(in)} << in.BitCount;
    in.BitCount += 8;
  }
}

inline void DropBits(DecodeInput& in, std::uint32_t n) {
  in.BitBuffer >>= n;
  in.BitCount -= n;
}

inline std::uint32_t PeekBits(const DecodeInput& in, std::uint32_t n) {
  return static_cast<std::uint32_t>(in.BitBuffer & ((std::uint64_t{1} << n) - 1));
}

inline std::uint32_t TakeBits(DecodeInput& in, std::uint32_t n) {
  NeedBits(in, n);
  const std::uint32_t value = PeekBits(in, n);
  DropBits(in, n);
  return value;
}

// The bit reader of the decoders' fast loops, held in locals so that it stays
// in registers while the loop writes output bytes. It is used while at least
// 8 bytes of the current block are unread: it then never touches the archive
// file, so it cannot change when the end-of-input flag rises.
struct FastBits {
  std::uint64_t Buffer;
  std::uint32_t Count;
  const std::uint8_t* Next;
  const std::uint8_t* Last;
};

inline FastBits BeginFast(const DecodeInput& in) {
  return {in.BitBuffer, in.BitCount, in.Block + in.Next, in.Block + in.Last};
}

inline void EndFast(DecodeInput& in, const FastBits& f) {
  in.BitBuffer = f.Buffer;
  in.BitCount = f.Count;
  in.Next = static_cast<std::uint32_t>(f.Next - in.Block);
}

inline bool CanRefill(const FastBits& f) { return f.Last - f.Next >= 8; }

// Tops the buffer up to at least 56 bits with one unaligned load.
inline void Refill(FastBits& f) {
  std::uint64_t word;
  std::memcpy(&word, f.Next, sizeof word);
  f.Buffer |= word << f.Count;
  f.Next += (63 - f.Count) >> 3;
  f.Count |= 56;
}

inline std::uint32_t Peek(const FastBits& f, std::uint32_t n) {
  return static_cast<std::uint32_t>(f.Buffer & ((std::uint64_t{1} << n) - 1));
}

inline void Drop(FastBits& f, std::uint32_t n) {
  f.Buffer >>= n;
  f.Count -= n;
}

}  // namespace assets
