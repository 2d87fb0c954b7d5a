/*
 * Implements the value types that the adapters store. A DateTime validates its range in its
 * constructor and keeps microseconds, deriving milliseconds by floor division. A BigInt is held
 * only in canonical decimal form, which parse produces and which equality and the clamped
 * conversion depend on. Equality requires the exact same dynamic type, so a subclass never equals
 * an instance of its base.
 */
#include "store/builtin_types.h"

#include <cstdio>

#include "store/quillet_error.h"
#include "store/stored_ranges.h"

namespace quillet {
namespace {

// typeid matches only the exact dynamic type, so a subclass object yields nullptr here.
template <class T>
const T* same(const Object& other) {
  return typeid(other) == typeid(T) ? static_cast<const T*>(&other) : nullptr;
}

}  // namespace

// The check runs on the floored milliseconds, so the whole valid millisecond range is accepted at
// microsecond precision.
DateTime::DateTime(int64_t microsecondsSinceEpoch, bool isUtc)
    : micros_(microsecondsSinceEpoch), utc_(isUtc) {
  ranges::checkDateTimeMilliseconds(millisecondsSinceEpoch());
}

// The check runs before the multiplication: ±8.64e15 ms times 1000 is ±8.64e18 µs, which still
// fits int64 (about 9.22e18).
DateTime DateTime::fromMillisecondsSinceEpoch(int64_t ms, bool isUtc) {
  ranges::checkDateTimeMilliseconds(ms);
  return DateTime(ms * 1000, isUtc);
}

int64_t DateTime::millisecondsSinceEpoch() const {
  return ranges::floorDiv1000(micros_);
}

// The typeid test makes a DateTimeWithoutTz unequal to a local DateTime with the same
// microseconds.
bool DateTime::equals(const Object& other) const {
  const auto* o = dynamic_cast<const DateTime*>(&other);
  return o && typeid(*o) == typeid(*this) && o->micros_ == micros_ && o->utc_ == utc_;
}

std::string DateTime::toString() const {
  return "DateTime(" + std::to_string(micros_) + "us" + (utc_ ? ", utc" : "") + ")";
}

BigInt::BigInt(int64_t value) : decimal_(std::to_string(value)) {}

BigInt BigInt::fromUnsigned(uint64_t value) {
  return BigInt(Canonical{}, std::to_string(value));
}

// Leading zeros are stripped down to the last digit and "-0" loses its sign, so "-007" becomes
// "-7" and "+000" becomes "0"; an empty string or a lone sign throws.
BigInt BigInt::parse(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size())
    throw FormatError("Could not parse BigInt");
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9')
      throw FormatError("Could not parse BigInt");
  }
  while (i + 1 < text.size() && text[i] == '0')
    ++i;
  std::string digits(text.substr(i));
  if (digits == "0")
    negative = false;
  return BigInt(Canonical{}, negative ? "-" + digits : digits);
}

// Canonical digits have no leading zeros, so a longer string is a larger number, and equal-length
// digit strings compare numerically as text.
int64_t BigInt::toInt64Clamped() const {
  const bool negative = isNegative();
  const std::string_view digits = std::string_view(decimal_).substr(negative ? 1 : 0);
  const std::string_view bound = negative ? "9223372036854775808" : "9223372036854775807";
  if (digits.size() > bound.size() || (digits.size() == bound.size() && digits > bound)) {
    return negative ? INT64_MIN : INT64_MAX;
  }
  // The magnitude is at most 2^63, which fits in uint64; 0 - magnitude wraps so that
  // 9223372036854775808 becomes INT64_MIN.
  uint64_t magnitude = 0;
  for (const char c : digits)
    magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

bool BigInt::equals(const Object& other) const {
  const auto* o = same<BigInt>(other);
  return o && o->decimal_ == decimal_;
}

bool Duration::equals(const Object& other) const {
  const auto* o = same<Duration>(other);
  return o && o->micros_ == micros_;
}

std::string Duration::toString() const {
  return "Duration(" + std::to_string(micros_) + "us)";
}

// The final return covers an enum value outside the three named ones.
std::string colorSpaceName(ColorSpace space) {
  switch (space) {
    case ColorSpace::sRGB:
      return "sRGB";
    case ColorSpace::extendedSRGB:
      return "extendedSRGB";
    case ColorSpace::displayP3:
      return "displayP3";
  }
  return "";
}

// Each byte is scaled by 1/255: 0xFF808080 gives alpha 1.0 and red, green and blue of 128/255,
// about 0.502, all in sRGB.
Color Color::fromArgb32(uint32_t v) {
  return Color(((v >> 24) & 255) / 255.0, ((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0,
               (v & 255) / 255.0, ColorSpace::sRGB);
}

// The components are compared as exact doubles, so two colours that differ only by rounding are
// unequal.
bool Color::equals(const Object& other) const {
  const auto* o = same<Color>(other);
  return o && o->a_ == a_ && o->r_ == r_ && o->g_ == g_ && o->b_ == b_ && o->space_ == space_;
}

std::string Color::toString() const {
  char text[160];
  std::snprintf(text, sizeof text, "Color(alpha: %.4f, red: %.4f, green: %.4f, blue: %.4f, %s)", a_,
                r_, g_, b_, colorSpaceName(space_).c_str());
  return text;
}

bool TimeOfDay::equals(const Object& other) const {
  const auto* o = same<TimeOfDay>(other);
  return o && o->hour_ == hour_ && o->minute_ == minute_;
}

std::string TimeOfDay::toString() const {
  char text[48];
  std::snprintf(text, sizeof text, "TimeOfDay(%02d:%02d)", hour_, minute_);
  return text;
}

}  // namespace quillet
