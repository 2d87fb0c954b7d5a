#pragma once

#include "core/clipboard/clipboard_platform.h"
#include "core/records/clipboard_state.h"

#include <optional>

namespace vellicor::clipboard {

// Reads the clipboard into a snapshot: file URIs and file-like URIs of every item become
// paths; without paths, the first image format (in order of preference) of the first item
// offering one gives the image; then the plain text and the HTML ("" counts as none).
// HTML alone gives its plain text as the text (see readClipboardFrom). historyId is none. On any
// read failure logs WARNING "Failed to read clipboard: <error>" on ClipboardInfo and gives none. A
// URI that is not a file URI is logged ("Failed to parse URI: <error>") and skipped.
std::optional<records::ClipboardState> readClipboard(ClipboardPlatform& platform);

// The snapshot of what `reader` holds, as readClipboard makes it; when the content offers HTML
// and neither plain text, files nor an image, the text is the HTML's plain text
// (text::htmlPlainText). Throws what the reader throws.
records::ClipboardState readClipboardFrom(ClipboardReader& reader);

// The local path of a file URI ("file:///tmp/a b" -> "/tmp/a b", a host gives a UNC-style
// "//host/share"). Throws std::invalid_argument for anything that is not a file URI.
QString filePathFromUri(const QString& uri);

}  // namespace vellicor::clipboard
