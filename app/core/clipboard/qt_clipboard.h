#pragma once

#include "core/clipboard/clipboard_content.h"
#include "core/clipboard/clipboard_platform.h"

#include <QMetaObject>

class QClipboard;

namespace vellicor::clipboard {

// The system clipboard through QClipboard. MIME types: text/plain (UTF-8), text/html,
// text/uri-list (one item per URI: file URIs as files, others as URIs), and the images
// image/tiff, image/jpeg, image/webp, image/gif, image/heic, image/heif, image/bmp, image/png.
// Without a URI list, plain text that parses as an absolute URI is offered as a URI too.
// The change watcher is QClipboard::dataChanged. With a content source, readAsync() reads
// through it (chooseSelectionFormats, readerOverContent) and never waits on the clipboard's
// owner; without one it reads QClipboard at once. A source that watches the changes itself
// replaces the signal, which is then blocked: it would have the toolkit's text fields read the
// clipboard on the UI thread at every change (their canPaste then stays as it was). Needs a
// QGuiApplication; UI thread only.
class QtClipboard : public ClipboardPlatform {
 public:
  // The application's clipboard.
  explicit QtClipboard(std::unique_ptr<ClipboardContentSource> source = nullptr);
  explicit QtClipboard(QClipboard* clipboard,
                       std::unique_ptr<ClipboardContentSource> source = nullptr);
  ~QtClipboard() override;
  QtClipboard(const QtClipboard&) = delete;
  QtClipboard& operator=(const QtClipboard&) = delete;

  std::unique_ptr<ClipboardReader> reader() override;
  QFuture<std::shared_ptr<ClipboardReader>> readAsync() override;
  void writeItems(const QList<ClipboardWriteItem>& items) override;
  void setChangeListener(std::function<void()> listener) override;

  static QString mimeType(records::ClipboardImageFormat format);

 private:
  QClipboard* clipboard_;
  std::unique_ptr<ClipboardContentSource> source_;
  std::function<void()> listener_;
  QMetaObject::Connection connection_;
};

}  // namespace vellicor::clipboard
