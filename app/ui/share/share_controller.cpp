#include "ui/share/share_controller.h"

#include "core/history/future_utils.h"
#include "core/logging/error_text.h"
#include "core/share/share_entry.h"

namespace vellicor::ui {

ShareController::ShareController(share::SharePlatform& platform, EntryLookup entryById,
                                 std::function<QString()> imagesDir,
                                 std::function<void(const QString&)> showError, QObject* parent)
    : QObject(parent),
      platform_(platform),
      entryById_(std::move(entryById)),
      imagesDir_(std::move(imagesDir)),
      showError_(std::move(showError)) {}

void ShareController::shareEntry(qint64 entryId, const QRectF& anchor) {
  const std::optional<records::ClipboardEntry> entry = entryById_(entryId);
  if (!entry || !available()) {
    emit finished();
    return;
  }
  history::whenFinished(share::shareEntry(*entry, anchor, platform_, imagesDir_()), alive_,
                        [this](const QFuture<void>& done) {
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
