/*
 * Implements the history entry: conversion to and from a QVariantMap through the shared field
 * reader, field-by-field copyWith, and derived views such as type, search text and notification
 * text. In these views files take precedence over an image and an image over text, and an image
 * name is checked as a plain file name before it is joined to the images folder.
 */
#include "core/records/clipboard_entry.h"

#include "core/records/map_fields.h"
#include "core/records/record_error.h"

#include <QDir>

namespace vellicor::records {
namespace {

// Search reads at most this many leading code units of a text entry, so long texts cost no more to
// search.
constexpr qsizetype kSearchTextHead = 4096;

// Base names in the list's order, one per line; an empty list gives "".
QString joinedBaseNames(const QList<ClipboardEntryFile>& files) {
  QStringList names;
  names.reserve(files.size());
  for (const ClipboardEntryFile& file : files) {
    names.append(pathBaseName(file.path));
  }
  return names.join(QLatin1Char('\n'));
}

// Rejects empty names, "." and "..", and any name holding either separator, so a join cannot leave
// the images folder.
bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

}  // namespace

const QStringList& ClipboardEntry::fieldNames() {
  static const QStringList names = {
      QStringLiteral("id"),        QStringLiteral("text"),       QStringLiteral("html"),
      QStringLiteral("imageFile"), QStringLiteral("files"),      QStringLiteral("hash"),
      QStringLiteral("appName"),   QStringLiteral("isFavorite"), QStringLiteral("timestamp")};
  return names;
}

QVariantMap ClipboardEntry::toMap() const {
  QVariantList fileMaps;
  fileMaps.reserve(files.size());
  for (const ClipboardEntryFile& file : files) {
    fileMaps.append(file.toMap());
  }
  // The timestamp is converted here, so the map holds UTC whatever time spec the field carries.
  return {{QStringLiteral("id"), QVariant::fromValue<qint64>(id)},
          {QStringLiteral("text"), detail::toVariant(text)},
          {QStringLiteral("html"), detail::toVariant(html)},
          {QStringLiteral("imageFile"), detail::toVariant(imageFile)},
          {QStringLiteral("files"), fileMaps},
          {QStringLiteral("hash"), QVariant::fromValue<qint64>(hash)},
          {QStringLiteral("appName"), appName},
          {QStringLiteral("isFavorite"), isFavorite},
          {QStringLiteral("timestamp"), timestamp.toUTC()}};
}

ClipboardEntry ClipboardEntry::fromMap(const QVariantMap& map) {
  const detail::FieldReader read(map, "ClipboardEntry");
  ClipboardEntry entry;
  entry.id = read.requiredInteger("id");
  entry.text = read.text("text");
  entry.html = read.text("html");
  entry.imageFile = read.text("imageFile");
  // A missing files field leaves the list empty; each item must itself be a map before
  // ClipboardEntryFile::fromMap decodes it.
  if (const auto list = read.list("files")) {
    for (const QVariant& item : *list) {
      if (item.typeId() != QMetaType::QVariantMap) {
        read.fail("files", "expected a list of ClipboardEntryFile maps");
      }
      entry.files.append(ClipboardEntryFile::fromMap(item.toMap()));
    }
  }
  // Missing optional fields take the struct's defaults: hash 0, empty appName, not a favorite.
  entry.hash = read.integer("hash").value_or(0);
  entry.appName = read.text("appName").value_or(QString());
  entry.isFavorite = read.boolean("isFavorite").value_or(false);
  entry.timestamp = read.requiredDateTime("timestamp");
  return entry;
}

QString ClipboardEntry::toString() const {
  return QStringLiteral("ClipboardEntry(id: ") + QString::number(id) + QLatin1Char(')');
}

// Clearable fields go through applyTo, so std::nullopt clears them; plain optionals go through
// value_or, so std::nullopt keeps the old value. For example {.html = std::nullopt} drops html,
// while {.hash = std::nullopt} leaves hash unchanged.
ClipboardEntry ClipboardEntry::copyWith(const ClipboardEntryCopyWith& changes) const {
  ClipboardEntry next;
  next.id = changes.id.value_or(id);
  next.text = changes.text.applyTo(text);
  next.html = changes.html.applyTo(html);
  next.imageFile = changes.imageFile.applyTo(imageFile);
  next.files = changes.files.value_or(files);
  next.hash = changes.hash.value_or(hash);
  next.appName = changes.appName.value_or(appName);
  next.isFavorite = changes.isFavorite.value_or(isFavorite);
  next.timestamp = changes.timestamp.value_or(timestamp);
  return next;
}

// An entry holding both files and an imageFile counts as files; an image counts before text.
ClipboardEntryType ClipboardEntry::entryType() const {
  if (hasFiles()) {
    return ClipboardEntryType::files;
  }
  return imageFile ? ClipboardEntryType::image : ClipboardEntryType::text;
}

QStringList ClipboardEntry::filePaths() const {
  QStringList paths;
  paths.reserve(files.size());
  for (const ClipboardEntryFile& file : files) {
    paths.append(file.path);
  }
  return paths;
}

std::optional<QString> ClipboardEntry::storedImagePath(const QString& imagesDir) const {
  if (!imageFile || !isPlainFileName(*imageFile)) {
    return std::nullopt;
  }
  return QDir(imagesDir).filePath(*imageFile);
}

std::optional<QString> ClipboardEntry::textHead(qsizetype n) const {
  if (!isPlainText()) {
    return std::nullopt;
  }
  // With n = 4096, a 5000-unit text gives its first 4096 units and a 10-unit text comes back
  // whole.
  return text->size() <= n ? *text : text->left(n);
}

QString ClipboardEntry::searchText() const {
  if (hasFiles()) {
    return joinedBaseNames(files).toLower();
  }
  if (imageFile) {
    return QString();
  }
  return textHead(kSearchTextHead).value_or(QString()).toLower();
}

QFuture<QString> ClipboardEntry::notificationText(const QString& imagesDir,
                                                  const NotificationTexts& texts) const {
  if (hasFiles()) {
    return QtFuture::makeReadyFuture(joinedBaseNames(files));
  }
  if (!imageFile) {
    return QtFuture::makeReadyFuture(texts.entryPreviewText(*this));
  }
  // A damaged imageFile such as "../x" gives no path, and the notification text is then "".
  const auto path = storedImagePath(imagesDir);
  if (!path) {
    return QtFuture::makeReadyFuture(QString());
  }
  return texts.describeImageFile(*path);
}

// All nine fields that the defaulted operator== compares feed the seed, so equal entries hash
// alike; the order of files changes the hash.
size_t qHash(const ClipboardEntry& entry, size_t seed) {
  seed = qHashMulti(seed, entry.id, entry.hash, entry.appName, entry.isFavorite, entry.timestamp);
  seed = detail::hashOptional(entry.text, seed);
  seed = detail::hashOptional(entry.html, seed);
  seed = detail::hashOptional(entry.imageFile, seed);
  return qHashRange(entry.files.begin(), entry.files.end(), seed);
}

QList<std::int64_t> entryIdsOf(const QList<ClipboardEntry>& list) {
  QList<std::int64_t> ids;
  ids.reserve(list.size());
  for (const ClipboardEntry& entry : list) {
    ids.append(entry.id);
  }
  return ids;
}

// Trailing separators are skipped first, then the scan walks back to the previous separator. For
// "/a/b/", end stops at 4 and start at 3, giving "b"; a path made only of separators gives "".
QString pathBaseName(const QString& path) {
  qsizetype end = path.size();
  while (end > 0 && (path[end - 1] == QLatin1Char('/') || path[end - 1] == QLatin1Char('\\'))) {
    --end;
  }
  qsizetype start = end;
  while (start > 0 && path[start - 1] != QLatin1Char('/') && path[start - 1] != QLatin1Char('\\')) {
    --start;
  }
  return path.mid(start, end - start);
}

}  // namespace vellicor::records
