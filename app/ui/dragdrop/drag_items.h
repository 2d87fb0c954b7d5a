#pragma once

#include "core/records/clipboard_entry.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

class QMimeData;

namespace vellicor::ui::dragdrop {

// One item of a card's drag: the entry it comes from, and its value as plain text or as a file
// URI. The entry id stays in this process (it is never one of the drag's formats).
struct DragItem {
  std::int64_t entryId = 0;
  std::optional<QString> plainText{};
  std::optional<QUrl> fileUri{};
  friend bool operator==(const DragItem&, const DragItem&) = default;
};

// The file URI of a path; a folder's URI ends with "/".
QUrl fileUriOf(const QString& path, bool isDirectory);

// Item `index` of a card's drag: file `index` of a files entry (none beyond the last), the
// text of a plain-text entry, the stored image file of an image entry (none while its path is
// unknown); none for anything else.
std::optional<DragItem> dragItemFor(const records::ClipboardEntry& entry, qsizetype index,
                                    const std::optional<QString>& imagePath);

// Every item of a card's drag: one per file of a files entry, else the one item; empty when
// the card offers no drag.
QList<DragItem> dragItemsFor(const records::ClipboardEntry& entry,
                             const std::optional<QString>& imagePath);

// The drag's formats: the file URIs as text/uri-list, or the text as text/plain.
std::unique_ptr<QMimeData> mimeDataFor(const QList<DragItem>& items);

// The URIs of a text/uri-list: one per line (CRLF or LF), "#" lines are comments.
QList<QUrl> parseUriList(const QString& uriList);

// The local path of a dropped URI: file URIs of this machine only (no host, or "localhost");
// none for links, remote files and empty paths.
std::optional<QString> droppedPath(const QUrl& uri);

}  // namespace vellicor::ui::dragdrop
