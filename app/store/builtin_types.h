#pragma once

#include <cstdint>
#include <string>

#include "store/value.h"

namespace quillet {

// An instant with its time-zone flag, in microseconds since the Unix epoch.
class DateTime : public Object {
 public:
  // Throws RangeError naming millisecondsSinceEpoch beyond ±8,640,000,000,000,000 ms.
  DateTime(int64_t microsecondsSinceEpoch, bool isUtc);
  static DateTime fromMillisecondsSinceEpoch(int64_t ms, bool isUtc);

  int64_t microsecondsSinceEpoch() const { return micros_; }
  // Rounded toward negative infinity.
  int64_t millisecondsSinceEpoch() const;
  bool isUtc() const { return utc_; }

  std::string typeName() const override { return "DateTime"; }
  bool equals(const Object& other) const override;
  std::string toString() const override;

 private:
  int64_t micros_;
  bool utc_;
};

// A local date-time of the older layout (type code 16), written back with that code.
class DateTimeWithoutTz : public DateTime {
 public:
  explicit DateTimeWithoutTz(int64_t microsecondsSinceEpoch)
      : DateTime(microsecondsSinceEpoch, false) {}
  std::string typeName() const override { return "DateTimeWithoutTz"; }
};

// An arbitrary-precision integer, kept as its canonical decimal form.
class BigInt : public Object {
 public:
  explicit BigInt(int64_t value);
  static BigInt fromUnsigned(uint64_t value);
  // Optional sign and decimal digits; throws FormatError "Could not parse BigInt".
  static BigInt parse(std::string_view text);

  const std::string& decimal() const { return decimal_; }
  bool isNegative() const { return !decimal_.empty() && decimal_[0] == '-'; }
  // The value clamped to the signed 64-bit range.
  int64_t toInt64Clamped() const;

  std::string typeName() const override { return "BigInt"; }
  bool equals(const Object& other) const override;
  std::string toString() const override { return decimal_; }

 private:
  struct Canonical {};
  BigInt(Canonical, std::string decimal) : decimal_(std::move(decimal)) {}
  std::string decimal_;
};

class Duration : public Object {
 public:
  explicit Duration(int64_t microseconds) : micros_(microseconds) {}
  int64_t inMicroseconds() const { return micros_; }
  // Truncated toward zero.
  int64_t inMilliseconds() const { return micros_ / 1000; }

  std::string typeName() const override { return "Duration"; }
  bool equals(const Object& other) const override;
  std::string toString() const override;

 private:
  int64_t micros_;
};

enum class ColorSpace { sRGB, extendedSRGB, displayP3 };
std::string colorSpaceName(ColorSpace space);

// A colour with components from 0 to 1.
class Color : public Object {
 public:
  Color(double a, double r, double g, double b, ColorSpace space = ColorSpace::sRGB)
      : a_(a), r_(r), g_(g), b_(b), space_(space) {}
  // From 0xAARRGGBB.
  static Color fromArgb32(uint32_t argb);

  double a() const { return a_; }
  double r() const { return r_; }
  double g() const { return g_; }
  double b() const { return b_; }
  ColorSpace colorSpace() const { return space_; }

  std::string typeName() const override { return "Color"; }
  bool equals(const Object& other) const override;
  std::string toString() const override;

 private:
  double a_, r_, g_, b_;
  ColorSpace space_;
};

class TimeOfDay : public Object {
 public:
  TimeOfDay(int hour, int minute) : hour_(hour), minute_(minute) {}
  int hour() const { return hour_; }
  int minute() const { return minute_; }

  std::string typeName() const override { return "TimeOfDay"; }
  bool equals(const Object& other) const override;
  std::string toString() const override;

 private:
  int hour_, minute_;
};

}  // namespace quillet
