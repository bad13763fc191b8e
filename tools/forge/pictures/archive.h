#pragma once
// The show's data archive "qvane.dat": every picture and object the sections
// load, each member packed with one of the methods the show reads.
#include <cstdint>
#include <vector>

namespace forge {

std::vector<std::uint8_t> ForgeArchive();

}  // namespace forge
