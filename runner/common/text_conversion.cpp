/*
 * Converts between UTF-8 and UTF-16 one scalar value at a time: decodeUtf8 reads a value or
 * reports an ill-formed part, and the append helpers encode it. convertToUtf16 and convertToUtf8
 * hold the loops and the choice between giving up and substituting U+FFFD, and the public
 * functions only pick the mode and unwrap the result.
 */
#include "runner/common/text_conversion.h"

#include <cstdint>

namespace vellicor::runner {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one scalar value at `i`, advancing `i`. An ill-formed sequence gives none and
// advances past its maximal subpart (at least one byte).
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  // The caller must keep i below text.size(); only the later bytes are bounds-checked in the loop.
  const std::uint8_t lead = byte(i++);
  if (lead < 0x80) {
    return lead;
  }
  int length = 0;
  char32_t value = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  // Leads 0x80 to 0xC1 and 0xF5 to 0xFF reach the else branch; 0xC0 and 0xC1 could only start
  // overlong two-byte forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
    high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    low = lead == 0xF0 ? 0x90 : 0x80;   // no overlong forms
    high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
  } else {
    return std::nullopt;
  }
  // Example: E0 80 AF fails at 80, below E0's minimum of A0, after consuming only E0; 80 and AF
  // are then each rejected as leads, giving three replacements.
  for (int k = 1; k < length; ++k) {
    if (i >= text.size()) {
      return std::nullopt;
    }
    const std::uint8_t next = byte(i);
    if (next < low || next > high) {
      return std::nullopt;  // `next` starts the following part
    }
    // The narrowed range applies only to the second byte; later continuation bytes use the full
    // 0x80 to 0xBF.
    low = 0x80;
    high = 0xBF;
    value = (value << 6) | (next & 0x3F);
    ++i;
  }
  return value;
}

void appendUtf16(std::u16string& out, char32_t value) {
  if (value < 0x10000) {
    out += static_cast<char16_t>(value);
  } else {
    // Example: U+1F600 minus 0x10000 is 0xF600, split into 0xD83D and 0xDE00.
    value -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (value >> 10));
    out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
  }
}

void appendUtf8(std::string& out, char32_t value) {
  if (value < 0x80) {
    out += static_cast<char>(value);
  } else if (value < 0x800) {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

std::optional<std::u16string> convertToUtf16(std::string_view utf8, bool strict) {
  std::u16string out;
  // Each UTF-8 byte yields at most one UTF-16 unit, so this reserve is never exceeded.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto value = decodeUtf8(utf8, i);
    // Lenient mode never returns nullopt, which toUtf16 relies on when dereferencing.
    if (!value && strict) {
      return std::nullopt;
    }
    appendUtf16(out, value.value_or(kReplacement));
  }
  return out;
}

std::optional<std::string> convertToUtf8(std::u16string_view utf16, bool strict) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t unit = utf16[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      if (strict) {
        return std::nullopt;
      }
      unit = kReplacement;
    }
    appendUtf8(out, unit);
  }
  return out;
}

}  // namespace

std::u16string toUtf16(std::string_view utf8) {
  return *convertToUtf16(utf8, false);
}

std::optional<std::u16string> toUtf16Strict(std::string_view utf8) {
  return convertToUtf16(utf8, true);
}

std::string toUtf8(std::u16string_view utf16) {
  // Failure and an empty input both give the empty text here; toUtf8Strict keeps them apart.
  return convertToUtf8(utf16, true).value_or(std::string());
}

std::string toUtf8Lenient(std::u16string_view utf16) {
  return *convertToUtf8(utf16, false);
}

std::optional<std::string> toUtf8Strict(std::u16string_view utf16) {
  return convertToUtf8(utf16, true);
}

}  // namespace vellicor::runner
