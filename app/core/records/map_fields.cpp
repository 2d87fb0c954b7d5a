/*
 * Each FieldReader getter looks the key up through find, which treats a missing key and a null
 * value alike as none, then checks the variant's exact type and converts it. The required forms
 * turn none into a "missing" failure. Every failure goes through fail, which throws RecordError
 * with a message of the form "<record>.<key>: <problem>".
 */
#include "core/records/map_fields.h"

#include "core/records/record_error.h"

#include <cmath>
#include <limits>
#include <string>

namespace vellicor::records::detail {

void FieldReader::fail(const char* key, const char* problem) const {
  throw RecordError(std::string(record_) + "." + key + ": " + problem);
}

std::optional<QVariant> FieldReader::find(const char* key) const {
  // The key is read as Latin-1 text, and map keys compare exactly, so case matters.
  const auto it = map_.constFind(QString::fromLatin1(key));
  if (it == map_.constEnd() || it->isNull()) {
    return std::nullopt;
  }
  return *it;
}

std::optional<std::int64_t> FieldReader::integer(const char* key) const {
  const auto value = find(key);
  if (!value) {
    return std::nullopt;
  }
  switch (value->typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return value->toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      // Unsigned values above the int64 maximum cannot be held in std::int64_t, so they throw
      // instead.
      if (value->toULongLong() >
          static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max())) {
        fail(key, "integer out of range");
      }
      return value->toLongLong();
    case QMetaType::Double: {
      // Maps decoded from JSON carry integers as doubles.
      const double d = value->toDouble();
      // A double counts only if it is finite, whole and within the two bounds: 9.0 gives 9, while
      // 1.5 or NaN throws "expected an integer".
      if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2233720368547758e18 ||
          d >= 9.2233720368547758e18) {
        fail(key, "expected an integer");
      }
      return static_cast<std::int64_t>(d);
    }
    default:
      // fail never returns, so no value is needed after the switch.
      fail(key, "expected an integer");
  }
}

std::int64_t FieldReader::requiredInteger(const char* key) const {
  const auto value = integer(key);
  if (!value) {
    fail(key, "missing");
  }
  return *value;
}

std::optional<QString> FieldReader::text(const char* key) const {
  const auto value = find(key);
  if (!value) {
    return std::nullopt;
  }
  // Types are matched exactly: a number is not turned into text, and the getter below does not
  // turn 1 into a boolean.
  if (value->typeId() != QMetaType::QString) {
    fail(key, "expected a text");
  }
  return value->toString();
}

QString FieldReader::requiredText(const char* key) const {
  const auto value = text(key);
  if (!value) {
    fail(key, "missing");
  }
  return *value;
}

std::optional<bool> FieldReader::boolean(const char* key) const {
  const auto value = find(key);
  if (!value) {
    return std::nullopt;
  }
  if (value->typeId() != QMetaType::Bool) {
    fail(key, "expected a boolean");
  }
  return value->toBool();
}

bool FieldReader::requiredBoolean(const char* key) const {
  const auto value = boolean(key);
  if (!value) {
    fail(key, "missing");
  }
  return *value;
}

QDateTime FieldReader::requiredDateTime(const char* key) const {
  const auto value = find(key);
  if (!value) {
    fail(key, "missing");
  }
  // A date held as text is rejected by its type rather than parsed.
  if (value->typeId() != QMetaType::QDateTime || !value->toDateTime().isValid()) {
    fail(key, "expected a date and time");
  }
  // Converted to UTC, so a local time comes back as the same instant with a UTC spec.
  return value->toDateTime().toUTC();
}

std::optional<QByteArray> FieldReader::bytes(const char* key) const {
  const auto value = find(key);
  if (!value) {
    return std::nullopt;
  }
  if (value->typeId() != QMetaType::QByteArray) {
    fail(key, "expected bytes");
  }
  return value->toByteArray();
}

std::optional<QVariantList> FieldReader::list(const char* key) const {
  const auto value = find(key);
  if (!value) {
    return std::nullopt;
  }
  if (value->typeId() == QMetaType::QVariantList) {
    return value->toList();
  }
  // A QStringList is copied into a QVariantList of strings so callers handle one list kind.
  if (value->typeId() == QMetaType::QStringList) {
    QVariantList out;
    for (const QString& s : value->toStringList()) {
      out.append(s);
    }
    return out;
  }
  fail(key, "expected a list");
}

}  // namespace vellicor::records::detail
