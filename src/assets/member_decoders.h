#pragma once
// The three member decoders behind DecompressMember. Each returns one of the
// DecompressMember results.
#include <cstdint>

#include "assets/decode_input.h"
#include "assets/decode_output.h"

namespace assets {

std::int32_t Inflate(DecodeInput& in, OutputWindow& out);
std::int32_t Explode(DecodeInput& in, OutputWindow& out, std::uint32_t size, std::uint16_t flags);
std::int32_t Unshrink(DecodeInput& in, OutputRange& range);

}  // namespace assets
