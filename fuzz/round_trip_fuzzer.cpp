// The archive writer's encoder and our decoder of one method as a pair: any
// data, compressed by tools/ziplib (Shrink, or Implode in the variant the
// first input byte picks: literal tree or not, 4K or 8K dictionary), must
// come back exact through DecompressMember, whole and from its middle.
// QV_FUZZ_METHOD: 1 Shrink, 6 Implode.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "assets/decompress.h"
#include "ziplib/zip_writer.h"

namespace {

// Encoding costs far more than decoding: members of a few kilobytes are
// enough to fill Shrink's code table and Implode's dictionaries.
constexpr std::size_t MaxData = 32768;

platform::File& MemberFile() {
  static platform::File file{memfd_create("member", 0), 1};
  return file;
}

// Decodes bytes skip .. skip + want - 1 of the member and checks them against
// the original.
void CheckRange(const std::vector<std::uint8_t>& packed, std::span<const std::uint8_t> data, std::uint16_t flags,
                std::uint32_t skip, std::uint32_t want) {
  static assets::DecodeWorkspace* const workspace = assets::NewDecodeWorkspace();
  static std::vector<std::uint8_t> out(MaxData + 1);
  out[want] = 0x5A;
  assets::OutputRange range;
  range.Skip = skip;
  range.Want = want;
  range.Destination = out.data();
  const auto size = static_cast<std::uint32_t>(data.size());
  const std::int32_t result = assets::DecompressMember(MemberFile(), 0, static_cast<std::uint32_t>(packed.size()),
                                                       size, QV_FUZZ_METHOD, flags, range, workspace);
  // Shrink stops with -1 when the range ends before the member does.
  const bool rangeEndsEarly = skip + want < size;
  const std::int32_t expected =
      QV_FUZZ_METHOD == assets::MethodShrink && rangeEndsEarly ? assets::DecompressStopped : assets::DecompressOk;
  if (result != expected || range.Copied != want || out[want] != 0x5A ||
      std::memcmp(out.data(), data.data() + skip, want) != 0)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
  if (size < 1) return 0;
  const auto flags = static_cast<std::uint16_t>(input[0] & (ziplib::ImplodeLargeDictionary | ziplib::ImplodeLiteralTree));
  const std::span<const std::uint8_t> data(input + 1, std::min(size - 1, MaxData));
  const std::vector<std::uint8_t> packed =
      QV_FUZZ_METHOD == assets::MethodShrink ? ziplib::Shrink(data) : ziplib::Implode(data, flags);

  platform::File& file = MemberFile();
  if (ftruncate(file.Descriptor, 0) != 0 ||
      pwrite(file.Descriptor, packed.data(), packed.size(), 0) != static_cast<ssize_t>(packed.size()))
    std::abort();
  const auto n = static_cast<std::uint32_t>(data.size());
  CheckRange(packed, data, flags, 0, n);
  CheckRange(packed, data, flags, n / 3, n / 3);
  return 0;
}
