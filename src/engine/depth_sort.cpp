// The depth sort of the painter's list: a recursive quicksort with Hoare's
// partition around the middle entry's depth. Which of two equally deep faces is
// painted last is part of the picture, so every shortcut here leaves entries in
// exactly the order the plain algorithm leaves them.
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/poly_list.h"
#include "engine/state.h"

namespace engine {
namespace {

// One list entry in one word, so that a swap moves the depth and its PolyRef
// together: the depth (signed) in the high half, the PolyRef's two indices in
// the low half.
using Entry = std::uint64_t;

Entry Pack(std::int32_t depth, PolyRef ref) {
  return (static_cast<Entry>(static_cast<std::uint32_t>(depth)) << 32) |
         (static_cast<Entry>(ref.MeshIndex) << 16) | ref.FaceIndex;
}
std::int32_t DepthOf(Entry e) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(e >> 32)); }
PolyRef RefOf(Entry e) {
  return {static_cast<std::uint16_t>(e >> 16), static_cast<std::uint16_t>(e)};
}

// A copy of the list with a few spare entries on either side, so that the
// partition's scans may read whole groups of four past the range's ends; what
// they read there never decides where a scan stops.
constexpr std::int32_t Padding = 4;
Entry SortEntries[Padding + MaxPolys + Padding];

#if defined(__SSE2__)
// The depths (high halves) of entries at e[0..3], as four int32 lanes.
inline __m128i FourDepths(const Entry* e) {
  const __m128 low = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(e)));
  const __m128 high = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(e + 2)));
  return _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
}

// The partition's two scans, four depths at a time. A scan's stopping place
// depends on the data and defeats branch prediction one depth at a time; in
// groups of four it usually ends in the first group. Both return exactly the
// index the one-by-one scan stops at: the first from i on whose depth is not
// below the pivot, and the last from j down whose depth is not above it.
std::int32_t ScanUp(const Entry* e, std::int32_t i, std::int32_t pivot) {
  const __m128i p = _mm_set1_epi32(pivot);
  for (;; i += 4) {
    const int below = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(FourDepths(e + i), p)));
    if (below != 0xF) return i + __builtin_ctz(~below & 0xF);
  }
}
std::int32_t ScanDown(const Entry* e, std::int32_t j, std::int32_t pivot) {
  const __m128i p = _mm_set1_epi32(pivot);
  for (;; j -= 4) {
    const int above = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(FourDepths(e + j - 3), p)));
    if (above != 0xF) return j - 3 + (31 - __builtin_clz(~above & 0xF));
  }
}
#else
std::int32_t ScanUp(const Entry* e, std::int32_t i, std::int32_t pivot) {
  while (DepthOf(e[i]) < pivot) ++i;
  return i;
}
std::int32_t ScanDown(const Entry* e, std::int32_t j, std::int32_t pivot) {
  while (DepthOf(e[j]) > pivot) --j;
  return j;
}
#endif

// The plain algorithm on depths alone, for the small-range tables below: it
// sorts positions 0..n-1 of `order` (a permutation) by the depths they name.
constexpr void PlainSort(const std::int32_t* depth, std::int32_t* order, std::int32_t lo,
                         std::int32_t hi) {
  std::int32_t i = lo;
  std::int32_t j = hi;
  const std::int32_t pivot = depth[order[lo + (hi - lo) / 2]];
  do {
    while (depth[order[i]] < pivot) ++i;
    while (depth[order[j]] > pivot) --j;
    if (i <= j) {
      std::swap(order[i], order[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (lo < j) PlainSort(depth, order, lo, j);
  if (i < hi) PlainSort(depth, order, i, hi);
}

// Ranges of two to five entries are finished by a table instead of the
// partition's data-dependent branches. What the quicksort does to such a range
// depends only on how its depths compare with each other, and that is told by
// each entry's rank, the number of entries in the range that are less deep.
// The ranks, read as a number in base n, select the permutation the quicksort
// makes, worked out once from depths equal to those ranks.
template <std::int32_t N>
struct SmallTable {
  static constexpr std::int32_t Codes = [] {
    std::int32_t codes = 1;
    for (std::int32_t k = 0; k < N; ++k) codes *= N;
    return codes;
  }();
  // Moves[code][k]: which entry of the range ends at position k.
  std::array<std::array<std::uint8_t, N>, Codes> Moves{};
};

template <std::int32_t N>
constexpr SmallTable<N> MakeSmallTable() {
  SmallTable<N> table;
  for (std::int32_t code = 0; code < SmallTable<N>::Codes; ++code) {
    // Depths equal to the code's digits. Codes that are no real rank vectors
    // are never looked up; they get whatever their digits sort to.
    std::int32_t depth[N] = {};
    std::int32_t order[N] = {};
    for (std::int32_t k = 0, rest = code; k < N; ++k, rest /= N) {
      depth[k] = rest % N;
      order[k] = k;
    }
    PlainSort(depth, order, 0, N - 1);
    for (std::int32_t k = 0; k < N; ++k) table.Moves[code][k] = static_cast<std::uint8_t>(order[k]);
  }
  return table;
}

template <std::int32_t N>
constexpr SmallTable<N> SmallTableOf = MakeSmallTable<N>();

template <std::int32_t N>
void SortSmall(Entry* e) {
  std::int32_t depth[N];
  for (std::int32_t k = 0; k < N; ++k) depth[k] = DepthOf(e[k]);
  std::int32_t code = 0;
  for (std::int32_t k = N - 1; k >= 0; --k) {
    std::int32_t rank = 0;
    for (std::int32_t m = 0; m < N; ++m) rank += depth[m] < depth[k];
    code = code * N + rank;
  }
  Entry copy[N];
  std::memcpy(copy, e, sizeof copy);
  const auto& moves = SmallTableOf<N>.Moves[code];
  for (std::int32_t k = 0; k < N; ++k) e[k] = copy[moves[k]];
}

void SortRange(Entry* e, std::int32_t lo, std::int32_t hi) {
  for (;;) {
    switch (hi - lo + 1) {
      case 2: return SortSmall<2>(e + lo);
      case 3: return SortSmall<3>(e + lo);
      case 4: return SortSmall<4>(e + lo);
      case 5: return SortSmall<5>(e + lo);
      default: break;
    }
    std::int32_t i = lo;
    std::int32_t j = hi;
    const std::int32_t pivot = DepthOf(e[lo + (hi - lo) / 2]);
    do {
      i = ScanUp(e, i, pivot);
      j = ScanDown(e, j, pivot);
      if (i <= j) {
        std::swap(e[i], e[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    // The two parts are disjoint, so sorting the right one first changes
    // nothing; the left one continues in this loop.
    if (i < hi) SortRange(e, i, hi);
    if (lo >= j) return;
    hi = j;
  }
}

}  // namespace

void SortPolygons(std::int32_t lo, std::int32_t hi) {
  if (hi <= lo) return;
  Entry* const e = SortEntries + Padding;
  for (std::int32_t k = lo; k <= hi; ++k) e[k] = Pack(PolyDepth[k], PolyList[k]);
  SortRange(e, lo, hi);
  for (std::int32_t k = lo; k <= hi; ++k) {
    PolyDepth[k] = DepthOf(e[k]);
    PolyList[k] = RefOf(e[k]);
  }
}

}  // namespace engine
