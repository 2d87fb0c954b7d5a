#include "store/utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet::utf8 {
namespace {

// The length of the run of ASCII bytes (top bit clear) that starts s[i..n), 64 bytes at a time
// while they last (16-byte registers where the processor has SSE2, else 8-byte words), then
// byte by byte.
size_t asciiRun(const char* p, size_t i, size_t n) {
  const size_t start = i;
#if defined(__SSE2__)
  const auto at = [p](size_t k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
  };
  while (n - i >= 64) {
    const __m128i any =
        _mm_or_si128(_mm_or_si128(at(i), at(i + 16)), _mm_or_si128(at(i + 32), at(i + 48)));
    if (_mm_movemask_epi8(any) != 0)
      break;
    i += 64;
  }
  while (n - i >= 16 && _mm_movemask_epi8(at(i)) == 0)
    i += 16;
#else
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  while (n - i >= 64) {
    uint64_t w[8];
    std::memcpy(w, p + i, 64);
    if (((w[0] | w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) & kHigh) != 0)
      break;
    i += 64;
  }
  while (n - i >= 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if ((w & kHigh) != 0)
      break;
    i += 8;
  }
#endif
  while (i < n && static_cast<uint8_t>(p[i]) < 0x80)
    ++i;
  return i - start;
}

// Length of the well-formed sequence at s[i], or 0 when it is ill-formed; on 0, *bad holds the
// length of the maximal ill-formed subpart (at least 1). Follows the Unicode well-formed table.
size_t sequenceAt(std::string_view s, size_t i, size_t* bad, char32_t* cp) {
  const auto at = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t b0 = at(i);
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  size_t need = 0;
  uint8_t lo = 0x80, hi = 0xBF;
  char32_t value = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    value = b0 & 0x0F;
    if (b0 == 0xE0)
      lo = 0xA0;
    if (b0 == 0xED)
      hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    value = b0 & 0x07;
    if (b0 == 0xF0)
      lo = 0x90;
    if (b0 == 0xF4)
      hi = 0x8F;
  } else {
    *bad = 1;
    return 0;
  }
  size_t k = 1;
  for (; k <= need; ++k) {
    if (i + k >= s.size())
      break;
    const uint8_t b = at(i + k);
    const uint8_t l = k == 1 ? lo : 0x80;
    const uint8_t h = k == 1 ? hi : 0xBF;
    if (b < l || b > h)
      break;
    value = (value << 6) | (b & 0x3F);
  }
  if (k <= need) {
    *bad = k;
    return 0;
  }
  *cp = value;
  return need + 1;
}

}  // namespace

bool isValid(std::string_view s) {
  const char* p = s.data();
  const size_t size = s.size();
  size_t i = 0;
  while (i < size) {
    i += asciiRun(p, i, size);
    if (i == size)
      break;
    size_t bad = 0;
    char32_t cp = 0;
    const size_t n = sequenceAt(s, i, &bad, &cp);
    if (n == 0)
      return false;
    i += n;
  }
  return true;
}

std::string sanitized(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    size_t bad = 0;
    char32_t cp = 0;
    const size_t n = sequenceAt(s, i, &bad, &cp);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      i += bad;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

int compareUtf16(std::string_view a, std::string_view b) {
  size_t i = 0;
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  while (i < n && a[i] == b[i])
    ++i;
  if (i == a.size() || i == b.size()) {
    if (a.size() == b.size())
      return 0;
    return a.size() < b.size() ? -1 : 1;
  }
  // Back up to the start of the code point that differs.
  while (i > 0 && (static_cast<uint8_t>(a[i]) & 0xC0) == 0x80)
    --i;
  size_t bad = 0;
  char32_t ca = 0, cb = 0;
  if (sequenceAt(a, i, &bad, &ca) == 0)
    ca = static_cast<uint8_t>(a[i]);
  if (sequenceAt(b, i, &bad, &cb) == 0)
    cb = static_cast<uint8_t>(b[i]);
  // A supplementary character's first UTF-16 unit is a lead surrogate (D800-DBFF), which
  // sorts below U+E000..U+FFFF but above everything under U+D800.
  const auto unit = [](char32_t c) -> char32_t {
    return c >= 0x10000 ? 0xD800 + ((c - 0x10000) >> 10) : c;
  };
  const bool supA = ca >= 0x10000, supB = cb >= 0x10000;
  if (supA != supB) {
    const char32_t ua = unit(ca), ub = unit(cb);
    if (ua != ub)
      return ua < ub ? -1 : 1;
  }
  return ca < cb ? -1 : 1;
}

std::string fromLatin1(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

bool toLatin1(std::string_view s, std::string& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    size_t bad = 0;
    char32_t cp = 0;
    const size_t n = sequenceAt(s, i, &bad, &cp);
    if (n == 0 || cp > 0xFF)
      return false;
    out += static_cast<char>(cp);
    i += n;
  }
  return true;
}

}  // namespace quillet::utf8
