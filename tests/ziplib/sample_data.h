#pragma once
// Member contents for the archive writer's tests: the shapes that stress an
// encoder in different ways, all made from a fixed seed so every run sees the
// same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace ziplib_test {

using Bytes = std::vector<std::uint8_t>;

// xorshift32: incompressible bytes.
inline Bytes RandomBytes(std::size_t size, std::uint32_t seed) {
  Bytes out(size);
  std::uint32_t s = seed == 0 ? 1 : seed;
  for (auto& b : out) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    b = static_cast<std::uint8_t>(s >> 24);
  }
  return out;
}

// Text made of words from a small vocabulary: many repeats at many
// distances, with a skewed literal distribution.
inline Bytes Text(std::size_t size) {
  static const char* const words[] = {"the ", "quick ", "brown ", "fox ", "jumps ", "over ",
                                      "lazy ", "dog, ", "and ", "then ", "a ", "water ",
                                      "tunnel ", "grid ", "warp.\n", "space ", "of ", "light "};
  constexpr std::size_t wordCount = sizeof(words) / sizeof(words[0]);
  Bytes out;
  out.reserve(size);
  std::uint32_t s = 12345;
  while (out.size() < size) {
    s = s * 1103515245u + 12345u;
    const char* word = words[(s >> 16) % wordCount];
    for (const char* c = word; *c != '\0' && out.size() < size; ++c) out.push_back(*c);
  }
  return out;
}

// Long runs of single bytes with a few short patterns between them: matches
// far longer than any one length code.
inline Bytes Runs(std::size_t size) {
  Bytes out;
  out.reserve(size);
  std::uint8_t value = 0;
  std::size_t run = 70000;
  while (out.size() < size) {
    for (std::size_t i = 0; i < run && out.size() < size; ++i) out.push_back(value);
    for (std::uint8_t i = 0; i < 7 && out.size() < size; ++i) out.push_back(i * 37);
    value = static_cast<std::uint8_t>(value + 85);
    run = run / 2 + 300;
  }
  return out;
}

// Runs of every length from 1 to 400, each of another byte: after its first
// byte each run is one match of run length - 1, so every implode length code
// turns up, including 63 with both small and large extra bytes.
inline Bytes Ladder() {
  Bytes out;
  for (int length = 1; length <= 400; ++length) {
    out.insert(out.end(), static_cast<std::size_t>(length), static_cast<std::uint8_t>(length % 251));
  }
  return out;
}

// A 16-bit picture: smooth gradients, like the show's pictures.
inline Bytes Picture(int width, int height) {
  Bytes out;
  out.reserve(static_cast<std::size_t>(width) * height * 2);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint16_t pixel = static_cast<std::uint16_t>(((x / 20) << 11) | ((y / 8) << 5) |
                                                             ((x ^ y) & 31));
      out.push_back(static_cast<std::uint8_t>(pixel));
      out.push_back(static_cast<std::uint8_t>(pixel >> 8));
    }
  }
  return out;
}

// Random blocks of exactly 4 KB and 8 KB, each repeated: the longest
// distances the two implode dictionaries can reach.
inline Bytes Periodic() {
  Bytes out;
  for (std::size_t period : {std::size_t{4096}, std::size_t{8192}}) {
    const Bytes block = RandomBytes(period, static_cast<std::uint32_t>(period));
    for (int i = 0; i < 3; ++i) out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

struct NamedSample {
  std::string Name;
  Bytes Data;
};

// The members every method must carry: empty, one byte, more than 64 KB of
// text, incompressible data, long runs, runs of every length, a picture
// and repeats at the longest distances.
inline std::vector<NamedSample> StandardSamples() {
  return {
      {"empty.bin", {}},
      {"one.bin", {0x5A}},
      {"docs/text.txt", Text(150000)},
      {"random.bin", RandomBytes(200000, 7)},
      {"runs.bin", Runs(300000)},
      {"pics/picture.vrk", Picture(320, 200)},
      {"periodic.bin", Periodic()},
      {"ladder.bin", Ladder()},
  };
}

}  // namespace ziplib_test
