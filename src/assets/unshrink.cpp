// Shrink (PKWARE's method 1) decoder for archive members.
#include "assets/member_decoders.h"

namespace assets {
namespace {

constexpr std::uint32_t Control = 256;
constexpr std::uint32_t FirstFreeCode = 257;
// Codes are at most 13 bits wide; the free list ends at this value.
constexpr std::uint32_t CodeLimit = ShrinkCodeLimit;
constexpr std::uint32_t MinCodeBits = 9;
constexpr std::uint32_t MaxCodeBits = 13;
constexpr std::uint32_t OutputSize = ShrinkOutputSize;
constexpr std::uint32_t StackSize = ShrinkStackSize;

// The prefix table at the start of a member: every code from 257 on free, the
// free list in increasing order. Copied in whole by every call.
struct FreeList {
  std::int32_t Prefix[CodeLimit] = {};
};
constexpr FreeList InitialFreeList = [] {
  FreeList list;
  for (std::uint32_t c = FirstFreeCode; c < CodeLimit; ++c) list.Prefix[c] = -static_cast<std::int32_t>(c + 1);
  return list;
}();
static_assert(sizeof InitialFreeList.Prefix == sizeof ShrinkTables::Prefix);

struct Unshrinker {
  DecodeInput& In;
  OutputRange& Range;
  ShrinkTables& T;
  std::uint64_t BitsLeft;  // of the member's CompressedSize x 8
  std::uint32_t CodeBits = MinCodeBits;
  std::uint32_t FreeHead = FirstFreeCode;  // CodeLimit when the list is empty
  std::uint32_t Filled = 0;                // bytes in Output

  bool ReadCode(std::uint32_t& code) {
    if (BitsLeft < CodeBits) return false;
    BitsLeft -= CodeBits;
    code = TakeBits(In, CodeBits);
    return true;
  }

  bool Put(std::uint8_t byte) {
    T.Output[Filled++] = byte;
    if (Filled < OutputSize) return true;
    Filled = 0;
    return Deliver(Range, T.Output, OutputSize);
  }

  // Partial clear.
  // Format notes:
  // - Every defined code that is no other code's prefix (a leaf of the string
  //   tree) becomes free. The free list is then rebuilt in increasing order
  //   from the free codes below the old head of the list, followed by the old
  //   head and the list after it; when nothing was freed it stays as it was.
  void PartialClear() {
    std::memset(T.HasChild, 0, sizeof T.HasChild);
    for (std::uint32_t c = FirstFreeCode; c < CodeLimit; ++c)
      if (T.Prefix[c] >= static_cast<std::int32_t>(FirstFreeCode)) T.HasChild[T.Prefix[c]] = 1;
    bool freed = false;
    for (std::uint32_t c = FirstFreeCode; c < CodeLimit; ++c) {
      if (T.Prefix[c] >= 0 && !T.HasChild[c]) {
        T.Prefix[c] = -1;
        freed = true;
      }
    }
    if (!freed) return;
    std::uint32_t next = FreeHead;
    for (std::uint32_t c = FreeHead; c-- > FirstFreeCode;) {
      if (T.Prefix[c] < 0) {
        T.Prefix[c] = -static_cast<std::int32_t>(next);
        next = c;
      }
    }
    FreeHead = next;
  }
};

}  // namespace

// Format notes:
// - Codes are read lowest bit first, 9 bits wide at the start. Codes 0-255
//   are bytes; 256 is followed by a control code of the same width: 1 widens
//   codes by one bit (at most 13), 2 is a partial clear.
// - After each code from the second on, the lowest free code (if any is
//   left) is defined as the previous code's string followed by the first byte
//   of this code's string. A code that is still free when it arrives is the
//   string being defined right now: the previous string followed by its own
//   first byte.
// - Decoding ends when fewer bits are left in CompressedSize x 8 than a code
//   needs; the end-of-input flag is not consulted (the filler is read like
//   data).
// - Strings are unwound backwards through their prefix codes onto a stack. A
//   chain that meets a free code or outgrows the stack (a cycle, which only
//   damaged data can build) is invalid.
std::int32_t Unshrink(DecodeInput& in, OutputRange& range, ShrinkTables& t) {
  std::memcpy(t.Prefix, InitialFreeList.Prefix, sizeof t.Prefix);
  Unshrinker u{in, range, t, std::uint64_t{in.CompressedSize} * 8};

  std::uint32_t code;
  if (u.ReadCode(code)) {
    // The first code is a byte. A larger value keeps only its low byte, and
    // that byte is what the next definition builds on.
    std::uint32_t previous = code & 0xFF;
    std::uint8_t previousFirst = static_cast<std::uint8_t>(previous);
    if (!u.Put(previousFirst)) return DecompressStopped;
    while (u.ReadCode(code)) {
      if (code == Control) {
        std::uint32_t control;
        if (!u.ReadCode(control)) break;
        if (control == 1) {
          if (++u.CodeBits > MaxCodeBits) return DecompressInvalidData;
        } else if (control == 2) {
          u.PartialClear();
        } else {
          return DecompressInvalidData;
        }
        continue;
      }

      std::uint32_t depth = 0;
      std::uint32_t walk = code;
      if (code >= FirstFreeCode && t.Prefix[code] < 0) {
        t.Stack[depth++] = previousFirst;
        walk = previous;
      }
      while (walk >= FirstFreeCode) {
        if (t.Prefix[walk] < 0 || depth == StackSize - 1) return DecompressInvalidData;
        t.Stack[depth++] = t.Suffix[walk];
        walk = static_cast<std::uint32_t>(t.Prefix[walk]);
      }
      const auto first = static_cast<std::uint8_t>(walk);
      t.Stack[depth++] = first;

      if (u.FreeHead < CodeLimit) {
        const std::uint32_t fresh = u.FreeHead;
        u.FreeHead = static_cast<std::uint32_t>(-t.Prefix[fresh]);
        t.Prefix[fresh] = static_cast<std::int32_t>(previous);
        t.Suffix[fresh] = first;
      }
      previous = code;
      previousFirst = first;

      while (depth > 0)
        if (!u.Put(t.Stack[--depth])) return DecompressStopped;
    }
  }
  if (!Deliver(range, t.Output, u.Filled)) return DecompressStopped;
  return DecompressOk;
}

}  // namespace assets
