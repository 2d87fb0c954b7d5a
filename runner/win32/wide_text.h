#pragma once
// wchar_t is UTF-16 on Windows: the portable runner code's std::u16string and the Win32
// std::wstring hold the same code units.

#include <string>
#include <string_view>

namespace vellicor::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline std::wstring toWide(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

inline std::u16string toU16(std::wstring_view text) {
  return std::u16string(text.begin(), text.end());
}

}  // namespace vellicor::win32
