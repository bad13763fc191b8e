/*
 * Tries both usual spellings of the C UTF-8 locale and remembers whether either took.
 */
#include <clocale>

#include "platform/title_text.h"

namespace platform {

namespace {
bool Prepared = false;
}

bool PrepareUtf8Titles() {
  Prepared = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr || std::setlocale(LC_CTYPE, "C.utf8") != nullptr;
  return Prepared;
}

bool Utf8Titles() { return Prepared; }

}  // namespace platform
