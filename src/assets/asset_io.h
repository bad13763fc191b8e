#pragma once
// How the picture and object loaders and writers use their files. Reading
// goes through the layer: one handle opened with record size 1, exact reads,
// and the first failure kept so that it reaches the layer error once the file
// is closed (closing clears the layer error). Writing creates a plain file.
#include <cstdint>
#include <string>

#include "assets/asset_file.h"

namespace assets {

struct AssetReader {
  AssetFile File;
  std::int32_t Failure = 0;
};

// Keeps the first failure only.
void FailRead(AssetReader& reader, std::int32_t code);
bool BeginRead(AssetReader& reader, const std::string& name);
// The file's size in bytes.
std::uint32_t ReadSize(AssetReader& reader);
// Reads exactly count bytes; a file that ends first fails with FileTooShort.
bool ReadExact(AssetReader& reader, void* buffer, std::uint32_t count);
bool SkipTo(AssetReader& reader, std::uint32_t position);
// Closes the file and leaves the first failure (or 0) in the layer error.
void EndRead(AssetReader& reader);

// Creates the file and writes all bytes; the outcome goes to the layer error.
void WriteWholeFile(const std::string& name, const std::string& bytes);

}  // namespace assets
