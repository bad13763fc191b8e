// Shrink encoder: dynamic LZW with codes of 9 to 13 bits and partial clearing.
//
// Format notes:
// - Codes are packed least significant bit first. Code 256 is an escape: it
//   is followed, at the same width, by 1 (widen codes by one bit) or 2
//   (partial clear). The decoder widens only when told, so this encoder widens
//   just before it has to send a code that does not fit.
// - The decoder defines one code per data code it reads, except the first:
//   the previous data code's string plus the first byte of the new one. It
//   takes the lowest free code. The encoder mirrors this exactly, one step
//   behind a textbook LZW encoder: the code for (previous, next byte) is
//   defined just before the next data code is chosen, after any escape
//   sequences sent in between.
// - A partial clear frees every code that is no other code's prefix (the
//   leaves); freed codes are reused lowest first.
//
// Two choices keep every decoder of the format in step with us:
// - The clear is sent only when all codes 257..8191 are defined. Then no
//   free code remains whose stale prefix could count as a child, and the
//   free list after the clear is simply the freed codes in order.
// - The data code sent just before a clear is always a literal. The code
//   defined after the clear has that code as its prefix; a literal can never
//   be freed, whereas a leaf code would be freed by the very clear and could
//   even be handed out again as the new code itself.
#include <array>
#include <cassert>
#include <memory>

#include "ziplib/bit_writer.h"
#include "ziplib/zip_writer.h"

namespace ziplib {
namespace {

constexpr std::uint32_t EscapeCode = 256;
constexpr std::uint32_t WidenCode = 1;
constexpr std::uint32_t PartialClearCode = 2;
constexpr int FirstFreeCode = 257;
constexpr int CodeLimit = 8192;  // codes are below 2^13
constexpr int FirstWidth = 9;
constexpr int LastWidth = 13;

// (prefix code, byte) -> code of the string, open addressing. At most 7935
// entries in 16384 slots.
constexpr int LookupBits = 14;
constexpr std::uint32_t LookupSize = 1u << LookupBits;
constexpr std::uint16_t NoCode = 0;  // codes below 257 are never stored here

struct ShrinkState {
  std::array<std::int16_t, CodeLimit> Prefix{};  // -1 for a free code
  std::array<std::uint8_t, CodeLimit> Suffix{};
  std::array<std::uint32_t, LookupSize> LookupKey{};
  std::array<std::uint16_t, LookupSize> LookupCode{};
  std::vector<std::uint16_t> FreeCodes;  // ascending
  std::size_t NextFree = 0;              // index into FreeCodes
  BitWriter Out;
  int Width = FirstWidth;
};

std::uint32_t LookupSlot(std::uint32_t key) { return (key * 2654435761u) >> (32 - LookupBits); }

std::uint32_t Key(int prefix, std::uint8_t byte) {
  return (static_cast<std::uint32_t>(prefix) << 8) | byte;
}

int FindCode(const ShrinkState& state, int prefix, std::uint8_t byte) {
  const std::uint32_t key = Key(prefix, byte);
  for (std::uint32_t slot = LookupSlot(key);; slot = (slot + 1) & (LookupSize - 1)) {
    if (state.LookupCode[slot] == NoCode) return -1;
    if (state.LookupKey[slot] == key) return state.LookupCode[slot];
  }
}

// A string already in the lookup keeps its first code; the duplicate is only
// mirrored in Prefix/Suffix, where the decoder has it too.
void RememberCode(ShrinkState& state, int code) {
  const std::uint32_t key = Key(state.Prefix[code], state.Suffix[code]);
  for (std::uint32_t slot = LookupSlot(key);; slot = (slot + 1) & (LookupSize - 1)) {
    if (state.LookupCode[slot] == NoCode) {
      state.LookupKey[slot] = key;
      state.LookupCode[slot] = static_cast<std::uint16_t>(code);
      return;
    }
    if (state.LookupKey[slot] == key) return;
  }
}

void Send(ShrinkState& state, std::uint32_t code) { PutBits(state.Out, code, state.Width); }

void DefineCode(ShrinkState& state, int prefix, std::uint8_t byte) {
  const int code = state.FreeCodes[state.NextFree++];
  state.Prefix[code] = static_cast<std::int16_t>(prefix);
  state.Suffix[code] = byte;
  RememberCode(state, code);
}

void PartialClear(ShrinkState& state) {
  std::array<bool, CodeLimit> hasChild{};
  for (int code = FirstFreeCode; code < CodeLimit; ++code) {
    if (state.Prefix[code] >= FirstFreeCode) hasChild[state.Prefix[code]] = true;
  }
  state.FreeCodes.clear();
  state.NextFree = 0;
  state.LookupCode.fill(NoCode);
  for (int code = FirstFreeCode; code < CodeLimit; ++code) {
    if (hasChild[code]) {
      RememberCode(state, code);
    } else {
      state.Prefix[code] = -1;
      state.FreeCodes.push_back(static_cast<std::uint16_t>(code));
    }
  }
}

}  // namespace

std::vector<std::uint8_t> Shrink(std::span<const std::uint8_t> data, ShrinkStats* stats) {
  // About 120 KB of tables: on the heap rather than the caller's stack.
  auto owned = std::make_unique<ShrinkState>();
  ShrinkState& state = *owned;
  state.Prefix.fill(-1);
  for (int code = FirstFreeCode; code < CodeLimit; ++code) {
    state.FreeCodes.push_back(static_cast<std::uint16_t>(code));
  }
  int clears = 0;

  std::size_t pos = 0;
  int previous = -1;
  while (pos < data.size()) {
    if (previous >= 0) {
      if (state.NextFree == state.FreeCodes.size()) {
        assert(previous < static_cast<int>(EscapeCode));
        Send(state, EscapeCode);
        Send(state, PartialClearCode);
        PartialClear(state);
        ++clears;
      }
      DefineCode(state, previous, data[pos]);
    }

    // Longest string in the table from pos on; only a literal when the table
    // has just become full, so that the clear that follows is safe.
    int code = data[pos];
    std::size_t length = 1;
    if (state.NextFree < state.FreeCodes.size()) {
      while (pos + length < data.size()) {
        const int longer = FindCode(state, code, data[pos + length]);
        if (longer < 0) break;
        code = longer;
        ++length;
      }
    }

    while (code >= (1 << state.Width)) {
      assert(state.Width < LastWidth);
      Send(state, EscapeCode);
      Send(state, WidenCode);
      ++state.Width;
    }
    Send(state, static_cast<std::uint32_t>(code));
    previous = code;
    pos += length;
  }

  if (stats != nullptr) {
    stats->PartialClears = clears;
    stats->CodeWidth = state.Width;
  }
  return FinishBits(state.Out);
}

}  // namespace ziplib
