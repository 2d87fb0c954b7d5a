#pragma once

#include "core/history/future_utils.h"
#include "core/records/clipboard_state.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>

namespace vellicor::history {

// Decodes BMP bytes and encodes them as PNG; none when the bytes do not decode. Runs on a
// worker thread, so it must touch nothing shared.
using BmpToPng = std::function<std::optional<QByteArray>(const QByteArray& bmp)>;

// The codec behind BmpToPng (QImage).
std::optional<QByteArray> convertBmpToPng(const QByteArray& bmp);

// The bytes a new image file is written with (its encrypted form while history encryption is
// on); the image itself when not set. UI thread.
using ImageToDisk = std::function<QByteArray(const QByteArray& image)>;

// Writes captured images into the images folder. UI thread only; the BMP conversion runs in a
// background task and its result is applied back on the UI thread.
class ImageStore {
 public:
  explicit ImageStore(BmpToPng convert = convertBmpToPng, ImageToDisk toDisk = {});

  // Stores the snapshot's image under imageFileName(extension, now) (numbered on a clash) and
  // gives the file name; none when the snapshot has no image bytes. A BMP is stored as PNG
  // when it decodes, else as it came. Fails (after a WARNING on ClipboardInfo) when the folder
  // or the file cannot be written; no partial file remains.
  QFuture<std::optional<QString>> saveClipboardImage(const records::ClipboardState& snapshot,
                                                     const QString& imagesDir,
                                                     const QDateTime& now);

 private:
  BmpToPng convert_;
  ImageToDisk toDisk_;
  Lifetime lifetime_;
};

}  // namespace vellicor::history
