/*
 * Turns the options dialog's answer into a clear. request() emits the default options for the
 * views. answer() masks the returned bits to the three known options, starts clearHistory with the
 * services and keeps its future in lastClear_. When that future finishes, any exception it carries
 * becomes text for showError_.
 */
#include "ui/clearhistory/clear_history_controller.h"

#include "core/history/future_utils.h"
#include "core/logging/error_text.h"

namespace vellicor::ui::clearhistory {

ClearHistoryController::ClearHistoryController(ClearServices services,
                                               std::function<void(const QString&)> showError,
                                               QObject* parent)
    : QObject(parent), services_(std::move(services)), showError_(std::move(showError)) {}

void ClearHistoryController::request() {
  const history::ClearHistoryOptions defaults;
  emit optionsRequested(defaults.clearClipboard, defaults.clearHistory, defaults.clearFavorites);
}

void ClearHistoryController::answer(const QVariant& result) {
  bool isNumber = false;
  // Only a valid, non-null variant that converts to an int counts. A string such as "x" leaves
  // isNumber false, and null yields 0, so both return below just like Cancel.
  const int bits = result.isValid() && !result.isNull() ? result.toInt(&isNumber) : 0;
  if (!isNumber || bits <= 0) {
    return;  // dismissed or cancelled: nothing changes
  }
  // Bits other than the three option bits are dropped before the clear starts.
  lastClear_ =
      clearHistory(bits & (kClipboardBit | kHistoryBit | kFavoritesBit), services_, alive_);
  history::whenFinished(lastClear_, alive_, [this](const QFuture<void>& done) {
    try {
      history::takeResult(done);
    } catch (...) {
      if (showError_) {
        showError_(logging::errorText(std::current_exception()));
      }
    }
  });
}

}  // namespace vellicor::ui::clearhistory
