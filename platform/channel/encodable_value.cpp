/*
 * Implements comparison, key lookup and the readable description of EncodableValue. operator<=>
 * orders by variant index first and then by content, using compareDoubles for doubles and
 * compareRanges for bytes, lists and maps. operator== is defined through it, so map key order and
 * equality always agree. describe builds its text by recursing through appendDescription, which
 * quotes text with appendQuoted and prints maps in their key order.
 */
#include "platform/channel/encodable_value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vellicor::channel {
namespace {

std::strong_ordering compareDoubles(double a, double b) {
  const bool aNan = std::isnan(a);
  const bool bNan = std::isnan(b);
  if (aNan || bNan) {
    return aNan == bNan ? std::strong_ordering::equal
                        : (aNan ? std::strong_ordering::greater : std::strong_ordering::less);
  }
  if (a < b) {
    return std::strong_ordering::less;
  }
  return a > b ? std::strong_ordering::greater : std::strong_ordering::equal;
}

// Lexicographic order: the first unequal pair decides, and a range that runs out first is the
// smaller, so [1] sorts before [1, 2].
template <class Range, class Compare>
std::strong_ordering compareRanges(const Range& a, const Range& b, Compare compare) {
  auto i = a.begin();
  auto j = b.begin();
  for (; i != a.end() && j != b.end(); ++i, ++j) {
    if (auto c = compare(*i, *j); c != 0) {
      return c;
    }
  }
  if (i == a.end()) {
    return j == b.end() ? std::strong_ordering::equal : std::strong_ordering::less;
  }
  return std::strong_ordering::greater;
}

// Escapes quote and backslash with a backslash and every byte below 0x20 as \xNN, so a newline
// prints as \x0a; bytes from 0x80 up pass through unchanged.
void appendQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(c));
      out += buffer;
    } else {
      out += c;
    }
  }
  out += '"';
}

void appendDescription(std::string& out, const EncodableValue& value) {
  switch (value.kind()) {
    case EncodableValue::Kind::null:
      out += "null";
      return;
    case EncodableValue::Kind::boolean:
      out += *value.getIf<bool>() ? "true" : "false";
      return;
    case EncodableValue::Kind::int32:
      out += std::to_string(*value.getIf<std::int32_t>());
      return;
    case EncodableValue::Kind::int64:
      // The suffix keeps a 64-bit 5 ("5L") apart from a 32-bit 5 ("5").
      out += std::to_string(*value.getIf<std::int64_t>()) + "L";
      return;
    case EncodableValue::Kind::float64: {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.17g", *value.getIf<double>());
      const std::string text = buffer;
      out += text;
      // Output with a dot, an exponent or an n (as in inf and nan) already reads as non-integer,
      // so only digit-only output such as 2 gets the suffix.
      if (text.find_first_of(".en") == std::string::npos) {
        out += ".0";  // keeps 2.0 apart from the integer 2
      }
      return;
    }
    case EncodableValue::Kind::text:
      appendQuoted(out, *value.getIf<std::string>());
      return;
    case EncodableValue::Kind::bytes: {
      out += "bytes[";
      const auto& bytes = *value.getIf<EncodableBytes>();
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        char buffer[4];
        // Each byte prints as two lower-case hex digits, separated by spaces, e.g. bytes[0a ff].
        std::snprintf(buffer, sizeof buffer, "%02x", bytes[i]);
        out += (i == 0 ? "" : " ");
        out += buffer;
      }
      out += "]";
      return;
    }
    case EncodableValue::Kind::list: {
      out += "[";
      bool first = true;
      for (const auto& item : *value.getIf<EncodableList>()) {
        out += first ? "" : ", ";
        first = false;
        appendDescription(out, item);
      }
      out += "]";
      return;
    }
    case EncodableValue::Kind::map: {
      out += "{";
      bool first = true;
      for (const auto& [key, item] : *value.getIf<EncodableMap>()) {
        out += first ? "" : ", ";
        first = false;
        appendDescription(out, key);
        out += ": ";
        appendDescription(out, item);
      }
      out += "}";
      return;
    }
  }
}

}  // namespace

std::optional<std::int64_t> EncodableValue::integer() const {
  if (const auto* v = getIf<std::int32_t>()) {
    return *v;
  }
  if (const auto* v = getIf<std::int64_t>()) {
    return *v;
  }
  return std::nullopt;
}

const EncodableValue* EncodableValue::find(std::string_view key) const {
  const auto* map = getIf<EncodableMap>();
  if (map == nullptr) {
    return nullptr;
  }
  // The key is wrapped as a text value, so only text keys can match; a map whose key is the
  // integer 1 is never found by find("1").
  const auto it = map->find(EncodableValue(key));
  return it == map->end() ? nullptr : &it->second;
}

bool operator==(const EncodableValue& a, const EncodableValue& b) {
  return (a <=> b) == 0;
}

std::strong_ordering operator<=>(const EncodableValue& a, const EncodableValue& b) {
  // Kind decides before content, so any int32 sorts below any int64 whatever their numbers, and 1
  // never equals 1L.
  if (auto c = a.value_.index() <=> b.value_.index(); c != 0) {
    return c;
  }
  switch (a.kind()) {
    case EncodableValue::Kind::null:
      return std::strong_ordering::equal;
    case EncodableValue::Kind::boolean:
      return *a.getIf<bool>() <=> *b.getIf<bool>();
    case EncodableValue::Kind::int32:
      return *a.getIf<std::int32_t>() <=> *b.getIf<std::int32_t>();
    case EncodableValue::Kind::int64:
      return *a.getIf<std::int64_t>() <=> *b.getIf<std::int64_t>();
    case EncodableValue::Kind::float64:
      return compareDoubles(*a.getIf<double>(), *b.getIf<double>());
    case EncodableValue::Kind::text:
      // compare() yields a negative, zero or positive int; comparing that with 0 turns it into an
      // ordering.
      return a.getIf<std::string>()->compare(*b.getIf<std::string>()) <=> 0;
    case EncodableValue::Kind::bytes:
      return compareRanges(*a.getIf<EncodableBytes>(), *b.getIf<EncodableBytes>(),
                           [](std::uint8_t x, std::uint8_t y) { return x <=> y; });
    case EncodableValue::Kind::list:
      return compareRanges(
          *a.getIf<EncodableList>(), *b.getIf<EncodableList>(),
          [](const EncodableValue& x, const EncodableValue& y) { return x <=> y; });
    case EncodableValue::Kind::map:
      // Maps compare entry by entry in their key order, key first and then value.
      return compareRanges(*a.getIf<EncodableMap>(), *b.getIf<EncodableMap>(),
                           [](const auto& x, const auto& y) {
                             if (auto c = x.first <=> y.first; c != 0) {
                               return c;
                             }
                             return x.second <=> y.second;
                           });
  }
  return std::strong_ordering::equal;
}

std::string describe(const EncodableValue& value) {
  std::string out;
  appendDescription(out, value);
  return out;
}

}  // namespace vellicor::channel
