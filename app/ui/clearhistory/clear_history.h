#pragma once

#include "core/history/history_notifier.h"
#include "core/records/clipboard_entry.h"

#include <QFuture>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vellicor::ui::clearhistory {

// The options dialog's result bits.
inline constexpr int kClipboardBit = 1;  // empty the system clipboard
inline constexpr int kHistoryBit = 2;    // remove the entries that are not favourites
inline constexpr int kFavoritesBit = 4;  // remove the favourites

using EntryPredicate = std::function<bool(const records::ClipboardEntry&)>;

// The entries the chosen bits remove; the entry on the clipboard (historyId) stays unless the
// clipboard is cleared too. Empty when neither history nor favourites are chosen.
EntryPredicate removalPredicate(int bits, std::optional<std::int64_t> historyId);

// Whether a removal of before - after entries is worth compacting the box: at least 200 of
// them, or at least a fifth of the history.
bool worthCompacting(qsizetype before, qsizetype after);

// What clearing needs. The functions are called on the UI thread.
struct ClearServices {
  history::HistoryNotifier& history;
  // The id of the entry on the clipboard now (historyId of the clipboard state).
  std::function<std::optional<std::int64_t>()> currentHistoryId;
  // Compacts the history box; failures are its own to log.
  std::function<void()> compactHistoryBox;
  // Leaves the system clipboard empty; throws on failure.
  std::function<void()> clearSystemClipboard;
};

// Clears what the bits choose: removes the entries (one RemoveEntriesAction; their image files
// go with them), starts the compaction on the next loop pass when worth it, then empties the
// clipboard. The current entry is read when the clear runs, not when the dialog opened, so a
// copy made while the dialog was open stays. Fails with the removal's or the clipboard's
// error; a failed removal leaves the history and the clipboard as they were. `services` must
// outlive the future; continuations stop once `alive` has expired.
QFuture<void> clearHistory(int bits, ClearServices& services, std::weak_ptr<void> alive);

}  // namespace vellicor::ui::clearhistory
