#pragma once

#include <QFuture>
#include <QString>

#include <optional>

namespace vellicor::text {

// The one-line preview of an entry's text: none gives `placeholder`; otherwise white space is
// trimmed at both ends, the first 512 characters kept and every run of white space made one
// blank (a text of only white space gives "").
QString entryPreviewText(const std::optional<QString>& text, const QString& placeholder);

// "PNG 1920x1080 (1.5 MB)": the path's extension in upper case, the image's size read from
// its header (the pixels are not decoded) and the file's length. A missing, unreadable or
// unsupported file gives the extension alone. The future is finished when it returns.
QFuture<QString> describeImageFile(const QString& path);

// The text after the last "." of the whole path, in lower case; "" without a ".".
QString fileExtension(const QString& path);

}  // namespace vellicor::text
