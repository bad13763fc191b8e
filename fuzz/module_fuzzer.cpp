// The checks a module file passes before the player sees it, on arbitrary
// bytes: the truncation check of ProTracker-style modules and the words that
// name what a refused file holds. Both must answer for any file without
// reading past its end, and their answers must make sense on their own:
// a truncation names a need larger than the file, a refusal is never empty.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/module_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that AddressSanitizer sees any read past the end.
  const std::vector<char> bytes(data, data + size);
  const std::string truncation = platform::ModuleTruncation(bytes);
  if (!truncation.empty() && truncation.find(std::to_string(size) + " bytes where") == std::string::npos)
    std::abort();
  if (platform::RefusedModuleText(bytes, "reason").empty()) std::abort();
  return 0;
}
