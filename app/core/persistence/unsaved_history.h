#pragma once

#include "core/history/history_persistence.h"
#include "core/persistence/history_box.h"
#include "core/records/clipboard_entry.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <cstdint>
#include <optional>

namespace vellicor::persistence {

// History changes that the box could not take (disk full, a read-only box, an I/O error),
// folded into the one write that brings the box up to date once writing works again: the
// latest order, the entries written since (their latest versions), the deletions and the
// largest id handed out meanwhile.
class UnsavedHistory {
 public:
  // One change that persistHistory could not write.
  void add(const history::HistoryChange& change);
  // An order to store (a rebuilt one) and the ids to delete with it.
  void setOrder(const QList<std::int64_t>& order, const QList<std::int64_t>& deletedIds = {});
  // An id handed out while the box could not be written.
  void noteId(std::int64_t id);
  std::int64_t lastId() const { return lastId_; }
  // The history of the latest change, when there was one.
  const std::optional<QList<records::ClipboardEntry>>& list() const { return list_; }
  // Entries written since the box stopped taking writes.
  qsizetype entryCount() const { return entries_.size(); }

  // Writes it all into box (throws what the box throws; what reached the box is written again
  // by the next attempt).
  void writeTo(HistoryBox& box) const;

 private:
  std::optional<QList<records::ClipboardEntry>> list_;
  std::optional<QList<std::int64_t>> order_;
  QHash<std::int64_t, records::ClipboardEntry> entries_;
  QList<std::int64_t> entryOrder_;  // ids of entries_, first written first
  QSet<std::int64_t> deleted_;
  bool clear_ = false;
  std::int64_t lastId_ = 0;
};

}  // namespace vellicor::persistence
