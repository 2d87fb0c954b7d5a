#pragma once

#include <cstdint>

namespace quillet::ranges {

// What the encoding can carry. The writer refuses every value the reader would reject, and
// both ask the functions below, so a value that was written always reads back.

// Lists, sets, maps and adapter-typed values nested deeper than this are refused on write
// and rejected on read (QuilletError), which keeps both from exhausting the stack.
inline constexpr int kMaxNestingDepth = 512;

// Integers are stored as the nearest binary64. One reads back when that binary64 lies in
// [-2^63, 2^63); from 2^63 - 512 up an int64 rounds to 2^63 and cannot. RangeError otherwise.
int64_t integerFromStored(double stored);
double storedInteger(int64_t value);

// Date-times: milliseconds since the epoch within ±8,640,000,000,000,000 (RangeError naming
// millisecondsSinceEpoch).
inline constexpr int64_t kMaxDateTimeMilliseconds = 8640000000000000;
void checkDateTimeMilliseconds(int64_t milliseconds);
int64_t dateTimeMillisecondsFromStored(double stored);

// Durations: whole milliseconds whose microseconds fit 64 bits.
int64_t durationMillisecondsFromStored(double stored);

// Times of day: t = hour × 60 + minute, read back as hour = t ÷ 60 (truncated) and minute =
// t mod 60 (never negative). Only hours from 0 (fitting an int) and minutes from 0 to 59 read
// back as written, so only those are written; the reader takes any t whose hour fits an int.
void checkTimeOfDay(int64_t hour, int64_t minute);
int64_t timeOfDayFromStored(double stored);

// Floor division by 1000 without overflow (microseconds to milliseconds).
constexpr int64_t floorDiv1000(int64_t value) {
  const int64_t q = value / 1000;
  return (value % 1000 < 0) ? q - 1 : q;
}

}  // namespace quillet::ranges
