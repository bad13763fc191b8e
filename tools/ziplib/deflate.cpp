/*
 * Compresses a whole buffer into a raw deflate stream at the best compression level. Input and
 * output pass through zlib in pieces of at most 1 GiB, so its 32-bit counters cannot overflow. It
 * throws std::runtime_error if zlib fails to start or never reaches the end of the stream.
 */
#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "ziplib/zip_writer.h"

namespace ziplib {

std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> data) {
  z_stream stream{};
  // Negative window bits: a raw deflate stream, as ZIP members carry it.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // zlib counts in 32-bit units, so input and output go in pieces.
  constexpr std::size_t Piece = std::size_t{1} << 30;
  std::vector<std::uint8_t> out;
  std::size_t consumed = 0;
  int result = Z_OK;
  while (result == Z_OK) {
    // The next piece is loaded only after zlib has taken all of the previous one. For example, 3
    // GiB of input goes in as three 1 GiB pieces.
    if (stream.avail_in == 0 && consumed < data.size()) {
      const std::size_t n = std::min(Piece, data.size() - consumed);
      stream.next_in = const_cast<Bytef*>(data.data() + consumed);
      stream.avail_in = static_cast<uInt>(n);
      consumed += n;
    }
    const std::size_t written = out.size();
    // When this room runs out, deflate returns Z_OK and the next pass grows the output again.
    const std::size_t room = std::min<std::size_t>(
        Piece, deflateBound(&stream, stream.avail_in) + 64);
    out.resize(written + room);
    stream.next_out = out.data() + written;
    stream.avail_out = static_cast<uInt>(room);
    // Z_FINISH is passed once the last piece is loaded. Empty input therefore finishes on the
    // first pass with Z_STREAM_END.
    result = deflate(&stream, consumed == data.size() ? Z_FINISH : Z_NO_FLUSH);
    out.resize(written + room - stream.avail_out);
  }
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

}  // namespace ziplib
