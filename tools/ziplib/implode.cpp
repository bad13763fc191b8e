// Implode encoder: LZ77 over a 4 KB or 8 KB sliding dictionary, its output
// coded with Shannon-Fano trees that are sent at the start of the stream.
//
// Format notes:
// - Trees come first, byte aligned: the literal tree (256 entries, only in
//   the three-tree variant), then the length tree and the distance tree (64
//   entries each). Each is a count byte (bytes that follow, minus 1) and
//   bytes that each give a bit length (low nibble + 1) and how many
//   consecutive entries have it (high nibble + 1). Every entry needs a
//   length of 1 to 16, used or not, and the lengths must fill the code space
//   exactly, or the codes built from them overlap.
// - Codes are built from the lengths by walking the entries from the longest
//   length to the shortest (ties: last entry first), counting up from zero in
//   16-bit left-aligned form. A code's first bit is its most significant bit,
//   and streams are packed least significant bit first, so each code is
//   written bit-reversed.
// - After the trees, each item is a 1 bit and a literal (its literal-tree
//   code, or 8 plain bits without that tree), or a 0 bit and a match: the
//   low 6 (4 KB) or 7 (8 KB) bits of distance - 1 in plain bits, the rest of
//   distance - 1 through the distance tree, then length - shortest match
//   through the length tree, where code 63 is followed by 8 plain bits that
//   add to the length. The shortest match is 3 with a literal tree, else 2.
// - There is no end code: the decoder stops after the member's size.
#include <algorithm>
#include <array>
#include <queue>

#include "ziplib/bit_writer.h"
#include "ziplib/zip_writer.h"

