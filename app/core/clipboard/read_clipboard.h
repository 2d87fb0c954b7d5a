#pragma once

#include "core/clipboard/clipboard_platform.h"
#include "core/records/clipboard_state.h"

#include <optional>

namespace vellicor::clipboard {

// Reads the clipboard into a snapshot: file URIs and file-like URIs of every item become
// paths; without paths, the first image format (in order of preference) of the first item
// offering one gives the image; then the plain text and the HTML ("" counts as none).
// historyId is none. On any read failure logs WARNING "Failed to read clipboard: <error>" on
// ClipboardInfo and gives none. A URI that is not a file URI is logged ("Failed to parse URI:
// <error>") and skipped.
std::optional<records::ClipboardState> readClipboard(ClipboardPlatform& platform);

// The local path of a file URI ("file:///tmp/a b" -> "/tmp/a b", a host gives a UNC-style
// "//host/share"). Throws std::invalid_argument for anything that is not a file URI.
QString filePathFromUri(const QString& uri);

}  // namespace vellicor::clipboard
