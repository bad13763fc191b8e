/*
 * Converts text between UTF-8 and UTF-16 with the Windows calls, each asked first for the length,
 * then to fill a buffer that long.
 */
#include "platform/wide_text.h"

#include <windows.h>

#include <climits>

namespace platform {

std::wstring WideText(const std::string& text) {
  // The calls take an int length, so text longer than that gives an empty result, as empty text
  // does.
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8Text(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // With -1 the count includes the closing null: 1 means empty text, 0 a failure.
  if (length <= 1) return {};
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  narrow.resize(static_cast<std::size_t>(length - 1));
  return narrow;
}

}  // namespace platform
