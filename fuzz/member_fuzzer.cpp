// DecompressMember for one method on arbitrary data. Beyond "no crash, no
// out-of-bounds access", these properties are checked:
// - a partial read delivers the same bytes as the whole read at that offset
//   (the whole read being successful);
// - Deflate, both ways against zlib: whatever zlib inflates completely, we
//   inflate to the same bytes; and whatever we accept, zlib inflates to the
//   same bytes (see AcceptedAsZlibDoes).
// Everything a run needs is taken once and reused: the decoders' workspace,
// the member file (in memory), the output buffers and zlib's state.
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "assets/decompress.h"
#include "member_fuzzer.h"
#include "platform/files.h"

namespace {

platform::File& MemberFile() {
  static platform::File file{memfd_create("member", 0), 1};
  return file;
}

assets::DecodeWorkspace* Workspace() {
  static assets::DecodeWorkspace* const workspace = assets::NewDecodeWorkspace();
  return workspace;
}

// Room for a whole member and one guard byte behind the range.
struct Output {
  std::int32_t Result = 0;
  std::uint32_t Copied = 0;
  std::vector<std::uint8_t> Bytes = std::vector<std::uint8_t>(fuzz::MaxSize + 1);
};

void Decode(Output& out, std::uint32_t compressedSize, std::uint32_t size, std::uint16_t flags,
            std::uint32_t skip, std::uint32_t want) {
  // The guard byte: the decoder must never touch it.
  out.Bytes[want] = 0x5A;
  assets::OutputRange range;
  range.Skip = skip;
  range.Want = want;
  range.Destination = out.Bytes.data();
  out.Result = assets::DecompressMember(MemberFile(), 0, compressedSize, size, QV_FUZZ_METHOD, flags, range,
                                        Workspace());
  if (out.Bytes[want] != 0x5A || range.Copied > want) std::abort();
  out.Copied = range.Copied;
}

struct ZlibOutput {
  int Status = Z_OK;
  std::uint32_t Produced = 0;
  std::string_view Message;
  std::vector<std::uint8_t> Bytes = std::vector<std::uint8_t>(fuzz::MaxSize);
};

// zlib's raw inflate of data into out, up to MaxSize bytes. With
// zeroHistory, 32 KiB of zeros stand before the first byte, as our window
// does.
void ZlibInflate(ZlibOutput& out, const std::uint8_t* data, std::size_t size, bool zeroHistory) {
  static z_stream z = [] {
    z_stream s{};
    if (inflateInit2(&s, -15) != Z_OK) std::abort();
    return s;
  }();
  static const std::vector<std::uint8_t> zeros(32768, 0);
  inflateReset(&z);
  if (zeroHistory && inflateSetDictionary(&z, zeros.data(), static_cast<uInt>(zeros.size())) != Z_OK) std::abort();
  z.next_in = const_cast<std::uint8_t*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out.Bytes.data();
  z.avail_out = static_cast<uInt>(out.Bytes.size());
  out.Status = inflate(&z, Z_FINISH);
  out.Produced = static_cast<std::uint32_t>(out.Bytes.size() - z.avail_out);
  out.Message = z.msg != nullptr ? z.msg : "";
}

// The bytes our input reader presents once the member file has ended: the
// last block read, again and again. It reads the file in blocks of 4096
// bytes into one buffer, zeroed at the start of the call, so the block holds
// the last (short) read and behind it what the read before left there.
std::vector<std::uint8_t> Filler(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t Block = 4096;
  std::vector<std::uint8_t> block(Block, 0);
  for (std::size_t at = 0; at < size; at += Block) std::copy(data + at, data + std::min(size, at + Block), block.begin());
  return block;
}

// zlib's refusals of streams that our inflater accepts on purpose: a
// distance code that is incomplete, a literal/length code without the end
// code (a member can end at its size without one), the 5-bit counts' codes
// 286, 287, 30 and 31 in a header (refused only when decoded), and a code
// length code of a single one-bit code.
bool KnownDifference(std::string_view message) {
  return message == "invalid distances set" || message == "invalid code -- missing end-of-block" ||
         message == "too many length or distance symbols" || message == "invalid code lengths set";
}

// Our whole read accepted the member: result 0 and all of its declared size
// delivered (what the asset layer then checks against the member's CRC). zlib
// must give the same bytes, with three allowances:
// - we stop at the declared size; what follows it in the stream, damaged or
//   not, is not compared;
// - our window starts as 32 KiB of zeros, and once the file has ended our
//   reader presents its last block again (see Filler); zlib gets both;
// - where zlib refuses a header that we accept on purpose (KnownDifference),
//   the bytes before that block must still agree.
void AcceptedAsZlibDoes(const std::uint8_t* data, std::size_t size, const Output& ours, std::uint32_t declared,
                        ZlibOutput& plain) {
  if (plain.Produced >= declared) {
    if (std::memcmp(plain.Bytes.data(), ours.Bytes.data(), declared) != 0) std::abort();
    return;
  }
  static ZlibOutput padded;
  std::vector<std::uint8_t> input(data, data + size);
  const std::vector<std::uint8_t> filler = Filler(data, size);
  for (int i = 0; i < 4; ++i) input.insert(input.end(), filler.begin(), filler.end());
  ZlibInflate(padded, input.data(), input.size(), true);
  const std::uint32_t n = std::min(padded.Produced, declared);
  if (std::memcmp(padded.Bytes.data(), ours.Bytes.data(), n) != 0) std::abort();
  if (padded.Produced < declared && !(padded.Status == Z_DATA_ERROR && KnownDifference(padded.Message))) std::abort();
}

void CompareWithZlib(const std::uint8_t* data, std::size_t size, const fuzz::MemberCall& c, const Output& whole) {
  static ZlibOutput plain;
  ZlibInflate(plain, data, size, false);
  const auto compressedSize = static_cast<std::uint32_t>(size);
  if (whole.Result == assets::DecompressOk && whole.Copied == c.Size)
    AcceptedAsZlibDoes(data, size, whole, c.Size, plain);
  if (plain.Status != Z_STREAM_END) return;
  // zlib inflated the stream completely: so must we, to the same bytes.
  static Output ours;
  const Output* check = &whole;
  if (c.Size != plain.Produced) {
    Decode(ours, compressedSize, plain.Produced, 0, 0, plain.Produced);
    check = &ours;
  }
  if (check->Result != assets::DecompressOk || check->Copied != plain.Produced ||
      std::memcmp(check->Bytes.data(), plain.Bytes.data(), plain.Produced) != 0)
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

  static Output whole;
  static Output part;
  Decode(whole, compressedSize, c.Size, c.Flags, 0, c.Size);
  Decode(part, compressedSize, c.Size, c.Flags, c.Skip, c.Want);
  if (whole.Result == 0 && c.Skip < whole.Copied) {
    const std::size_t n = std::min<std::size_t>(part.Copied, whole.Copied - c.Skip);
    if (std::memcmp(part.Bytes.data(), whole.Bytes.data() + c.Skip, n) != 0) std::abort();
  }
  if constexpr (QV_FUZZ_METHOD == assets::MethodDeflate) CompareWithZlib(data, size, c, whole);
  return 0;
}
