#pragma once

// Internal helpers of the records' map conversion and hashing.

#include <QByteArray>
#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace vellicor::records::detail {

// Reads typed fields of one record from a map. A missing key and a null value both count as
// "not there"; a value of the wrong kind throws RecordError naming record and key.
class FieldReader {
 public:
  FieldReader(const QVariantMap& map, const char* record) : map_(map), record_(record) {}

  std::int64_t requiredInteger(const char* key) const;
  std::optional<std::int64_t> integer(const char* key) const;
  std::optional<QString> text(const char* key) const;
  std::optional<bool> boolean(const char* key) const;
  bool requiredBoolean(const char* key) const;
  QString requiredText(const char* key) const;
  QDateTime requiredDateTime(const char* key) const;
  std::optional<QByteArray> bytes(const char* key) const;
  std::optional<QVariantList> list(const char* key) const;

  [[noreturn]] void fail(const char* key, const char* problem) const;

 private:
  std::optional<QVariant> find(const char* key) const;

  const QVariantMap& map_;
  const char* record_;
};

template <typename T>
QVariant toVariant(const std::optional<T>& value) {
  return value ? QVariant::fromValue(*value) : QVariant();
}

// "null" for none, else the value's own text.
inline QString orNull(const std::optional<QString>& value) {
  return value ? *value : QStringLiteral("null");
}

template <typename T>
size_t hashOptional(const std::optional<T>& value, size_t seed) {
  return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

}  // namespace vellicor::records::detail
