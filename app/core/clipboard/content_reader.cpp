/*
 * Turns content fetched from an X11 selection into a ClipboardReader, and picks which formats to
 * fetch. The content is a map of MIME type to bytes plus the set of values cut at their byte
 * bound. chooseSelectionFormats lists the wanted formats with their bounds. readerOverContent
 * wraps the fetched ClipboardContent in a ContentReader, whose constructor decodes the text and
 * HTML once, drops cut non-text values, records every cut value as oversize and splits
 * text/uri-list into ContentItems. Each ContentItem keeps a pointer to its reader's own copy of
 * the content, so items must not outlive their reader; only the first item reports text, HTML and
 * images.
 */
#include "core/clipboard/content_reader.h"

#include "core/records/clipboard_entry.h"
#include "core/records/clipboard_image_format.h"

#include <QStringDecoder>
#include <QUrl>

#include <deque>

namespace vellicor::clipboard {

using records::ClipboardImageFormat;

namespace {

// The constructor tries these in this order and takes the first one present; STRING is used only
// when none of them is there.
const QStringList kUtf8TextFormats = {QStringLiteral("UTF8_STRING"),
                                      QStringLiteral("text/plain;charset=utf-8"),
                                      QStringLiteral("text/plain")};
const QString kLatin1Text = QStringLiteral("STRING");
const QString kHtml = QStringLiteral("text/html");
const QString kUriList = QStringLiteral("text/uri-list");
const QString kPng = QStringLiteral("image/png");

// The key under which an image format is both asked for and looked up: "image/" followed by the
// format's name. chooseSelectionFormats and ContentItem rely on the same mapping.
QString imageMimeType(ClipboardImageFormat format) {
  return QStringLiteral("image/") + records::imageFormatName(format);
}

// UTF-8 takes at most three bytes per UTF-16 code unit, so this much of a text always holds
// more than an entry keeps.
constexpr qsizetype kMaxTextBytes = 4 * records::kMaxEntryTextLength;
// An HTML value longer than this arrives cut, and the constructor then drops it whole.
constexpr qsizetype kMaxHtmlBytes = qsizetype{32} * 1024 * 1024;

// Strips NUL bytes at the end so a NUL-terminated value does not decode to a string ending in
// U+0000. For example, "ab\0\0" gives "ab", and an all-NUL value gives an empty array.
QByteArray withoutTrailingNuls(QByteArray bytes) {
  while (!bytes.isEmpty() && bytes.back() == '\0') {
    bytes.chop(1);
  }
  return bytes;
}

// Chooses UTF-16 when the bytes carry a byte-order mark (FF FE little-endian, FE FF big-endian).
// It also chooses UTF-16LE when they look like it: an even length, a non-zero first byte and a
// zero second byte, as "<\0h\0" has. The mark is skipped and trailing U+0000 characters are
// chopped; anything else is UTF-8 after trailing NUL bytes are removed.
QString decodeHtml(const QByteArray& bytes) {
  const bool bomLittle = bytes.startsWith("\xFF\xFE");
  const bool bomBig = bytes.startsWith("\xFE\xFF");
  const bool looksLittle =
      bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes[0] != '\0' && bytes[1] == '\0';
  if (bomLittle || bomBig || looksLittle) {
    // The whole value is decoded in this single call, so no decoder state is carried to a later
    // one.
    QStringDecoder decoder(bomBig ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                           QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes.mid(bomLittle || bomBig ? 2 : 0));
    while (!text.isEmpty() && text.back() == QChar(0)) {
      text.chop(1);
    }
    return text;
  }
  return QString::fromUtf8(withoutTrailingNuls(bytes));
}

// One item of the fetched content. ContentReader fills the URI fields after construction, and sets
// plainText and html only on the first item. carriesContent_ gates text, HTML and image offers,
// and image bytes come straight from the reader's content map.
class ContentItem : public ClipboardItem {
 public:
  ContentItem(const ClipboardContent* content, bool carriesContent)
      : content_(content), carriesContent_(carriesContent) {}

  std::optional<QString> fileUri;
  std::optional<QString> uri;
  bool plainText = false;
  bool html = false;

  bool canProvideFileUri() const override { return fileUri.has_value(); }
  std::optional<QString> readFileUri() override { return fileUri; }
  bool canProvideUri() const override { return uri.has_value(); }
  std::optional<QString> readUri() override { return uri; }
  bool canProvideImage(ClipboardImageFormat format) const override {
    // Cut images were removed from values by the constructor, so they report as not offered.
    return carriesContent_ && content_->values.contains(imageMimeType(format));
  }
  std::optional<QByteArray> readImage(ClipboardImageFormat format) override {
    QByteArray bytes = content_->values.value(imageMimeType(format));
    // A format present with zero bytes reads as no image.
    if (bytes.isEmpty()) {
      return std::nullopt;
    }
    return bytes;
  }
  bool canProvidePlainText() const override { return carriesContent_ && plainText; }
  bool canProvideHtml() const override { return carriesContent_ && html; }

