// Writes the seed corpora of the fuzz targets into DIR/<target>/: small
// members made by zlib (every level, strategy and window size), by the
// archive writer's encoders and by the tests' own encoders (every implode
// variant), archives made by the archive writer and, where it is installed,
// by Info-ZIP's zip, plain data for the round-trip targets, pictures and
// objects made by the asset writers, and module files of several channel
// signatures, whole and cut short.
// Usage: fuzz_seeds DIR
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/images.h"
#include "assets/objects.h"
#include "member_fuzzer.h"
#include "stream_builders.h"
#include "ziplib/zip_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::size_t size, std::uint32_t seed) {
  static const char* const words[] = {"grid ", "warp ", "the ", "tree ", "morphs ", "into ", "water\n"};
  Bytes out;
  while (out.size() < size) {
    seed = seed * 1103515245u + 12345u;
    for (const char* c = words[(seed >> 16) % 7]; *c != '\0'; ++c) out.push_back(static_cast<std::uint8_t>(*c));
  }
  out.resize(size);
  return out;
}

Bytes Noise(std::size_t size, std::uint32_t seed) {
  Bytes out(size);
  for (auto& b : out) seed = seed * 1664525u + 1013904223u, b = static_cast<std::uint8_t>(seed >> 24);
  return out;
}

Bytes RawDeflate(const Bytes& data, int level, int strategy, int windowBits = 15, int memLevel = 8) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -windowBits, memLevel, strategy);
  Bytes out(deflateBound(&z, data.size()));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

