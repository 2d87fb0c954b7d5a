#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellicor::runner {

// UTF-8 <-> UTF-16 without the platform's converters, with the Windows converters' rules.
// "Lenient" replaces every ill-formed part (maximal subpart of a bad UTF-8 sequence, or a
// lone surrogate) with U+FFFD, as MultiByteToWideChar / WideCharToMultiByte do without
// flags; "strict" refuses the whole text, as they do with MB_ERR_INVALID_CHARS /
// WC_ERR_INVALID_CHARS. Overlong forms, encoded surrogates and values above U+10FFFF are
// ill-formed UTF-8.

std::u16string toUtf16(std::string_view utf8);  // lenient
std::optional<std::u16string> toUtf16Strict(std::string_view utf8);

// Strict; an ill-formed text gives the empty text (the entry arguments' rule).
std::string toUtf8(std::u16string_view utf16);
std::string toUtf8Lenient(std::u16string_view utf16);
std::optional<std::string> toUtf8Strict(std::u16string_view utf16);

}  // namespace vellicor::runner
