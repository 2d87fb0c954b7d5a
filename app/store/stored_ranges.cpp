/*
 * Guards numbers crossing the binary64 encoding: each reader first turns the stored double into an
 * int64 through integerFromStored and then applies its own range test, while writers call the
 * matching check before storing. Every failure is a RangeError naming the value.
 */
#include "store/stored_ranges.h"

#include <climits>
#include <string>

#include "store/quillet_error.h"
#include "store/value.h"

namespace quillet::ranges {
namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;

}  // namespace

int64_t integerFromStored(double stored) {
  // NaN fails both comparisons.
  if (!(stored >= -kTwoTo63 && stored < kTwoTo63)) {
    // [-2^63, 2^63) is exactly what static_cast<int64_t> can convert; inside it the cast
    // truncates, so a stored 2.7 reads as 2.
    throw RangeError("Cannot read " + Value(stored).toString() + " as an integer.");
  }
  return static_cast<int64_t>(stored);
}

double storedInteger(int64_t value) {
  const auto stored = static_cast<double>(value);
  // Only the top needs a test: -2^63 converts exactly, but INT64_MAX rounds to 2^63 and is
  // refused.
  if (!(stored < kTwoTo63)) {
    throw RangeError("Cannot store the integer " + std::to_string(value) +
                     ": it rounds to 2^63, beyond the stored range. Consider using a BigInt.");
  }
  return stored;
}

void checkDateTimeMilliseconds(int64_t ms) {
  if (ms < -kMaxDateTimeMilliseconds || ms > kMaxDateTimeMilliseconds) {
    throw RangeError("Invalid value (millisecondsSinceEpoch): Not in inclusive range -" +
                     std::to_string(kMaxDateTimeMilliseconds) + ".." +
                     std::to_string(kMaxDateTimeMilliseconds) + ": " + std::to_string(ms));
  }
}

int64_t dateTimeMillisecondsFromStored(double stored) {
  const int64_t ms = integerFromStored(stored);
  checkDateTimeMilliseconds(ms);
  return ms;
}

int64_t durationMillisecondsFromStored(double stored) {
  const int64_t ms = integerFromStored(stored);
  // Bounding ms by INT64_MAX / 1000 keeps ms × 1000 inside int64, so 9223372036854776 ms is
  // refused.
  if (ms > INT64_MAX / 1000 || ms < INT64_MIN / 1000) {
    throw RangeError("Duration of " + std::to_string(ms) + " ms is out of range.");
  }
  return ms;
}

void checkTimeOfDay(int64_t hour, int64_t minute) {
  if (hour < 0 || hour > INT_MAX || minute < 0 || minute > 59) {
    throw RangeError("Cannot store the time of day " + std::to_string(hour) + ":" +
                     std::to_string(minute) +
                     ": hours must be at least 0 and minutes from 0 to 59.");
  }
}

int64_t timeOfDayFromStored(double stored) {
  const int64_t t = integerFromStored(stored);
  // Division truncates, so t = -1 gives hour 0 and passes.
  if (t / 60 > INT_MAX || t / 60 < INT_MIN) {
    throw RangeError("Time of day of " + std::to_string(t) + " minutes is out of range.");
  }
  return t;
}

}  // namespace quillet::ranges
