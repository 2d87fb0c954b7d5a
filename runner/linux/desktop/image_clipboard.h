#pragma once

#include <QString>

namespace vellicor::runner::desktop {

// copyImage on Linux: decodes the image file with its EXIF orientation applied and puts it on
// the clipboard as image/png and image/bmp (both re-encoded from the upright picture). A
// missing or undecodable file answers false and leaves the clipboard as it was; true when this
// process owns the clipboard with the image afterwards. UI thread; needs the Qt application.
bool copyImageToClipboard(const QString& path);

}  // namespace vellicor::runner::desktop
