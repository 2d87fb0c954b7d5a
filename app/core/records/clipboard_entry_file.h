#pragma once

#include <QString>
#include <QVariantMap>

namespace vellicor::records {

// One file or folder of a files entry.
struct ClipboardEntryFile {
  QString path{};            // full path
  bool isDirectory = false;  // whether the path named a folder when it was captured

  // {"path", "isDirectory"}; fromMap throws RecordError when either is missing or mistyped.
  QVariantMap toMap() const;
  static ClipboardEntryFile fromMap(const QVariantMap& map);

  // "ClipboardEntryFile(path: <path>, isDirectory: true|false)".
  QString toString() const;

  friend bool operator==(const ClipboardEntryFile&, const ClipboardEntryFile&) = default;
};

size_t qHash(const ClipboardEntryFile& file, size_t seed = 0);

}  // namespace vellicor::records

Q_DECLARE_TYPEINFO(vellicor::records::ClipboardEntryFile, Q_RELOCATABLE_TYPE);
