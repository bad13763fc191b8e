/*
 * Windows titles always take UTF-8, so nothing needs preparing.
 */
#include "platform/title_text.h"

namespace platform {

bool PrepareUtf8Titles() { return true; }

bool Utf8Titles() { return true; }

}  // namespace platform
