/*
 * Turns a byte count into the short text shown in the window, picking B, KB, MB or GB by
 * thresholds of powers of 1024 checked from the smallest up.
 */
#include "core/text/byte_size.h"

namespace vellicor::text {
namespace {

constexpr std::int64_t kKilo = 1024;
constexpr std::int64_t kMega = kKilo * 1024;
constexpr std::int64_t kGiga = kMega * 1024;

// bytes / unit with one decimal, rounded half up, without overflow for any int64 count.
QString withOneDecimal(std::int64_t bytes, std::int64_t unit) {
  const std::int64_t whole = bytes / unit;
  const std::int64_t rest = bytes % unit;
  // Rounds only the remainder, so no intermediate value exceeds ten units. For example, 2097151
  // bytes in MB: whole 1, rest 1048575, (10485750 + 524288) / 1048576 = 10, so tenths 20 gives
  // "2.0".
  const std::int64_t tenths = whole * 10 + (rest * 10 + unit / 2) / unit;
  return QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10);
}

}  // namespace

QString formatByteSize(std::int64_t bytes) {
  if (bytes < kKilo) {
    return QString::number(bytes) + QStringLiteral(" B");
  }
  if (bytes < kMega) {
    // Adds half a kilobyte before dividing: 1536 gives 2 KB, 1535 gives 1 KB.
    return QString::number((bytes + kKilo / 2) / kKilo) + QStringLiteral(" KB");
  }
  if (bytes >= kGiga) {
    return withOneDecimal(bytes, kGiga) + QStringLiteral(" GB");
  }
  return withOneDecimal(bytes, kMega) + QStringLiteral(" MB");
}

}  // namespace vellicor::text
