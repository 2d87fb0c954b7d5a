/*
 * Builds short display texts for history entries: a single-line text preview, a file's lower-case
 * extension, and an image summary made from header size and file length, returned as an already
 * finished future.
 */
#include "core/text/entry_texts.h"

#include "core/text/byte_size.h"

#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

namespace vellicor::text {

namespace {
constexpr qsizetype kPreviewLength = 512;
}  // namespace

QString entryPreviewText(const std::optional<QString>& text, const QString& placeholder) {
  if (!text) {
    return placeholder;
  }
  static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
  // The 512-character cut comes before runs of white space are collapsed, so the result can be
  // shorter than 512 characters.
  return text->trimmed().left(kPreviewLength).replace(whiteSpace, QStringLiteral(" "));
}

QString fileExtension(const QString& path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : path.mid(dot + 1).toLower();
}

QFuture<QString> describeImageFile(const QString& path) {
  const QString extension = fileExtension(path).toUpper();
  const QFileInfo file(path);
  QImageReader reader(path);
  // Directories and missing paths skip the reader. An invalid size, also from a format that cannot
  // be read, leaves only the extension.
  const QSize size = file.isFile() ? reader.size() : QSize();
  if (!size.isValid()) {
    return QtFuture::makeReadyFuture(extension);
  }
  return QtFuture::makeReadyFuture(QStringLiteral("%1 %2x%3 (%4)")
                                       .arg(extension)
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(formatByteSize(file.size())));
}

}  // namespace vellicor::text
