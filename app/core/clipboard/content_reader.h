#pragma once

#include "core/clipboard/clipboard_content.h"

#include <memory>
#include <optional>

namespace vellicor::clipboard {

// The format that marks an image this program put on the clipboard; its value is the UTF-8
// file name of the stored image.
inline constexpr char kOwnImageFormat[] = "application/x-vellicor-image-file";

// What to fetch of an X11 selection offering `offered`: the plain text (UTF8_STRING,
// text/plain;charset=utf-8, text/plain, STRING, in that order), text/html, text/uri-list, the
// own-image mark, and one image: the first of image/tiff, jpeg, webp, gif, heic, heif, bmp,
// png that is offered, or image/png (the stored file's own bytes) when the mark is offered.
// Text, HTML and URIs are required. Of the text no more than 4 MiB is taken, of HTML 32 MiB.
QList<WantedFormat> chooseSelectionFormats(const QStringList& offered);

// The text, trimmed, when it is one absolute URI of at most 2048 characters.
std::optional<QString> absoluteUri(const QString& text);

// A reader over fetched content: the text decoded (STRING as Latin-1, the others as UTF-8),
// the HTML decoded (UTF-16 when it starts with a byte-order mark or looks like UTF-16LE, else
// UTF-8), one item per URI of text/uri-list (file URIs as files, others as URIs; the first item
// carries the text, HTML and image), without a URI list one item offering the text as a URI
// when it parses as an absolute one. Image formats are those fetched. Of a value cut at its
// bound the text keeps its start; HTML, URI lists and images are left out; oversizeValues()
// lists them all.
std::unique_ptr<ClipboardReader> readerOverContent(ClipboardContent content);

}  // namespace vellicor::clipboard