Bytes FromString(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string ToString(const Bytes& b) { return std::string(b.begin(), b.end()); }

void Write(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

// A ProTracker-style module: 1084 header bytes with the signature at 1080,
// two patterns of the signature's channels, and one sample of 64 words.
Bytes Module(const char* signature, std::size_t channels) {
  Bytes out(1084, 0);
  out[20 + 22] = 0, out[20 + 23] = 64;  // the first sample's length in words
  out[950] = 2;                          // song length
  out[952 + 1] = 1;                      // orders 0, 1
  for (int i = 0; i < 4; ++i) out[1080 + i] = static_cast<std::uint8_t>(signature[i]);
  const Bytes patterns = Noise(2 * channels * 64 * 4, 9);
  out.insert(out.end(), patterns.begin(), patterns.end());
  out.resize(out.size() + 128, 0x40);
  return out;
}

// A member seed: the parameter header, then the stream. The range starts
// inside the data so that partial reads are exercised too.
void WriteMember(const std::filesystem::path& path, const Bytes& original, const Bytes& packed, std::uint16_t flags) {
  fuzz::MemberCall call;
  call.Flags = flags;
  call.Size = static_cast<std::uint32_t>(original.size());
  call.Skip = call.Size / 3 / 16 * 16;
  call.Want = call.Size / 4 / 16 * 16;
  Bytes seed(fuzz::MemberHeaderBytes);
  fuzz::PutMemberHeader(seed.data(), call);
  seed.insert(seed.end(), packed.begin(), packed.end());
  Write(path, seed);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root = fs::absolute(argv[1]);
  for (const char* target : {"inflate", "explode", "unshrink", "archive", "implode_trip", "shrink_trip", "archive_trip",
                             "pcx", "tga16", "objects", "module"})
    fs::create_directories(root / target);

  const Bytes text = Text(3000, 1);
  const Bytes noise = Noise(600, 2);
  for (int level : {0, 1, 6, 9})
    WriteMember(root / "inflate" / ("level" + std::to_string(level)), text, RawDeflate(text, level, Z_DEFAULT_STRATEGY), 0);
  // Every strategy at every window size (the small windows keep matches
  // short), and the smallest and largest hash memory.
  for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE})
    for (int windowBits = 9; windowBits <= 15; windowBits += 3)
      WriteMember(root / "inflate" / ("strategy" + std::to_string(strategy) + "_window" + std::to_string(windowBits)), text,
                  RawDeflate(text, 6, strategy, windowBits), 0);
  for (int memLevel : {1, 9})
    WriteMember(root / "inflate" / ("memlevel" + std::to_string(memLevel)), text,
                RawDeflate(text, 9, Z_DEFAULT_STRATEGY, 15, memLevel), 0);
  WriteMember(root / "inflate" / "noise", noise, RawDeflate(noise, 9, Z_DEFAULT_STRATEGY), 0);
  WriteMember(root / "inflate" / "ziplib", text, ziplib::Deflate(text), 0);
  for (std::uint16_t flags : {0, 2, 4, 6}) {
    WriteMember(root / "explode" / ("text" + std::to_string(flags)), text, ziplib::Implode(text, flags), flags);
    WriteMember(root / "explode" / ("noise" + std::to_string(flags)), noise, ziplib::Implode(noise, flags), flags);
    // The tests' encoder sends trees of mixed code lengths.
    WriteMember(root / "explode" / ("mixed" + std::to_string(flags)), text,
                FromString(streams::Implode(ToString(text), flags)), flags);
  }
  WriteMember(root / "unshrink" / "text", text, ziplib::Shrink(text), 0);
  WriteMember(root / "unshrink" / "tests_encoder", text, FromString(streams::Shrink(ToString(text))), 0);
  // Enough codes to fill the table, so partial clears occur.
  const Bytes wide = Noise(12000, 3);
  WriteMember(root / "unshrink" / "clears", wide, ziplib::Shrink(wide), 0);

  // The round-trip targets take plain data after one byte of implode flags.
  for (std::uint8_t flags : {0, 2, 4, 6}) {
    for (const auto& [name, data] : {std::pair{"text", Text(2000, 9)}, std::pair{"noise", Noise(300, 10)}}) {
      Bytes seed{flags};
      seed.insert(seed.end(), data.begin(), data.end());
      Write(root / "implode_trip" / (name + std::to_string(flags)), seed);
      if (flags == 0) Write(root / "shrink_trip" / name, seed);
    }
  }
  // The archive round trip draws its member list from the bytes; a few
  // arbitrary ones are enough to start from.
  for (std::uint32_t seed = 0; seed < 4; ++seed)
    Write(root / "archive_trip" / ("bytes" + std::to_string(seed)), Noise(200 + 900 * seed, 20 + seed));

  ziplib::ZipArchive archive;
  std::string error;
  ziplib::AddMember(archive, "stored.txt", Text(200, 4), ziplib::Method::Stored, 0, error);
  ziplib::AddMember(archive, "dir\\shrunk.txt", Text(700, 5), ziplib::Method::Shrunk, 0, error);
  ziplib::AddMember(archive, "imploded.bin", Text(900, 6), ziplib::Method::Imploded, 6, error);
  ziplib::AddMember(archive, "imploded0.bin", noise, ziplib::Method::Imploded, 0, error);
  ziplib::AddMember(archive, "deflated.txt", Text(1500, 7), ziplib::Method::Deflated, 0, error);
  ziplib::AddMember(archive, "empty", Bytes(), ziplib::Method::Deflated, 0, error);
  Write(root / "archive" / "all_methods.zip", ziplib::WriteArchive(archive));
  // Info-ZIP's zip, where installed: stored and deflated members with its
  // own headers and extra fields.
  {
    const fs::path work = root / "zip-work";
    fs::create_directories(work / "dir");
    Write(work / "a.txt", Text(1200, 11));
    Write(work / "dir" / "b.bin", Noise(300, 12));
    Write(work / "c.txt", Text(40, 13));
    const std::string command = "cd '" + work.string() + "' && zip -q -r ../archive/infozip.zip a.txt dir c.txt >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) fs::remove(root / "archive" / "infozip.zip");
    fs::remove_all(work);
  }

  for (const auto& [signature, channels] : {std::pair{"M.K.", 4}, std::pair{"8CHN", 8}, std::pair{"12CH", 12}}) {
    Bytes module = Module(signature, channels);
    Write(root / "module" / (std::string(signature) + ".mod"), module);
    module.resize(module.size() - 100);
    Write(root / "module" / (std::string(signature) + ".cut.mod"), module);
  }
  Write(root / "module" / "picture.png", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13});
  Write(root / "module" / "text.txt", Text(300, 8));

  // The asset writers write by name into the current directory.
  fs::current_path(root);
  Bytes indices(32 * 16);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i % 7 < 4 ? 3 : i);
  std::uint8_t palette[assets::PaletteBytes];
  for (std::size_t i = 0; i < assets::PaletteBytes; ++i) palette[i] = static_cast<std::uint8_t>(i);
  assets::SavePcx(indices, "pcx/small.pcx", 32, 16, std::span<const std::uint8_t, assets::PaletteBytes>(palette));
  assets::SavePcx(indices, "pcx/odd.pcx", 31, 16, std::span<const std::uint8_t, assets::PaletteBytes>(palette));
  std::vector<Rgb565> pixels(32 * 16);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<Rgb565>(i / 5 * 0x0841);
  assets::SaveTga16Rle(pixels, "tga16/rle.vrk", 32, 16);
  assets::SaveTga16(pixels, "tga16/plain.vrk", 32, 16);

  const std::unique_ptr<engine::Mesh[]> meshes(new engine::Mesh[2]);
  for (int m = 0; m < 2; ++m) {
    engine::Mesh& mesh = meshes[m];
    mesh.VertexCount = 4;
    mesh.FaceCount = 2;
    mesh.TexCoordCount = m == 0 ? 4 : 0;
    for (int v = 0; v < 4; ++v) {
      mesh.Vertices[v] = {v * 100 - 150, (v & 1) * 80, m * 30};
      mesh.TexCoords[v] = {(v & 1) * 255, (v >> 1) * 255};
    }
    mesh.Faces[0] = {0, 1, 2};
    mesh.Faces[1] = {1, 3, 2};
  }
  assets::SaveObjects("objects/two.v3d", std::span<const engine::Mesh>(meshes.get(), 2), 2);
  assets::SaveObjects("objects/one.v3d", std::span<const engine::Mesh>(meshes.get(), 2), 1);
  return 0;
}
