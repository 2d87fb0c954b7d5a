#pragma once

#include "core/records/clipboard_entry.h"
#include "core/share/share_platform.h"

#include <QFuture>
#include <QRectF>

#include <functional>
#include <optional>

namespace vellicor::share {

// What an entry shares: its files, its stored image file, or its plain text.
struct ShareContent {
  QStringList files{};
  std::optional<QString> text{};
  friend bool operator==(const ShareContent&, const ShareContent&) = default;
};

// None for an entry without files, image or plain text.
std::optional<ShareContent> shareContentOf(const records::ClipboardEntry& entry,
                                           const QString& imagesDir);

// Hands the entry's content to the platform: nothing without an anchor or without content; a
// file that no longer exists fails with ShareError ("File not found: <path>") before the
// platform is asked. `fileExists` defaults to the file system.
QFuture<void> shareEntry(const records::ClipboardEntry& entry, const std::optional<QRectF>& anchor,
                         SharePlatform& platform, const QString& imagesDir,
                         const std::function<bool(const QString&)>& fileExists = {});

}  // namespace vellicor::share
