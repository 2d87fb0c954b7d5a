/*
 * Turns a clipboard entry into the items of a drag and those into QMimeData, and turns a drop's
 * URIs back into local paths. dragItemsFor builds on dragItemFor, trying index 0 first and then
 * each further file. mimeDataFor joins every file URI into one URL list. parseUriList and
 * droppedPath serve the drop side.
 */
#include "ui/dragdrop/drag_items.h"

#include <QMimeData>

namespace vellicor::ui::dragdrop {

QUrl fileUriOf(const QString& path, bool isDirectory) {
  QUrl uri = QUrl::fromLocalFile(path);
  if (isDirectory && !uri.path().endsWith(QLatin1Char('/'))) {
    uri.setPath(uri.path() + QLatin1Char('/'));
  }
  return uri;
}

std::optional<DragItem> dragItemFor(const records::ClipboardEntry& entry, qsizetype index,
                                    const std::optional<QString>& imagePath) {
  DragItem item{.entryId = entry.id};
  // Files win over image and text: a files entry never reaches the checks below.
  if (!entry.files.isEmpty()) {
    if (index < 0 || index >= entry.files.size()) {
      return std::nullopt;
    }
    const records::ClipboardEntryFile& file = entry.files.at(index);
    item.fileUri = fileUriOf(file.path, file.isDirectory);
    return item;
  }
  if (!entry.imageFile) {
    // With neither files nor an image, only plain text is dragged; other content gives nothing.
    if (!entry.isPlainText()) {
      return std::nullopt;
    }
    item.plainText = entry.displayText();
    return item;
  }
  // An image needs a known, non-empty path, and that path is never treated as a folder.
  if (!imagePath || imagePath->isEmpty()) {
    return std::nullopt;
  }
  item.fileUri = fileUriOf(*imagePath, false);
  return item;
}

QList<DragItem> dragItemsFor(const records::ClipboardEntry& entry,
                             const std::optional<QString>& imagePath) {
  QList<DragItem> items;
  // Index 0 decides whether the card drags at all. For a non-files entry the loop below does not
  // run, so at most one item results.
  const std::optional<DragItem> first = dragItemFor(entry, 0, imagePath);
  if (!first) {
    return items;
  }
  items.append(*first);
  for (qsizetype j = 1; j < entry.files.size(); ++j) {
    if (const auto item = dragItemFor(entry, j, imagePath)) {
      items.append(*item);
    }
  }
  return items;
}

std::unique_ptr<QMimeData> mimeDataFor(const QList<DragItem>& items) {
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> uris;
  for (const DragItem& item : items) {
    if (item.fileUri) {
      uris.append(*item.fileUri);
    } else if (item.plainText) {
      data->setText(*item.plainText);
    }
  }
  if (!uris.isEmpty()) {
    data->setUrls(uris);
  }
  return data;
}

QList<QUrl> parseUriList(const QString& uriList) {
  QList<QUrl> uris;
  for (QStringView line : QStringView(uriList).split(QLatin1Char('\n'))) {
    // Trimming removes the CR of CRLF lines; the empty line after a final newline is then skipped.
    line = line.trimmed();
    if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) {
      // A line that fails strict parsing still yields an invalid QUrl, which droppedPath rejects.
      uris.append(QUrl(line.toString(), QUrl::StrictMode));
    }
  }
  return uris;
}

std::optional<QString> droppedPath(const QUrl& uri) {
  if (!uri.isValid() || !uri.isLocalFile()) {
    return std::nullopt;
  }
  const QString host = uri.host();
  if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
    return std::nullopt;
  }
  QUrl local = uri;
  // The localhost host is cleared first, because toLocalFile would otherwise return a path
  // beginning with "//localhost".
  local.setHost(QString());
  const QString path = local.toLocalFile();
  // E.g. "file:" has no path and gives none.
  if (path.isEmpty()) {
    return std::nullopt;
  }
  return path;
}

}  // namespace vellicor::ui::dragdrop
