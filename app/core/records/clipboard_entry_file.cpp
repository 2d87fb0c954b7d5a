/*
 * Converts one copied file or folder to and from a map whose path and isDirectory are both
 * required on read, and hashes the same two fields operator== compares.
 */
#include "core/records/clipboard_entry_file.h"

#include "core/records/map_fields.h"

namespace vellicor::records {

QVariantMap ClipboardEntryFile::toMap() const {
  return {{QStringLiteral("path"), path}, {QStringLiteral("isDirectory"), isDirectory}};
}

ClipboardEntryFile ClipboardEntryFile::fromMap(const QVariantMap& map) {
  const detail::FieldReader read(map, "ClipboardEntryFile");
  // The braced list reads path, then isDirectory, and both must succeed before the struct is
  // built.
  return {read.requiredText("path"), read.requiredBoolean("isDirectory")};
}

QString ClipboardEntryFile::toString() const {
  return QStringLiteral("ClipboardEntryFile(path: ") + path + QStringLiteral(", isDirectory: ") +
         (isDirectory ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')');
}

size_t qHash(const ClipboardEntryFile& file, size_t seed) {
  return qHashMulti(seed, file.path, file.isDirectory);
}

}  // namespace vellicor::records
