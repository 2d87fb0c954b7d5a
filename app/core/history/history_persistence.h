#pragma once

#include "core/records/clipboard_entry.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace vellicor::history {

// How the history reaches what it keeps on disk. Implemented by the persistence service (and
// by fakes in tests). Every call is synchronous and runs on the UI thread: it returns once the
// change is written, or throws (the history action that called it then fails and its state
// stays as it was). Overrides must not declare default arguments of their own.
class HistoryPersistence {
 public:
  virtual ~HistoryPersistence() = default;

  // The id for a new entry: ids start at 1, only grow while the history is not emptied, and
  // restart at 1 after a write with clear = true. The counter is raised before the entry that
  // uses it is written, so two calls never return the same id.
  virtual std::int64_t nextEntryId() = 0;

  // Writes one history change. list is the new history, newest first. writeOrder: store the
  // ids of list as the display order. deletedIds: entries to remove. clear: the history became
  // empty (resets the id counter). entries: entries to write (new, moved or changed ones).
  virtual void persistHistory(bool writeOrder, const QList<records::ClipboardEntry>& list,
                              const QList<std::int64_t>& deletedIds = {}, bool clear = false,
                              const QList<records::ClipboardEntry>& entries = {}) = 0;

  // Full path of the images folder. The folder may not exist yet: whoever first saves an image
  // creates it.
  virtual QString imagesDir() const = 0;
};

}  // namespace vellicor::history