namespace ziplib {
namespace {

constexpr int LiteralCount = 256;
constexpr int LengthCount = 64;
constexpr int DistanceCount = 64;
constexpr int MaxCodeLength = 16;
constexpr int LongLengthCode = 63;  // followed by 8 plain bits
constexpr int LongLengthBits = 8;

// How hard the match finder looks: candidates per position, and the match
// length beyond which the next position is not tried (lazy matching).
constexpr int MaxChainSteps = 128;
constexpr std::size_t LazyLimit = 32;
constexpr int HashBits = 16;

struct Variant {
  bool LiteralTree;
  int DictionarySize;
  int LowDistanceBits;
  std::size_t MinMatch;
  std::size_t MaxMatch;
};

Variant VariantOf(std::uint16_t flags) {
  Variant v{};
  v.LiteralTree = (flags & ImplodeLiteralTree) != 0;
  const bool large = (flags & ImplodeLargeDictionary) != 0;
  v.DictionarySize = large ? 8192 : 4096;
  v.LowDistanceBits = large ? 7 : 6;
  v.MinMatch = v.LiteralTree ? 3 : 2;
  v.MaxMatch = v.MinMatch + LongLengthCode + ((1u << LongLengthBits) - 1);
  return v;
}

// One LZ77 item: a literal (Length 0, Value the byte) or a match (Value is
// distance - 1).
struct Token {
  std::uint16_t Length;
  std::uint16_t Value;
};

struct Match {
  std::size_t Length = 0;
  std::size_t Distance = 0;
};

// Hash chains over a ring of twice the dictionary: a link is overwritten
// only by a position more than a dictionary further on, and the search stops
// at the first candidate out of reach before it follows that candidate's
// link, so every link it follows is intact.
constexpr std::size_t ChainRing = 2 * 8192;
constexpr std::size_t NoPosition = static_cast<std::size_t>(-1);

struct MatchFinder {
  std::span<const std::uint8_t> Data;
  Variant Params;
  std::vector<std::size_t> Head;   // newest position per hash
  std::vector<std::size_t> Chain;  // previous position with the same hash, by position % ChainRing
};

std::uint32_t HashAt(const MatchFinder& finder, std::size_t pos) {
  const std::uint8_t* p = finder.Data.data() + pos;
  if (finder.Params.MinMatch == 2) return (std::uint32_t{p[0]} << 8) | p[1];
  const std::uint32_t key = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  return (key * 2654435761u) >> (32 - HashBits);
}

void Insert(MatchFinder& finder, std::size_t pos) {
  if (pos + finder.Params.MinMatch > finder.Data.size()) return;
  const std::uint32_t hash = HashAt(finder, pos);
  finder.Chain[pos % ChainRing] = finder.Head[hash];
  finder.Head[hash] = pos;
}

// Longest match for pos among the positions inserted so far; the newest
// candidates come first, so ties keep the shortest distance.
Match FindMatch(const MatchFinder& finder, std::size_t pos) {
  Match best;
  const std::size_t size = finder.Data.size();
  if (pos + finder.Params.MinMatch > size) return best;
  const std::size_t limit = std::min(finder.Params.MaxMatch, size - pos);
  const std::uint8_t* here = finder.Data.data() + pos;
  int steps = 0;
  for (std::size_t candidate = finder.Head[HashAt(finder, pos)];
       candidate != NoPosition && steps < MaxChainSteps;
       candidate = finder.Chain[candidate % ChainRing], ++steps) {
    const std::size_t distance = pos - candidate;
    if (distance > static_cast<std::size_t>(finder.Params.DictionarySize)) break;
    const std::uint8_t* there = finder.Data.data() + candidate;
    std::size_t length = 0;
    while (length < limit && there[length] == here[length]) ++length;
    if (length > best.Length) {
      best = {length, distance};
      if (length == limit) break;
    }
  }
  if (best.Length < finder.Params.MinMatch) best = {};
  return best;
}

std::vector<Token> Tokenize(std::span<const std::uint8_t> data, const Variant& params) {
  MatchFinder finder{data, params, std::vector<std::size_t>(std::size_t{1} << HashBits, NoPosition),
                     std::vector<std::size_t>(ChainRing, NoPosition)};
  std::vector<Token> tokens;
  std::size_t pos = 0;
  Match pending = FindMatch(finder, 0);
  while (pos < data.size()) {
    Insert(finder, pos);
    if (pending.Length == 0) {
      tokens.push_back({0, data[pos]});
      ++pos;
      pending = FindMatch(finder, pos);
      continue;
    }
    // A longer match one byte later is worth a literal now.
    if (pending.Length < LazyLimit) {
      const Match next = FindMatch(finder, pos + 1);
      if (next.Length > pending.Length) {
        tokens.push_back({0, data[pos]});
        ++pos;
        pending = next;
        continue;
      }
    }
    tokens.push_back({static_cast<std::uint16_t>(pending.Length),
                      static_cast<std::uint16_t>(pending.Distance - 1)});
    for (std::size_t i = 1; i < pending.Length; ++i) Insert(finder, pos + i);
    pos += pending.Length;
    pending = FindMatch(finder, pos);
  }
  return tokens;
}

// Depth of every leaf of a Huffman tree over weights (all at least 1).
std::vector<int> HuffmanDepths(const std::vector<std::uint64_t>& weights) {
  const int count = static_cast<int>(weights.size());
  std::vector<int> parent(2 * count - 1, -1);
  using Node = std::pair<std::uint64_t, int>;  // weight, node; ties go to the lower node
  std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
  for (int i = 0; i < count; ++i) queue.push({weights[i], i});
  int next = count;
  while (queue.size() > 1) {
    const Node a = queue.top();
    queue.pop();
    const Node b = queue.top();
    queue.pop();
    parent[a.second] = next;
    parent[b.second] = next;
    queue.push({a.first + b.first, next});
    ++next;
  }
  std::vector<int> depths(count, 0);
  for (int i = 0; i < count; ++i) {
    for (int node = i; parent[node] >= 0; node = parent[node]) ++depths[i];
  }
  return depths;
}

// Bit lengths (1..16) for every entry that fill the code space exactly.
// Unused entries still need a code, so every weight is the count plus one;
// when a code would grow past 16 bits the weights are flattened and the tree
// is built again.
std::vector<int> CodeLengths(const std::vector<std::uint32_t>& counts) {
  std::vector<std::uint64_t> weights(counts.begin(), counts.end());
  for (std::uint64_t& w : weights) ++w;
  for (;;) {
    std::vector<int> depths = HuffmanDepths(weights);
    if (*std::max_element(depths.begin(), depths.end()) <= MaxCodeLength) return depths;
    for (std::uint64_t& w : weights) w = (w + 1) / 2;
  }
}

std::uint32_t Reverse16(std::uint32_t code) {
  std::uint32_t reversed = 0;
  for (int i = 0; i < 16; ++i) {
    reversed = (reversed << 1) | (code & 1);
    code >>= 1;
  }
  return reversed;
}

struct CodeTable {
  std::vector<int> Lengths;
  std::vector<std::uint32_t> Codes;  // bit-reversed, ready for PutBits
};

CodeTable BuildCodes(const std::vector<std::uint32_t>& counts) {
  CodeTable table;
  table.Lengths = CodeLengths(counts);
  const int count = static_cast<int>(counts.size());
  std::vector<int> order(count);
  for (int i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return table.Lengths[a] < table.Lengths[b]; });
  table.Codes.assign(count, 0);
  std::uint32_t code = 0;
  std::uint32_t increment = 0;
  int lastLength = 0;
  for (int i = count - 1; i >= 0; --i) {
    const int entry = order[i];
    code += increment;
    if (table.Lengths[entry] != lastLength) {
      lastLength = table.Lengths[entry];
      increment = 1u << (16 - lastLength);
    }
    table.Codes[entry] = Reverse16(code);
  }
  return table;
}

void SendTree(BitWriter& out, const CodeTable& table) {
  std::vector<std::uint32_t> bytes;
  const std::size_t count = table.Lengths.size();
  for (std::size_t i = 0; i < count;) {
    std::size_t run = 1;
    while (i + run < count && run < 16 && table.Lengths[i + run] == table.Lengths[i]) ++run;
    bytes.push_back(static_cast<std::uint32_t>(((run - 1) << 4) | (table.Lengths[i] - 1)));
    i += run;
  }
  PutBits(out, static_cast<std::uint32_t>(bytes.size() - 1), 8);
  for (std::uint32_t b : bytes) PutBits(out, b, 8);
}

void SendCode(BitWriter& out, const CodeTable& table, std::size_t entry) {
  PutBits(out, table.Codes[entry], table.Lengths[entry]);
}

}  // namespace

