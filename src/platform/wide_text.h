#pragma once
// Windows only: between UTF-8 text and the system's UTF-16 ("wide") text.
// Bytes that are not UTF-8 become U+FFFD rather than failing.
#include <string>

namespace platform {

std::wstring WideText(const std::string& text);
std::string Utf8Text(const wchar_t* text);

}  // namespace platform
