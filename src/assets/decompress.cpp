#include "assets/decompress.h"

namespace assets {

std::int32_t DecompressMember(platform::File& archiveFile, std::uint32_t dataOffset,
                              std::uint32_t compressedSize, std::uint32_t size,
                              std::int32_t method, std::uint16_t flags, OutputRange& range) {
  (void)archiveFile;
  (void)dataOffset;
  (void)compressedSize;
  (void)size;
  (void)flags;
  (void)range;
  (void)method;
  return DecompressBadMethod;
}

}  // namespace assets