std::vector<std::uint8_t> Implode(std::span<const std::uint8_t> data, std::uint16_t flags) {
  const Variant params = VariantOf(flags);
  const std::vector<Token> tokens = Tokenize(data, params);

  std::vector<std::uint32_t> literalCounts(LiteralCount, 0);
  std::vector<std::uint32_t> lengthCounts(LengthCount, 0);
  std::vector<std::uint32_t> distanceCounts(DistanceCount, 0);
  for (const Token& token : tokens) {
    if (token.Length == 0) {
      ++literalCounts[token.Value];
    } else {
      ++distanceCounts[token.Value >> params.LowDistanceBits];
      const std::size_t lengthCode = std::min<std::size_t>(token.Length - params.MinMatch,
                                                           LongLengthCode);
      ++lengthCounts[lengthCode];
    }
  }

  BitWriter out;
  CodeTable literals;
  if (params.LiteralTree) {
    literals = BuildCodes(literalCounts);
    SendTree(out, literals);
  }
  const CodeTable lengths = BuildCodes(lengthCounts);
  const CodeTable distances = BuildCodes(distanceCounts);
  SendTree(out, lengths);
  SendTree(out, distances);

  const std::uint32_t lowMask = (1u << params.LowDistanceBits) - 1;
  for (const Token& token : tokens) {
    if (token.Length == 0) {
      PutBits(out, 1, 1);
      if (params.LiteralTree) {
        SendCode(out, literals, token.Value);
      } else {
        PutBits(out, token.Value, 8);
      }
      continue;
    }
    PutBits(out, 0, 1);
    PutBits(out, token.Value & lowMask, params.LowDistanceBits);
    SendCode(out, distances, token.Value >> params.LowDistanceBits);
    const std::size_t lengthCode = token.Length - params.MinMatch;
    if (lengthCode >= LongLengthCode) {
      SendCode(out, lengths, LongLengthCode);
      PutBits(out, static_cast<std::uint32_t>(lengthCode - LongLengthCode), LongLengthBits);
    } else {
      SendCode(out, lengths, lengthCode);
    }
  }
  return FinishBits(out);
}

}  // namespace ziplib
