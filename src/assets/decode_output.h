#pragma once
// Decoded output of one member decode: the sink that cuts the stream of
// decoded bytes to the caller's range, and the sliding window of the
// Deflate and Implode decoders.
#include <cstdint>
#include <cstring>

#include "assets/decompress.h"

namespace assets {

// Hands on n decoded bytes. Bytes before Skip are only counted; the rest go to
// Destination at Copied until Skip + Want is reached. Returns false (stop)
// once a chunk reaches past the end of the range.
bool Deliver(OutputRange& range, const std::uint8_t* data, std::uint32_t n);

// The window is handed on each time a chunk of 32768 bytes fills. It holds two
// such chunks so that a match (at most 32768 back) never reads the chunk being
// written over; that lets the match copier write whole words and run a few
// bytes past the match into bytes no match can reach any more.
constexpr std::uint32_t WindowChunk = 32768;
constexpr std::uint32_t WindowSize = 2 * WindowChunk;
constexpr std::uint32_t WindowMask = WindowSize - 1;
// Room behind the window for the word copier's overrun.
constexpr std::uint32_t WindowSlack = 16;

struct OutputWindow {
  // WindowSize + WindowSlack bytes, zero at the start: bytes before the first
  // decoded byte read as zeros.
  std::uint8_t* Bytes = nullptr;
  std::uint32_t Pos = 0;                // next write index, below ChunkEnd
  std::uint32_t ChunkEnd = WindowChunk; // where the current chunk fills
  OutputRange* Range = nullptr;
};

// Hands on the chunk that has just filled and starts the next one.
bool HandOnChunk(OutputWindow& out);

// Hands on what the current chunk holds (at the end of decoding).
bool HandOnRest(OutputWindow& out);

inline bool PutByte(OutputWindow& out, std::uint8_t byte) {
  out.Bytes[out.Pos++] = byte;
  return out.Pos != out.ChunkEnd || HandOnChunk(out);
}

// Copies a match byte by byte, handing on chunks as they fill; for any
// position, distance and length.
inline bool PutMatch(OutputWindow& out, std::uint32_t distance, std::uint32_t length) {
  while (length-- > 0)
    if (!PutByte(out, out.Bytes[(out.Pos - distance) & WindowMask])) return false;
  return true;
}

// Copies a match that ends at or before the current chunk's end to
// window[at] onward, with whole words where the distance allows. May write up
// to 7 bytes past the match.
inline void CopyMatchFast(std::uint8_t* const window, std::uint32_t at, std::uint32_t distance,
                          std::uint32_t length) {
  const std::uint32_t from = (at - distance) & WindowMask;
  std::uint8_t* to = window + at;
  if (from + length > WindowSize) {
    // The source runs over the window's end and wraps to its start.
    for (std::uint32_t i = from; length > 0; --length) {
      *to++ = window[i];
      i = (i + 1) & WindowMask;
    }
    return;
  }
  std::uint8_t* const end = to + length;
  if (distance >= 8) {
    // Each word is read before the words that overlap it are written, and
    // every byte it reads from this match was written by an earlier word.
    const std::uint8_t* source = window + from;
    do {
      std::uint64_t word;
      std::memcpy(&word, source, 8);
      std::memcpy(to, &word, 8);
      source += 8;
      to += 8;
    } while (to < end);
  } else if (distance == 1) {
    std::memset(to, window[from], length);
  } else if (from < at) {
    // A pattern shorter than a word, right behind the match: spread it over
    // one word and store that word at steps of whole periods.
    const std::uint8_t* const period = to - distance;
    std::uint8_t pattern[8];
    for (std::uint32_t i = 0; i < 8; ++i) pattern[i] = period[i % distance];
    std::uint64_t word;
    std::memcpy(&word, pattern, 8);
    const std::uint32_t step = 8 - 8 % distance;
    do {
      std::memcpy(to, &word, 8);
      to += step;
    } while (to < end);
  } else {
    for (const std::uint8_t* source = window + from; to < end;) *to++ = *source++;
  }
}

}  // namespace assets
