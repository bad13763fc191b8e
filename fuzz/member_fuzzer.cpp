// DecompressMember for one method on arbitrary data. Beyond "no crash, no
// out-of-bounds access", two properties are checked:
// - a partial read delivers the same bytes as the whole read at that offset
//   (the whole read being successful);
// - Deflate: whatever zlib inflates completely, we inflate to the same bytes.
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets/decompress.h"
#include "member_fuzzer.h"
#include "platform/files.h"

namespace {

platform::File& MemberFile() {
  static platform::File file{memfd_create("member", 0), 1};
  return file;
}

struct Output {
  std::int32_t Result;
  std::vector<std::uint8_t> Bytes;
};

Output Decode(std::uint32_t compressedSize, const fuzz::MemberCall& c, std::uint32_t skip, std::uint32_t want) {
  // One guard byte behind the range: the decoder must never touch it.
  std::vector<std::uint8_t> destination(want + 1, 0x5A);
  assets::OutputRange range;
  range.Skip = skip;
  range.Want = want;
  range.Destination = destination.data();
  const std::int32_t result =
      assets::DecompressMember(MemberFile(), 0, compressedSize, c.Size, QV_FUZZ_METHOD, c.Flags, range);
  if (destination[want] != 0x5A || range.Copied > want) std::abort();
  destination.resize(range.Copied);
  return {result, std::move(destination)};
}

void CompareWithZlib(const std::uint8_t* data, std::size_t size) {
  static std::vector<std::uint8_t> out(fuzz::MaxSize);
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return;
  z.next_in = const_cast<std::uint8_t*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  const auto produced = static_cast<std::uint32_t>(z.total_out);
  inflateEnd(&z);
  if (status != Z_STREAM_END) return;
  fuzz::MemberCall whole;
  whole.Size = produced;
  const Output ours = Decode(static_cast<std::uint32_t>(size), whole, 0, produced);
  if (ours.Result != 0 || ours.Bytes.size() != produced || std::memcmp(ours.Bytes.data(), out.data(), produced) != 0)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < fuzz::MemberHeaderBytes) return 0;
  const fuzz::MemberCall c = fuzz::ParseMemberHeader(data);
  data += fuzz::MemberHeaderBytes;
  size -= fuzz::MemberHeaderBytes;
  platform::File& file = MemberFile();
  if (ftruncate(file.Descriptor, 0) != 0 || pwrite(file.Descriptor, data, size, 0) != static_cast<ssize_t>(size))
    std::abort();
  const auto compressedSize = static_cast<std::uint32_t>(size);

  const Output whole = Decode(compressedSize, c, 0, c.Size);
  const Output part = Decode(compressedSize, c, c.Skip, c.Want);
  if (whole.Result == 0 && c.Skip < whole.Bytes.size()) {
    const std::size_t n = std::min<std::size_t>(part.Bytes.size(), whole.Bytes.size() - c.Skip);
    if (std::memcmp(part.Bytes.data(), whole.Bytes.data() + c.Skip, n) != 0) std::abort();
  }
  if (QV_FUZZ_METHOD == assets::MethodDeflate) CompareWithZlib(data, size);
  return 0;
}
