/*
 * Saves the clipboard's image into the images folder. Non-BMP bytes are named and written at once
 * and returned as a ready or failed future. BMP bytes are first converted to PNG in a background
 * task, and the write then happens in the completion callback, which fulfils a promise. Every
 * write goes through writeImage, which applies toDisk, logs a warning on failure and rethrows.
 */
#include "core/history/image_store.h"

#include "core/history/future_utils.h"
#include "core/history/image_files.h"
#include "core/logging/logger.h"

#include <QBuffer>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

namespace vellicor::history {

using records::ClipboardImageFormat;

namespace {

std::optional<QString> writeImage(const QByteArray& bytes, ClipboardImageFormat format,
                                  const QString& imagesDir, const QDateTime& now,
                                  const ImageToDisk& toDisk) {
  try {
    const QString name = imageFileName(records::imageExtension(format), now.toLocalTime());
    // toDisk's output is written when it is set, else the raw bytes.
    return writeNewImageFile(imagesDir, name, toDisk ? toDisk(bytes) : bytes);
  } catch (const std::exception& error) {
    logging::Logger::named(QStringLiteral("ClipboardInfo"))
        .warning(QStringLiteral("Failed to save clipboard image: ") +
                 QString::fromStdString(error.what()));
    throw;
  }
}

}  // namespace

std::optional<QByteArray> convertBmpToPng(const QByteArray& bmp) {
  QImage image;
  // Returns none when either the decode or the encode fails, and the caller then keeps the BMP.
  if (!image.loadFromData(bmp, "BMP")) {
    return std::nullopt;
  }
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    return std::nullopt;
  }
  return png;
}

ImageStore::ImageStore(BmpToPng convert, ImageToDisk toDisk)
    : convert_(std::move(convert)), toDisk_(std::move(toDisk)) {}

QFuture<std::optional<QString>> ImageStore::saveClipboardImage(
    const records::ClipboardState& snapshot, const QString& imagesDir, const QDateTime& now) {
  // Missing or empty bytes give none before any folder is touched.
  if (!snapshot.image || snapshot.image->isEmpty()) {
    return readyFuture<std::optional<QString>>(std::nullopt);
  }
  const QByteArray bytes = *snapshot.image;
  // A snapshot without a format is treated as PNG.
  const ClipboardImageFormat format = snapshot.imageFormat.value_or(ClipboardImageFormat::png);
  if (format != ClipboardImageFormat::bmp) {
    try {
      return readyFuture(writeImage(bytes, format, imagesDir, now, toDisk_));
    } catch (...) {
      return failedFuture<std::optional<QString>>(std::current_exception());
    }
  }
  auto promise = std::make_shared<QPromise<std::optional<QString>>>();
  promise->start();
  QFuture<std::optional<QByteArray>> converted =
      QtConcurrent::run([convert = convert_, bytes] { return convert(bytes); });
  whenFinished(
      converted, lifetime_.token(),
      [promise, bytes, imagesDir, now, toDisk = toDisk_](QFuture<std::optional<QByteArray>> done) {
        try {
          std::optional<QByteArray> png;
          try {
            png = takeResult(done);
          } catch (...) {
            png.reset();  // a failed conversion keeps the BMP
          }
          // toDisk runs after conversion, so it sees the PNG bytes when conversion succeeded.
          promise->addResult(
              png ? writeImage(*png, ClipboardImageFormat::png, imagesDir, now, toDisk)
                  : writeImage(bytes, ClipboardImageFormat::bmp, imagesDir, now, toDisk));
        } catch (...) {
          promise->setException(std::current_exception());
        }
        // Runs after both the result and the exception path, so the future always completes.
        promise->finish();
      });
  return promise->future();
}

}  // namespace vellicor::history
