#pragma once
// Puts an image file on the clipboard: CF_DIB always, and for a ".png" file also its own bytes
// under the registered format "PNG". UI thread only.

#include "handles.h"

#include <windows.h>

#include <string>

namespace vellicor::win32 {

// SetClipboardData(format, block) on the opened clipboard. On success the clipboard owns the
// block and `block` is emptied; on failure `block` keeps it (and frees it when it goes).
bool setClipboardBlock(UINT format, GlobalMemory& block);

// The registered "PNG" clipboard format, registered on first use; 0 when that failed.
UINT pngClipboardFormat();

// True when CF_DIB was set. The clipboard is opened with owner as its owner window and is left
// as it was when the file cannot be decoded. A block that SetClipboardData refuses is freed.
// A failure of the "PNG" step still answers true with only the bitmap on the clipboard.
bool copyImageToClipboard(HWND owner, const std::wstring& path);

}  // namespace vellicor::win32
