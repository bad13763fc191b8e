#include "assets/decompress.h"

#include <memory>
#include <new>

#include "assets/member_decoders.h"

namespace assets {

namespace {

struct DecodeWork {
  DecodeInput Input;
  std::uint8_t Window[WindowSize + WindowSlack] = {};
};

}  // namespace

std::int32_t DecompressMember(platform::File& archiveFile, std::uint32_t dataOffset,
                              std::uint32_t compressedSize, std::uint32_t size,
                              std::int32_t method, std::uint16_t flags, OutputRange& range) {
  if (method != MethodShrink && method != MethodImplode && method != MethodDeflate) return DecompressBadMethod;
  const std::unique_ptr<DecodeWork> work(new (std::nothrow) DecodeWork());
  if (!work) return DecompressNoMemory;
  // A failed seek is an I/O failure of the platform; it ends the read as
  // input that ran out.
  if (!StartInput(work->Input, archiveFile, dataOffset, compressedSize)) return DecompressInputEnded;

  if (method == MethodShrink) return Unshrink(work->Input, range);
  OutputWindow out{work->Window, 0, WindowChunk, &range};
  if (method == MethodImplode) return Explode(work->Input, out, size, flags);
  return Inflate(work->Input, out);
}

}  // namespace assets
