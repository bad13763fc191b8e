#pragma once
// Small encoders for the tests of the member decoders: Shrink (LZW with width
// steps and partial clears) and Implode (greedy matches over Shannon-Fano
// trees of mixed lengths), written from the format description alone. The
// tests check their output with Info-ZIP's unzip before trusting it.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace streams {

// Appends bits lowest first, as both formats read them.
class BitWriter {
 public:
  void Put(std::uint32_t value, std::uint32_t bits) {
    for (std::uint32_t i = 0; i < bits; ++i) {
      if (count_ == 0) out_.push_back('\0');
      out_.back() = static_cast<char>(out_.back() | (((value >> i) & 1) << count_));
      count_ = (count_ + 1) & 7;
    }
  }
  // A prefix code is sent first bit first, which is its most significant one.
  void PutCode(std::uint32_t code, std::uint32_t length) {
    for (std::uint32_t i = length; i-- > 0;) Put((code >> i) & 1, 1);
  }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
  std::uint32_t count_ = 0;
};

// Shrink. A partial clear is sent as soon as the code table is full; strings
// are not extended while it is full, so the code sent just before the clear
// is a byte, which no clear can free, and the definition still pending in the
// decoder keeps a valid prefix. (Info-ZIP refuses a data code that arrives
// while the table is full, so the table never stays full.)
inline std::string Shrink(const std::string& data, int* clears = nullptr) {
  BitWriter out;
  if (data.empty()) return out.Take();
  std::map<std::uint32_t, std::uint32_t> dict;  // prefix << 8 | byte -> code
  std::vector<std::int32_t> prefix(8192, -1);
  std::vector<std::uint8_t> suffix(8192, 0);
  std::set<std::uint32_t> freeCodes;
  for (std::uint32_t c = 257; c < 8192; ++c) freeCodes.insert(c);
  std::uint32_t width = 9;
  auto emit = [&](std::uint32_t code) {
    while (code >= (1u << width)) {
      out.Put(256, width);
      out.Put(1, width);
      ++width;
    }
    out.Put(code, width);
  };
  auto partialClear = [&] {
    std::vector<bool> parent(8192, false);
    for (std::uint32_t c = 257; c < 8192; ++c)
      if (prefix[c] >= 257) parent[prefix[c]] = true;
    for (std::uint32_t c = 257; c < 8192; ++c) {
      if (prefix[c] >= 0 && !parent[c]) {
        dict.erase((static_cast<std::uint32_t>(prefix[c]) << 8) | suffix[c]);
        prefix[c] = -1;
        freeCodes.insert(c);
      }
    }
  };
  std::uint32_t w = static_cast<std::uint8_t>(data[0]);
  for (std::size_t i = 1; i < data.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(data[i]);
    const auto found = dict.find((w << 8) | c);
    if (found != dict.end() && !freeCodes.empty()) {
      w = found->second;
      continue;
    }
    emit(w);
    if (freeCodes.empty()) {
      out.Put(256, width);
      out.Put(2, width);
      partialClear();
      if (clears != nullptr) ++*clears;
    }
    if (!freeCodes.empty()) {
      const std::uint32_t code = *freeCodes.begin();
      freeCodes.erase(freeCodes.begin());
      dict[(w << 8) | c] = code;
      prefix[code] = static_cast<std::int32_t>(w);
      suffix[code] = c;
    }
    w = c;
  }
  emit(w);
  return out.Take();
}

// A complete code of `symbols` lengths reaching down to 16 bits, spread over
// the symbols in a scrambled order: all equal lengths at `base` bits, then one
// leaf split again and again down to 16 bits, then leaves split one level deeper, in
// order, until there are enough symbols.
inline std::vector<std::uint8_t> MixedLengths(std::uint32_t symbols, std::uint32_t base) {
  std::vector<std::uint8_t> leaves(1u << base, static_cast<std::uint8_t>(base));
  for (std::uint32_t length = base + 1; length <= 16 && leaves.size() < symbols; ++length) {
    leaves.back() = static_cast<std::uint8_t>(length);
    leaves.push_back(static_cast<std::uint8_t>(length));
  }
  for (std::size_t i = 0; leaves.size() < symbols; ++i) {
    if (leaves[i] == 16) continue;
    ++leaves[i];
    leaves.push_back(leaves[i]);
  }
  std::vector<std::uint8_t> lengths(symbols);
  for (std::uint32_t s = 0; s < symbols; ++s) lengths[s] = leaves[(s * 37 + 11) % symbols];
  return lengths;
}

