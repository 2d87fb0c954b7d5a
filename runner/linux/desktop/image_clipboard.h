#pragma once

#include <QString>

namespace vellicor::runner::desktop {

// copyImage on Linux. The file must be a regular file (opened without blocking: a FIFO or a
// device answers false at once) whose header names an image format that can be read and a
// valid size, within the reader's allocation limit unless it is a PNG. Nothing is decoded here:
// the clipboard offers image/png and image/bmp and produces them when a program asks, from
// the file that stays open for it (so it may be moved or deleted meanwhile): a PNG file's own
// bytes as image/png, everything else decoded once with its EXIF orientation applied and
// encoded. Answers true when this process owns the clipboard with the image afterwards; on
// false the clipboard is left as it was. UI thread; needs the Qt application.
bool copyImageToClipboard(const QString& path);

}  // namespace vellicor::runner::desktop
