#pragma once

#include "core/records/clearable.h"
#include "core/records/clipboard_entry_file.h"
#include "core/records/entry_enums.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <optional>

namespace vellicor::records {

// The capture cap on an entry's text, in UTF-16 code units.
inline constexpr qsizetype kMaxEntryTextLength = 1048576;

struct ClipboardEntryCopyWith;

// One history entry. An immutable value: changes go through copyWith. Field order is the
// order of the map keys (fieldNames) and of the storage adapter's field indexes.
struct ClipboardEntry {
  std::int64_t id = 0;                 // issued by nextEntryId, from 1; fresh on re-copy
  std::optional<QString> text{};       // at most kMaxEntryTextLength code units
  std::optional<QString> html{};       // kept only with preserveFormatting
  std::optional<QString> imageFile{};  // file name (no folder) in the images folder
  QList<ClipboardEntryFile> files{};   // the copied files or folders
  std::int64_t hash = 0;               // content hash of the captured clipboard
  QString appName{};                   // front application at capture; "" when unknown
  bool isFavorite = false;             // pinned
  QDateTime timestamp{};               // UTC; time of capture or of the last re-copy

  static const QStringList& fieldNames();

  // Keys exactly fieldNames(); none is a null QVariant, files a list of ClipboardEntryFile
  // maps, timestamp a QDateTime in UTC. fromMap takes defaults for missing optional fields
  // and throws RecordError for a missing id or timestamp or any mistyped value.
  QVariantMap toMap() const;
  static ClipboardEntry fromMap(const QVariantMap& map);

  // "ClipboardEntry(id: <id>)".
  QString toString() const;

  ClipboardEntry copyWith(const ClipboardEntryCopyWith& changes) const;

  bool hasFiles() const { return !files.isEmpty(); }
  ClipboardEntryType entryType() const;
  int entryTypeIndex() const { return records::entryTypeIndex(entryType()); }
  QString displayText() const { return text.value_or(QStringLiteral("-")); }
  bool isPlainText() const { return !imageFile && files.isEmpty() && text.has_value(); }
  QStringList filePaths() const;

  // imagesDir joined with imageFile; none without an image file, and none when imageFile is
  // not a plain file name (holds a path separator, or is "." or ".."), so a damaged record
  // cannot name a file outside the images folder.
  std::optional<QString> storedImagePath(const QString& imagesDir) const;

  // None unless isPlainText; the whole text when it has at most n code units; else its first n.
  std::optional<QString> textHead(qsizetype n) const;
  bool isTextCapped() const { return isPlainText() && text->size() == kMaxEntryTextLength; }

  // The lower-cased text the search matches: base names of the files joined by "\n" for a
  // files entry; "" for an image entry; else textHead(4096), or "".
  QString searchText() const;

  // What the new-entry notification shows: base names of the files joined by "\n" for a files
  // entry; entryPreviewText of the entry when it has no image; otherwise describeImageFile of
  // the stored image path ("" when storedImagePath is none). The callbacks must be set.
  struct NotificationTexts {
    std::function<QString(const ClipboardEntry&)> entryPreviewText;
    std::function<QFuture<QString>(const QString& imagePath)> describeImageFile;
  };
  QFuture<QString> notificationText(const QString& imagesDir, const NotificationTexts& texts) const;

  friend bool operator==(const ClipboardEntry&, const ClipboardEntry&) = default;
};

// One argument per field; fields left out keep their value. text, html and imageFile are
// cleared by std::nullopt; for the other fields std::nullopt means "not given".
struct ClipboardEntryCopyWith {
  std::optional<std::int64_t> id{};
  Clearable<QString> text{};
  Clearable<QString> html{};
  Clearable<QString> imageFile{};
  std::optional<QList<ClipboardEntryFile>> files{};
  std::optional<std::int64_t> hash{};
  std::optional<QString> appName{};
  std::optional<bool> isFavorite{};
  std::optional<QDateTime> timestamp{};
};

size_t qHash(const ClipboardEntry& entry, size_t seed = 0);

// The ids of `list`, in its order.
QList<std::int64_t> entryIdsOf(const QList<ClipboardEntry>& list);

// The last component of a path, separators "/" and "\" alike; trailing separators ignored.
QString pathBaseName(const QString& path);

}  // namespace vellicor::records

// Every member is relocatable (Qt's implicitly shared types, optionals of them), so lists of
// entries may move their elements with memcpy.
Q_DECLARE_TYPEINFO(vellicor::records::ClipboardEntry, Q_RELOCATABLE_TYPE);
