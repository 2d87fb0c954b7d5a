/*
 * Turns clipboard entries into the texts the history cards show: ages from a timestamp difference,
 * one-line and multi-line previews of a trimmed 512-unit head, extension labels, file types and
 * tooltip descriptions. Descriptions come back as QFutures. File lists and texts are ready at
 * once. An image is opened and its header read on the thread pool, through an OpenImageFile
 * callback.
 */
#include "ui/history/entry_texts.h"

#include "core/text/byte_size.h"
#include "i18n/translation_sections.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent>

namespace vellicor::ui {

QString relativeTimeText(const QDateTime& timestamp, const QDateTime& now,
                         const i18n::TimeTexts& texts) {
  // Integer divisions towards zero of the difference in microseconds (milliseconds here).
  const std::int64_t ms = timestamp.msecsTo(now);
  // Each unit is a truncating division of the whole difference, so 3,599,999 ms is 59 minutes and
  // 3,600,000 ms is 1 hour. A future timestamp gives a negative count, which is raised to 1.
  const std::int64_t minutes = ms / 60'000;
  if (minutes < 60) {
    return texts.minutes(std::max<std::int64_t>(minutes, 1));
  }
  if (const std::int64_t hours = ms / 3'600'000; hours < 24) {
    return texts.hours(hours);
  }
  const std::int64_t days = ms / 86'400'000;
  if (days < 7) {
    return texts.days(days);
  }
  if (days < 30) {
    return texts.weeks(days / 7);
  }
  // Checked before months, so 364 days give 364 / 30 = 12 months and 365 days give 1 year.
  if (days >= 365) {
    return texts.years(days / 365);
  }
  return texts.months(days / 30);
}

namespace {

// The first 512 code units of the trimmed text, never ending in half a surrogate pair.
QStringView previewHead(const QString& text) {
  // Trimmed first, so that the cut keeps 512 code units of content.
  QStringView head = QStringView(text).trimmed().left(kPreviewTextLength);
  // Only a head cut at exactly 512 units can end in a lone high surrogate. For example, 511 units
  // plus a two-unit character make 513; that is cut to 512, then chopped to 511.
  if (head.size() == kPreviewTextLength && head.back().isHighSurrogate()) {
    head.chop(1);  // never half a character
  }
  return head;
}

bool isLineBreak(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

}  // namespace

QString entryPreviewText(const records::ClipboardEntry& entry) {
  if (!entry.text) {
    return QStringLiteral("-");
  }
  const QStringView head = previewHead(*entry.text);
  QString result;
  result.reserve(head.size());
  bool inSpace = false;
  // The head is already trimmed, so no run of white space starts or ends the result.
  for (const QChar c : head) {
    if (c.isSpace()) {
      if (!inSpace) {
        result.append(u' ');
      }
      inSpace = true;
    } else {
      result.append(c);
      inSpace = false;
    }
  }
  return result;
}

QString entryPreviewLines(const records::ClipboardEntry& entry) {
  if (!entry.text) {
    return QStringLiteral("-");
  }
  const QStringView head = previewHead(*entry.text);
  QString result;
  result.reserve(head.size());
  qsizetype i = 0;
  while (i < head.size()) {
    if (!head[i].isSpace()) {
      result.append(head[i++]);
      continue;
    }
    // One run of white space: where its last line break is, and what follows that break.
    qsizetype end = i;
    qsizetype afterLastBreak = -1;
    // afterLastBreak keeps the index just past the run's last line break. So in "one\n\n\n  two"
    // only "\n" and the two spaces after the last break survive.
    while (end < head.size() && head[end].isSpace()) {
      if (isLineBreak(head[end])) {
        afterLastBreak = end + 1;
      }
      ++end;
    }
    // Spaces before a break, as in "St  \r\n", fall into the same run and vanish with it.
    if (afterLastBreak < 0) {
      result.append(u' ');
    } else {
      result.append(u'\n');
      result.append(head.mid(afterLastBreak, end - afterLastBreak));  // the indentation
    }
    i = end;
  }
  return result;
}

QString fileExtension(const QString& path) {
  // Searches the whole path, so "/home/me.d/Makefile" gives "d/makefile". Callers that want the
  // file's own extension pass pathBaseName first.
  const qsizetype dot = path.lastIndexOf(u'.');
  return dot < 0 ? QString() : path.mid(dot + 1).toLower();
}

FileType fileTypeOf(const QString& path) {
  // Asks the file system, so an existing directory wins whatever its name. A path that does not
  // exist falls through to the extension checks.
  if (QFileInfo(path).isDir()) {
    return FileType::folder;
  }
  const QString ext = fileExtension(records::pathBaseName(path));
  static const QStringList images = {
      QStringLiteral("bmp"),  QStringLiteral("jpg"), QStringLiteral("jpeg"),
      QStringLiteral("heic"), QStringLiteral("png"), QStringLiteral("gif"),
      QStringLiteral("webp"), QStringLiteral("tif"), QStringLiteral("tiff")};
  if (images.contains(ext)) {
    return FileType::image;
  }
  if (ext == u"mp4" || ext == u"mov") {
    return FileType::video;
  }
  if (ext == u"pdf") {
    return FileType::pdf;
  }
  if (ext == u"txt") {
    return FileType::text;
  }
  return FileType::other;
}

QString fileExtensionLabel(const QString& path, const QString& fallback) {
  const QString ext = fileExtension(records::pathBaseName(path));
  // "report.PDF" gives "PDF". "notes.backup", with 6 characters, gives the fallback, as does a
  // name without a dot.
  return ext.isEmpty() || ext.size() > 5 ? fallback : ext.toUpper();
}

std::unique_ptr<QIODevice> openRegularImageFile(const QString& path) {
  // Only regular files: a FIFO named like an image must not block a pool thread.
  if (!QFileInfo(path).isFile()) {
    return nullptr;
  }
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::ReadOnly)) {
    return nullptr;
  }
  return file;
}

QFuture<QString> describeImageFile(const QString& path, OpenImageFile open) {
  return QtConcurrent::run([path, open = std::move(open)] {
    const QString ext = fileExtension(path).toUpper();
    // An empty open function counts as an unreadable file. Each failure path returns the bare
    // extension.
    const std::unique_ptr<QIODevice> device = open ? open(path) : nullptr;
    if (!device) {
      return ext;
    }
    const qint64 bytes = device->size();
    QImageReader reader(device.get());
    const QSize size = reader.size();  // from the header; no pixels are decoded
    if (!size.isValid()) {
      return ext;
    }
    return QStringLiteral("%1 %2x%3 (%4)")
        .arg(ext)
        .arg(size.width())
        .arg(size.height())
        .arg(text::formatByteSize(bytes));
  });
}

QFuture<QString> entryDescription(const records::ClipboardEntry& entry, const QString& imagesDir,
                                  OpenImageFile open) {
  // Files are checked first, then the stored image. An image whose stored path cannot be built is
  // described by its name's extension alone, without opening anything.
  if (entry.hasFiles()) {
    return QtFuture::makeReadyFuture(entry.filePaths().join(u'\n'));
  }
  if (entry.imageFile) {
    const std::optional<QString> path = entry.storedImagePath(imagesDir);
    return path ? describeImageFile(*path, std::move(open))
                : QtFuture::makeReadyFuture(fileExtension(*entry.imageFile).toUpper());
  }
  return QtFuture::makeReadyFuture(
      entry.textHead(kDescriptionTextLength).value_or(QStringLiteral("-")));
}

}  // namespace vellicor::ui