 private:
  const ClipboardContent* content_;
  bool carriesContent_;
};

class ContentReader : public ClipboardReader {
 public:
  // Decodes everything once, in an order that matters: text, then removal of cut non-text values,
  // then HTML and the URI list. Because of that order, a cut HTML or URI-list value looks absent
  // below.
  explicit ContentReader(ClipboardContent content) : content_(std::move(content)) {
    bool hasText = false;
    for (const QString& format : kUtf8TextFormats) {
      if (content_.values.contains(format)) {
        if (content_.cut.contains(format)) {
          // A stateful decoder keeps back a character the cut split.
          QStringDecoder decoder(QStringDecoder::Utf8);
          text_ = decoder(content_.values.value(format));
        } else {
          // Only an uncut value has its trailing NULs removed before decoding.
          text_ = QString::fromUtf8(withoutTrailingNuls(content_.values.value(format)));
        }
        hasText = true;
        break;
      }
    }
    // STRING is decoded as Latin-1, and only when no UTF-8 text format was fetched.
    if (!hasText && content_.values.contains(kLatin1Text)) {
      text_ = QString::fromLatin1(withoutTrailingNuls(content_.values.value(kLatin1Text)));
      hasText = true;
    }
    // Cut markup, images and file lists are left out whole; a cut text keeps its start.
    for (auto it = content_.cut.cbegin(); it != content_.cut.cend(); ++it) {
      // Text values stay in values so the text decoded above is kept, while oversize_ still lists
      // them, flagged as text.
      const bool text = kUtf8TextFormats.contains(it.key()) || it.key() == kLatin1Text;
      oversize_.append({it.key(), it.value(), text});
      if (!text) {
        content_.values.remove(it.key());
      }
    }
    const bool hasHtml = content_.values.contains(kHtml);
    if (hasHtml) {
      html_ = decodeHtml(content_.values.value(kHtml));
    }
    // A missing text/uri-list gives an empty string, which splits into one empty line and yields
    // no items. Trimming also removes the CR of CRLF line ends.
    const QString uriList = QString::fromUtf8(content_.values.value(kUriList));
    for (const QString& rawLine : uriList.split(QLatin1Char('\n'))) {
      const QString line = rawLine.trimmed();
      if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
        continue;
      }
      const QUrl url(line, QUrl::StrictMode);
      if (!url.isValid()) {
        continue;
      }
      // Only the first URI's item carries the content, because items_ is empty just then. The
      // deque keeps references to earlier items valid as more are added.
      ContentItem& item = items_.emplace_back(&content_, items_.empty());
      const QString encoded = QString::fromLatin1(url.toEncoded());
      if (url.isLocalFile()) {
        item.fileUri = encoded;
      } else {
        item.uri = encoded;
      }
    }
    // Without any valid URI there is still one item to carry the text and HTML. Its uri is the
    // text when that is one absolute URI, else none.
    if (items_.empty()) {
      ContentItem& item = items_.emplace_back(&content_, true);
      item.uri = absoluteUri(text_);
    }
    // items_ holds at least one item at this point, so front() is valid.
    items_.front().plainText = hasText;
    items_.front().html = hasHtml;
    if (content_.values.contains(QLatin1String(kOwnImageFormat))) {
      const QString name = QString::fromUtf8(content_.values.value(QLatin1String(kOwnImageFormat)));
      // An empty mark value leaves ownImageFile_ as none.
      if (!name.isEmpty()) {
        ownImageFile_ = name;
      }
    }
  }

  qsizetype itemCount() const override { return static_cast<qsizetype>(items_.size()); }
  ClipboardItem& item(qsizetype index) override { return items_.at(index); }
  QString readPlainText() override { return text_; }
  QString readHtml() override { return html_; }
  std::optional<QString> ownImageFile() const override { return ownImageFile_; }
  QList<OversizeValue> oversizeValues() const override { return oversize_; }

 private:
  ClipboardContent content_;
  std::deque<ContentItem> items_;
  QString text_;
  QString html_;
  std::optional<QString> ownImageFile_;
  QList<OversizeValue> oversize_;
};

}  // namespace

// Returns the trimmed input itself, not QUrl's re-encoding. Empty text, text over 2048 characters,
// strings strict mode rejects and relative references such as a bare word all give none.
std::optional<QString> absoluteUri(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed.size() > 2048) {
    return std::nullopt;
  }
  const QUrl url(trimmed, QUrl::StrictMode);
  if (!url.isValid() || url.isRelative()) {
    return std::nullopt;
  }
  return trimmed;
}

// Text, HTML and the URI list are required and the image entries are not. Text and HTML carry byte
// bounds; the URI list has none here.
QList<WantedFormat> chooseSelectionFormats(const QStringList& offered) {
  QList<WantedFormat> wanted;
  wanted.append({kUtf8TextFormats + QStringList{kLatin1Text}, true, kMaxTextBytes});
  wanted.append({{kHtml}, true, kMaxHtmlBytes});
  wanted.append({{kUriList}, true});
  const QString own = QLatin1String(kOwnImageFormat);
  // When the own-image mark is offered, the mark and image/png replace the preference list of
  // image types.
  if (offered.contains(own)) {
    wanted.append({{own}, false});
    wanted.append({{kPng}, false});
  } else {
    QStringList images;
    for (ClipboardImageFormat format : records::kImageFormatPreference) {
      images.append(imageMimeType(format));
    }
    wanted.append({images, false});
  }
  return wanted;
}

// The reader takes ownership of the content, which its items point into.
std::unique_ptr<ClipboardReader> readerOverContent(ClipboardContent content) {
  return std::make_unique<ContentReader>(std::move(content));
}

}  // namespace vellicor::clipboard
