#pragma once

#include <string>
#include <string_view>

namespace quillet::utf8 {

// True when s is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValid(std::string_view s);

// s with every ill-formed sequence replaced by U+FFFD (one per maximal ill-formed subpart).
// Encoded surrogates (lone or paired, as CESU-8 writes them) count as ill-formed.
std::string sanitized(std::string_view s);

// Orders two well-formed UTF-8 strings as their UTF-16 code units would order.
int compareUtf16(std::string_view a, std::string_view b);

// Latin-1 bytes to UTF-8, and back; toLatin1 returns false when s holds a character above
// U+00FF or is not well-formed.
std::string fromLatin1(std::string_view bytes);
bool toLatin1(std::string_view s, std::string& out);

}  // namespace quillet::utf8
