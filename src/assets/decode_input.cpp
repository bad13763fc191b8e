#include "assets/decode_input.h"

namespace assets {

bool StartInput(DecodeInput& in, const platform::File& archive, std::uint32_t dataOffset,
                std::uint32_t compressedSize) {
  // A reader of our own: same descriptor, but positions and counts in bytes
  // whatever record size the archive was opened with.
  in.File = archive;
  in.File.RecordSize = 1;
  in.CompressedSize = compressedSize;
  in.BytesRead = 0;
  in.EndOfInput = false;
  in.Next = in.Last = 0;
  in.BitBuffer = 0;
  in.BitCount = 0;
  return platform::FileSeek(in.File, dataOffset) == 0;
}

void RefillBlock(DecodeInput& in) {
  // Reading goes on in whole blocks past the member's end (the decoders stop
  // on their own structure), but not beyond a block that already holds more
  // than the member and two bytes.
  if (in.BytesRead > std::uint64_t{in.CompressedSize} + 2) {
    in.EndOfInput = true;
    in.Next = 0;
    in.Last = InputBlockSize;
    return;
  }
  std::int32_t got = 0;
  const std::int32_t error = platform::FileRead(in.File, in.Block, InputBlockSize, got);
  if (error != 0 || got <= 0) {
    in.EndOfInput = true;
    in.BytesRead += InputBlockSize;
    in.Next = 0;
    in.Last = InputBlockSize;
    return;
  }
  in.BytesRead += static_cast<std::uint32_t>(got);
  in.Next = 0;
  in.Last = static_cast<std::uint32_t>(got);
}

}  // namespace assets
