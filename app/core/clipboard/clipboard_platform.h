#pragma once

#include "core/records/clipboard_image_format.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vellicor::clipboard {

// A failure of the system clipboard (cannot be opened, a value cannot be converted).
class ClipboardError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One item of the clipboard's content. Reads throw ClipboardError on failure; an item that
// cannot provide a format gives none.
class ClipboardItem {
 public:
  virtual ~ClipboardItem() = default;
  virtual bool canProvideFileUri() const = 0;
  virtual std::optional<QString> readFileUri() = 0;
  // A URI that is not offered as a file: a link, or plain text that parses as an absolute URI.
  virtual bool canProvideUri() const = 0;
  virtual std::optional<QString> readUri() = 0;
  virtual bool canProvideImage(records::ClipboardImageFormat format) const = 0;
  virtual std::optional<QByteArray> readImage(records::ClipboardImageFormat format) = 0;
  virtual bool canProvidePlainText() const = 0;
  virtual bool canProvideHtml() const = 0;
};

// A value on the clipboard that was larger than the reader takes of it.
struct OversizeValue {
  QString format;     // the format it was offered in
  qint64 size = 0;    // its size in bytes as its owner gave it
  bool kept = false;  // its start is part of the content read; else it was left out
  friend bool operator==(const OversizeValue&, const OversizeValue&) = default;
};

// The clipboard's content at the time the reader was made, as items.
class ClipboardReader {
 public:
  virtual ~ClipboardReader() = default;
  virtual qsizetype itemCount() const = 0;
  virtual ClipboardItem& item(qsizetype index) = 0;
  // The first available plain text and HTML of the whole content ("" when there is none).
  virtual QString readPlainText() = 0;
  virtual QString readHtml() = 0;
  // The file name of the stored image, when this program itself put that image on the
  // clipboard (the runner's image copy marks it so).
  virtual std::optional<QString> ownImageFile() const { return std::nullopt; }
  // The values that were too large to be read whole.
  virtual QList<OversizeValue> oversizeValues() const { return {}; }
};

// One item to write: any of plain text, HTML and one file URI.
struct ClipboardWriteItem {
  std::optional<QString> plainText{};
  std::optional<QString> html{};
  std::optional<QString> fileUri{};
  friend bool operator==(const ClipboardWriteItem&, const ClipboardWriteItem&) = default;
};

// The system clipboard: reading, writing and the change watcher. UI thread only.
class ClipboardPlatform {
 public:
  virtual ~ClipboardPlatform() = default;

  // A reader over the current content; throws ClipboardError when the clipboard cannot be read.
  virtual std::unique_ptr<ClipboardReader> reader() = 0;

  // The same without waiting on the clipboard's owner: the future finishes (on any thread)
  // with a reader over one ownership's content, or fails with ClipboardError
  // (ClipboardNotAnswered when the owner gave no answer). By default reader(), at once.
  virtual QFuture<std::shared_ptr<ClipboardReader>> readAsync();

  // Replaces the clipboard's content by items (an empty list empties it). Throws ClipboardError.
  virtual void writeItems(const QList<ClipboardWriteItem>& items) = 0;

  // Called on every change of the clipboard, also for changes this process made. One listener;
  // an empty function stops the reports.
  virtual void setChangeListener(std::function<void()> listener) = 0;
};

}  // namespace vellicor::clipboard
