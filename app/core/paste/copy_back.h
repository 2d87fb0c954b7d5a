#pragma once

#include "core/clipboard/clipboard_platform.h"
#include "core/records/clipboard_entry.h"
#include "core/runner_api/runner_api.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace vellicor::paste {

// What putting an entry back on the clipboard needs. References must outlive every copy in
// flight; the functions are called on the UI thread.
struct CopyBackServices {
  clipboard::ClipboardPlatform& clipboard;
  runner_api::RunnerApi& runner;
  std::function<QString()> imagesDir;
  std::function<bool()> preserveFormatting;
  // Whether the view that asked is still up; errors are shown only then.
  std::function<bool()> isMounted = [] { return true; };
  std::function<void(const QString& message)> showErrorSnackBar = [](const QString&) {};
  // A path the runner can read a stored image at (a private decrypted copy of an encrypted
  // file; throws when there is none) and its release once the runner has taken the file.
  std::function<QString(const QString& storedPath)> handOffImage = [](const QString& path) {
    return path;
  };
  std::function<void(const QString& handedOff)> releaseImage = [](const QString&) {};
};

// One item with the text as plain text and, when given, the HTML.
void writeTextToClipboard(clipboard::ClipboardPlatform& clipboard, const QString& text,
                          const std::optional<QString>& html);

// One item per path, each a file URI, written together.
void writeFilesToClipboard(clipboard::ClipboardPlatform& clipboard, const QStringList& paths);

// Writes the entry to the clipboard as it was captured: files as file URIs, an image through
// the runner, plain text with its HTML when formatting is preserved. Gives true once the
// clipboard holds the entry; false when nothing was written: a failure (shown in the snack
// bar while the view is mounted, never thrown), a runner that answered false, or an entry
// with nothing to write. Callers paste only on true, so a failed copy never pastes what was
// on the clipboard before.
QFuture<bool> copyEntryToClipboard(const records::ClipboardEntry& entry, CopyBackServices& services,
                                   std::weak_ptr<void> alive);

}  // namespace vellicor::paste
