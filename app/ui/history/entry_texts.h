#pragma once

#include "core/records/clipboard_entry.h"

#include <QDateTime>
#include <QFuture>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace vellicor::i18n {
class TimeTexts;
}

namespace vellicor::ui {

// The age of an entry as the cards show it ("5 minutes", "1 week"): whole minutes below an
// hour (at least 1, also for a timestamp after now), hours below a day, days below a week,
// weeks below 30 days, months below 365 days, then years. No "ago".
QString relativeTimeText(const QDateTime& timestamp, const QDateTime& now,
                         const i18n::TimeTexts& texts);

// The one-line text of a card: "-" without text; else the text trimmed, cut to its first
// 512 code units and with every run of white space made one space ("" for white space only).
QString entryPreviewText(const records::ClipboardEntry& entry);
inline constexpr qsizetype kPreviewTextLength = 512;

// The text a card's preview shows: as entryPreviewText, but a run of white space that holds
// line breaks becomes one line feed followed by the indentation of the line it leads to, so
// that code, addresses and lists keep their lines (blank lines are dropped). "\r\n" and
// "\r" count as line breaks.
QString entryPreviewLines(const records::ClipboardEntry& entry);

// The text after the last "." of the whole path, lower-cased; "" without a ".".
QString fileExtension(const QString& path);

enum class FileType { folder, image, video, pdf, text, other };
// `folder` for an existing directory on disk; otherwise by the extension of the file's own
// name (fileExtension of the last path component).
FileType fileTypeOf(const QString& path);

// What a file chip shows instead of a thumbnail: the extension of the file's own name (a dot
// in a folder's name does not count) in upper case, or `fallback` ("File") when it is empty
// or longer than 5 characters.
QString fileExtensionLabel(const QString& path, const QString& fallback);

// Opens an image file for reading (on a pool thread: must be thread-safe); nullptr when it
// cannot be read. An encrypted image file is given decrypted, so the size is the image's own.
using OpenImageFile = std::function<std::unique_ptr<QIODevice>(const QString& path)>;
// The file itself, when it is a regular file.
std::unique_ptr<QIODevice> openRegularImageFile(const QString& path);

// "PNG 1920x1080 (1.5 MB)": the upper-cased extension, the dimensions read from the image
// header (the pixels are not decoded) and the image's size; the extension alone when the file
// cannot be read or is no image. Runs on the thread pool; never fails.
QFuture<QString> describeImageFile(const QString& path, OpenImageFile open = openRegularImageFile);

// The tooltip of a card's type button: the file paths on separate lines, the image's
// description, or the first 8096 code units of a plain text ("-" without text).
QFuture<QString> entryDescription(const records::ClipboardEntry& entry, const QString& imagesDir,
                                  OpenImageFile open = openRegularImageFile);
inline constexpr qsizetype kDescriptionTextLength = 8096;

}  // namespace vellicor::ui