// Shannon-Fano codes as the format describes them: symbols sorted by length
// (stable), codes counted up from 0 starting with the last sorted symbol.
inline std::vector<std::uint32_t> ShannonFanoCodes(const std::vector<std::uint8_t>& lengths) {
  std::vector<std::uint32_t> order;
  for (std::uint32_t length = 1; length <= 16; ++length)
    for (std::uint32_t s = 0; s < lengths.size(); ++s)
      if (lengths[s] == length) order.push_back(s);
  std::vector<std::uint32_t> codes(lengths.size());
  std::uint32_t code = 0, step = 0, last = 0;
  for (std::size_t i = order.size(); i-- > 0;) {
    code += step;
    if (lengths[order[i]] != last) {
      last = lengths[order[i]];
      step = 1u << (16 - last);
    }
    codes[order[i]] = code >> (16 - last);
  }
  return codes;
}

inline void PutTree(BitWriter& out, const std::vector<std::uint8_t>& lengths) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < lengths.size();) {
    std::size_t run = 1;
    while (i + run < lengths.size() && run < 16 && lengths[i + run] == lengths[i]) ++run;
    bytes.push_back(static_cast<std::uint8_t>(((run - 1) << 4) | (lengths[i] - 1)));
    i += run;
  }
  out.Put(static_cast<std::uint32_t>(bytes.size() - 1), 8);
  for (std::uint8_t b : bytes) out.Put(b, 8);
}

// Implode with the variant of flags bit 1 (8 KB dictionary) and bit 2
// (literal tree).
inline std::string Implode(const std::string& data, std::uint16_t flags) {
  const bool literalTree = (flags & 4) != 0;
  const std::uint32_t minMatch = literalTree ? 3 : 2;
  const std::uint32_t lowBits = (flags & 2) != 0 ? 7 : 6;
  const std::uint32_t dictionary = (flags & 2) != 0 ? 8192 : 4096;
  const std::uint32_t maxMatch = minMatch + 63 + 255;
  const auto literalLengths = MixedLengths(256, 7);
  const auto lengthLengths = MixedLengths(64, 5);
  const auto distanceLengths = MixedLengths(64, 4);
  const auto literalCodes = ShannonFanoCodes(literalLengths);
  const auto lengthCodes = ShannonFanoCodes(lengthLengths);
  const auto distanceCodes = ShannonFanoCodes(distanceLengths);

  BitWriter out;
  if (literalTree) PutTree(out, literalLengths);
  PutTree(out, lengthLengths);
  PutTree(out, distanceLengths);

  // Greedy matching over chains of earlier positions with the same 3 bytes.
  std::vector<std::int64_t> head(1 << 15, -1), previous(data.size(), -1);
  auto hash = [&](std::size_t i) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.data()) + i;
    return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & 0x7FFF;
  };
  auto insert = [&](std::size_t i) {
    if (i + 3 > data.size()) return;
    const auto h = hash(i);
    previous[i] = head[h];
    head[h] = static_cast<std::int64_t>(i);
  };
  std::size_t i = 0;
  while (i < data.size()) {
    std::uint32_t best = 0, bestDistance = 0;
    if (i + 3 <= data.size()) {
      int tries = 64;
      for (std::int64_t j = head[hash(i)]; j >= 0 && tries-- > 0; j = previous[j]) {
        const auto distance = static_cast<std::uint32_t>(i - j);
        if (distance > dictionary) break;
        std::uint32_t n = 0;
        while (n < maxMatch && i + n < data.size() && data[j + n] == data[i + n]) ++n;
        if (n > best) best = n, bestDistance = distance;
      }
    }
    if (best >= minMatch) {
      out.Put(0, 1);
      const std::uint32_t d = bestDistance - 1;
      out.Put(d & ((1u << lowBits) - 1), lowBits);
      out.PutCode(distanceCodes[d >> lowBits], distanceLengths[d >> lowBits]);
      const std::uint32_t l = best - minMatch;
      const std::uint32_t symbol = l < 63 ? l : 63;
      out.PutCode(lengthCodes[symbol], lengthLengths[symbol]);
      if (symbol == 63) out.Put(l - 63, 8);
      for (std::uint32_t k = 0; k < best; ++k) insert(i + k);
      i += best;
    } else {
      const auto byte = static_cast<std::uint8_t>(data[i]);
      out.Put(1, 1);
      if (literalTree)
        out.PutCode(literalCodes[byte], literalLengths[byte]);
      else
        out.Put(byte, 8);
      insert(i);
      ++i;
    }
  }
  return out.Take();
}

}  // namespace streams
