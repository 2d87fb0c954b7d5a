#pragma once

#include "core/records/clipboard_entry.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace vellicor::history {

// One change of the history as it is to be written, named field by field at the call:
//   persistence.persistHistory({.writeOrder = true, .list = next, .deletedIds = {old.id},
//                               .entries = {moved}});
struct HistoryChange {
  bool writeOrder = false;                   // store the ids of list as the display order
  QList<records::ClipboardEntry> list{};     // the new history, newest first
  QList<std::int64_t> deletedIds{};          // entries to remove
  bool clear = false;                        // the history became empty: the counter restarts
  QList<records::ClipboardEntry> entries{};  // entries to write (new, moved or changed ones)
};

// How the history reaches what it keeps on disk. Implemented by the persistence service (and
// by fakes in tests). Every call is synchronous and runs on the UI thread: it returns once the
// change is written, or throws (the history action that called it then fails and its state
// stays as it was).
class HistoryPersistence {
 public:
  virtual ~HistoryPersistence() = default;

  // The id for a new entry: ids start at 1, only grow while the history is not emptied, and
  // restart at 1 after a write with clear = true. The counter is raised before the entry that
  // uses it is written, so two calls never return the same id.
  virtual std::int64_t nextEntryId() = 0;

  // Writes one history change (as one write of the box).
  virtual void persistHistory(const HistoryChange& change) = 0;

  // Full path of the images folder. The folder may not exist yet: whoever first saves an image
  // creates it.
  virtual QString imagesDir() const = 0;
};

}  // namespace vellicor::history
