/*
 * Shares one history entry through the desktop platform. shareEntry looks the entry up, and for an
 * entry without files whose stored image exists, it asks the image hand-off for a readable copy
 * and points the images folder at that copy's folder. share::shareEntry then builds the request.
 * When its future finishes, the copy is released, any failure goes to showError, and finished is
 * emitted.
 */
#include "ui/share/share_controller.h"

#include "core/history/future_utils.h"
#include "core/logging/error_text.h"
#include "core/share/share_entry.h"

#include <QFileInfo>

namespace vellicor::ui {

ShareController::ShareController(share::SharePlatform& platform, EntryLookup entryById,
                                 std::function<QString()> imagesDir,
                                 std::function<void(const QString&)> showError,
                                 storedimages::ImageHandOff images, QObject* parent)
    : QObject(parent),
      platform_(platform),
      entryById_(std::move(entryById)),
      imagesDir_(std::move(imagesDir)),
      showError_(std::move(showError)),
      images_(std::move(images)) {}

void ShareController::shareEntry(qint64 entryId, const QRectF& anchor) {
  const std::optional<records::ClipboardEntry> entry = entryById_(entryId);
  // With no entry, or a desktop that cannot share, finished is still emitted at once, so a caller
  // waiting for it is not left waiting.
  if (!entry || !available()) {
    emit finished();
    return;
  }
  QString imagesDir = imagesDir_();
  std::optional<QString> handedOff;
  if (entry->files.isEmpty()) {
    if (const auto stored = entry->storedImagePath(imagesDir);
        stored && QFileInfo::exists(*stored)) {
      try {
        // If the hand-off throws, the error is shown and nothing is shared.
        handedOff = images_.readable(*stored);
      } catch (...) {
        if (showError_) {
          showError_(logging::errorText(std::current_exception()));
        }
        emit finished();
        return;
      }
      // The copy has the stored file's name: the entry names it in the copy's folder.
      imagesDir = QFileInfo(*handedOff).absolutePath();
    }
  }
  history::whenFinished(share::shareEntry(*entry, anchor, platform_, imagesDir), alive_,
                        [this, handedOff](const QFuture<void>& done) {
                          if (handedOff) {
                            // The copy is released before the result is checked, so it is released
                            // whether the request succeeded or failed.
                            images_.done(*handedOff);
                          }
                          try {
                            history::takeResult(done);
                          } catch (...) {
                            if (showError_) {
                              showError_(logging::errorText(std::current_exception()));
                            }
                          }
                          emit finished();
                        });
}

}  // namespace vellicor::ui
