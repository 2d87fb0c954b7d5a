/*
 * Provides an in-memory ClipboardPlatform for tests. set() replaces the content and calls the
 * change listener at once. writeItems turns the written items back into content through set(), so
 * the next read sees a write as a round trip. reader() copies the current FakeContent into a
 * Reader whose Items copy each FakeItem, so later changes leave readers already made untouched.
 * Each failure counter is consumed one call at a time.
 */
#pragma once

#include "core/clipboard/clipboard_content.h"
#include "core/clipboard/clipboard_platform.h"
#include "core/history/future_utils.h"

#include <QMap>
#include <QStringList>

#include <deque>

namespace vellicor::clipboard {

// The content of one fake clipboard item.
struct FakeItem {
  std::optional<QString> fileUri;
  std::optional<QString> uri;
  // A present key means the format is offered; its value is exactly what readImage returns.
  QMap<records::ClipboardImageFormat, std::optional<QByteArray>> images;  // none: gives none
  bool plainText = false;
  bool html = false;
  bool failImage = false;  // reading an image throws
};

struct FakeContent {
  QList<FakeItem> items;
  QString plainText;
  QString html;
  std::optional<QString> ownImageFile{};
  QList<OversizeValue> oversize{};  // as if these values had been too large to read whole
};

// An in-memory clipboard for tests. `failReads` makes that many next reader() calls throw;
// `unansweredReads` makes that many next readAsync() calls fail as an owner that did not
// answer; `set` replaces the content and reports a change like the system would.
class FakeClipboard : public ClipboardPlatform {
 public:
  FakeContent content;
  int failReads = 0;
  int unansweredReads = 0;
  // Counts reader() calls, plus readAsync calls consumed by unansweredReads. Other readAsync calls
  // reach reader() through the base class and are counted there, so each read counts once.
  int readerCalls = 0;
  bool failWrites = false;
  // Each successful writeItems list, in order; a failed write is not recorded.
  QList<QList<ClipboardWriteItem>> writes;

  void set(FakeContent next) {
    content = std::move(next);
    changed();
  }
  void setText(const QString& text, const QString& html = {}) {
    FakeItem item;
    item.plainText = true;
    item.html = !html.isEmpty();
    set({{item}, text, html});
  }
  void changed() {
    if (listener_) {
      listener_();
    }
  }

  std::unique_ptr<ClipboardReader> reader() override {
    ++readerCalls;
    if (failReads > 0) {
      --failReads;
      throw ClipboardError("clipboard is busy");
    }
    return std::make_unique<Reader>(content);
  }

  QFuture<std::shared_ptr<ClipboardReader>> readAsync() override {
    if (unansweredReads > 0) {
      --unansweredReads;
      // Counted here because the base path, which would count it in reader(), is not taken.
      ++readerCalls;
      return history::failedFuture<std::shared_ptr<ClipboardReader>>(
          std::make_exception_ptr(ClipboardNotAnswered("the owner did not answer")));
    }
    return ClipboardPlatform::readAsync();
  }

  void writeItems(const QList<ClipboardWriteItem>& items) override {
    if (failWrites) {
      throw ClipboardError("cannot open clipboard");
    }
    writes.append(items);
    FakeContent next;
    // Written items become fake items with fileUri, plainText and html only; uri and images stay
    // empty. The first non-empty plain text and HTML become the content's.
    for (const ClipboardWriteItem& w : items) {
      FakeItem item;
      item.fileUri = w.fileUri;
      item.plainText = w.plainText.has_value();
      item.html = w.html.has_value();
      if (w.plainText && next.plainText.isEmpty()) {
        next.plainText = *w.plainText;
      }
      if (w.html && next.html.isEmpty()) {
        next.html = *w.html;
      }
      next.items.append(item);
    }
    set(next);
  }

  void setChangeListener(std::function<void()> listener) override {
    listener_ = std::move(listener);
  }

 private:
  class Item : public ClipboardItem {
   public:
    explicit Item(FakeItem data) : data_(std::move(data)) {}
    bool canProvideFileUri() const override { return data_.fileUri.has_value(); }
    std::optional<QString> readFileUri() override { return data_.fileUri; }
    bool canProvideUri() const override { return data_.uri.has_value(); }
    std::optional<QString> readUri() override { return data_.uri; }
    bool canProvideImage(records::ClipboardImageFormat format) const override {
      return data_.images.contains(format);
    }
    std::optional<QByteArray> readImage(records::ClipboardImageFormat format) override {
      if (data_.failImage) {
        throw ClipboardError("image conversion failed");
      }
      return data_.images.value(format);
    }
    bool canProvidePlainText() const override { return data_.plainText; }
    bool canProvideHtml() const override { return data_.html; }

   private:
    FakeItem data_;
  };

  class Reader : public ClipboardReader {
   public:
    // Copies the content so later set() calls do not affect this reader. The deque keeps
    // references from item() valid.
    explicit Reader(const FakeContent& content) : content_(content) {
      for (const FakeItem& item : content.items) {
        items_.emplace_back(item);
      }
    }
    qsizetype itemCount() const override { return static_cast<qsizetype>(items_.size()); }
    ClipboardItem& item(qsizetype index) override { return items_.at(index); }
    QString readPlainText() override { return content_.plainText; }
    QString readHtml() override { return content_.html; }
    std::optional<QString> ownImageFile() const override { return content_.ownImageFile; }
    QList<OversizeValue> oversizeValues() const override { return content_.oversize; }

   private:
    FakeContent content_;
    std::deque<Item> items_;
  };

  std::function<void()> listener_;
};

}  // namespace vellicor::clipboard
