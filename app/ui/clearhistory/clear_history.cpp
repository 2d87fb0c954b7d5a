/*
 * Turns the dialog's bits into an entry predicate, dispatches one removal to the history notifier
 * and completes a promise once the removal's result is taken. Compaction is queued to the next
 * loop pass only when enough entries went, and the system clipboard is cleared last, so a failed
 * removal leaves it untouched.
 */
#include "ui/clearhistory/clear_history.h"

#include "core/history/future_utils.h"

#include <QTimer>

namespace vellicor::ui::clearhistory {

using history::isNotCurrent;
using history::isPinnedNotCurrent;
using history::isUnpinned;
using history::isUnpinnedNotCurrent;
using records::ClipboardEntry;

EntryPredicate removalPredicate(int bits, std::optional<std::int64_t> historyId) {
  const bool clipboard = bits & kClipboardBit;
  const bool entries = bits & kHistoryBit;
  const bool favorites = bits & kFavoritesBit;
  // With 0 or only the clipboard bit nothing is removed; the caller then handles just the
  // clipboard.
  if (!entries && !favorites) {
    return {};
  }
  // Clearing the clipboard too leaves no current entry to protect, so these predicates ignore
  // historyId.
  if (clipboard) {
    if (entries && favorites) {
      return [](const ClipboardEntry&) { return true; };
    }
    if (entries) {
      return [](const ClipboardEntry& e) { return isUnpinned(e, std::nullopt); };
    }
    return [](const ClipboardEntry& e) { return e.isFavorite; };
  }
  if (entries && favorites) {
    return [historyId](const ClipboardEntry& e) { return isNotCurrent(e, historyId); };
  }
  if (entries) {
    return [historyId](const ClipboardEntry& e) { return isUnpinnedNotCurrent(e, historyId); };
  }
  return [historyId](const ClipboardEntry& e) { return isPinnedNotCurrent(e, historyId); };
}

bool worthCompacting(qsizetype before, qsizetype after) {
  const qsizetype removed = before - after;
  // Example: 1000 entries down to 850 removes 150, under 200 and 750 < 1000, so no compaction;
  // down to 800 qualifies.
  return removed >= 200 || (before > 0 && removed * 5 >= before);
}

namespace {

void clearClipboardIfChosen(int bits, ClearServices& services) {
  if (bits & kClipboardBit) {
    services.clearSystemClipboard();
  }
}

}  // namespace

QFuture<void> clearHistory(int bits, ClearServices& services, std::weak_ptr<void> alive) {
  const EntryPredicate predicate = removalPredicate(
      bits, services.currentHistoryId ? services.currentHistoryId() : std::nullopt);
  if (!predicate) {
    try {
      clearClipboardIfChosen(bits, services);
    } catch (...) {
      return history::failedFuture<void>(std::current_exception());
    }
    return history::readyFuture();
  }
  // Measured before dispatch, so compaction depends on what the removal actually took away.
  const qsizetype before = services.history.value().size();
  auto done = std::make_shared<QPromise<void>>();
  done->start();
  history::whenFinished(
      services.history.dispatch(history::RemoveEntriesAction{predicate}), alive,
      [&services, bits, before, done, alive](const QFuture<history::HistoryList>& removed) {
        try {
          history::takeResult(removed);
          if (worthCompacting(before, services.history.value().size())) {
            // The zero-delay timer runs compaction after this continuation returns; the alive
            // check skips it once the owner is gone.
            QTimer::singleShot(0, [&services, alive] {
              if (!alive.expired()) {
                services.compactHistoryBox();
              }
            });
          }
          clearClipboardIfChosen(bits, services);
        } catch (...) {
          done->setException(std::current_exception());
        }
        // Runs after setException as well, so the returned future always completes.
        done->finish();
      });
  return done->future();
}

}  // namespace vellicor::ui::clearhistory
