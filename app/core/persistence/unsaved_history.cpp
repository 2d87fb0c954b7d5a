/*
 * Collects history changes that could not be written and replays them as one write. Each change
 * passed to add overwrites the latest list and, when it carries one, the order. Entries are kept
 * by id in first-written order. A later write of an id cancels its deletion, and a later deletion
 * drops its pending entry. writeTo builds the entry list, taking each entry's version from the
 * latest list when there is one. It then raises the stored next-id counter to lastId unless the
 * history was just emptied.
 */
#include "core/persistence/unsaved_history.h"

#include "store/quillet.h"

#include <algorithm>

namespace vellicor::persistence {

void UnsavedHistory::add(const history::HistoryChange& change) {
  list_ = change.list;
  if (change.writeOrder) {
    order_ = records::entryIdsOf(change.list);
  }
  for (std::int64_t id : change.deletedIds) {
    deleted_.insert(id);
    // Only ids that were pending as entries are taken out of entryOrder_, so entryOrder_ keeps
    // matching the keys of entries_.
    if (entries_.remove(id) > 0) {
      entryOrder_.removeOne(id);
    }
  }
  for (const records::ClipboardEntry& entry : change.entries) {
    if (!entries_.contains(entry.id)) {
      entryOrder_.append(entry.id);
    }
    entries_.insert(entry.id, entry);
    deleted_.remove(entry.id);
  }
  // Emptied now: the counter restarts with the next write. Anything added later keeps the
  // ids it got, which count on from lastId.
  clear_ = change.clear && change.list.isEmpty();
}

void UnsavedHistory::setOrder(const QList<std::int64_t>& order,
                              const QList<std::int64_t>& deletedIds) {
  order_ = order;
  for (std::int64_t id : deletedIds) {
    deleted_.insert(id);
  }
}

void UnsavedHistory::noteId(std::int64_t id) {
  lastId_ = std::max(lastId_, id);
}

void UnsavedHistory::writeTo(HistoryBox& box) const {
  // Entries of the history are written in their latest version (a pin toggled meanwhile).
  QHash<std::int64_t, qsizetype> inHistory;
  if (list_) {
    for (qsizetype i = 0; i < list_->size(); ++i) {
      inHistory.insert((*list_)[i].id, i);
    }
  }
  QList<records::ClipboardEntry> entries;
  for (std::int64_t id : entryOrder_) {
    if (!list_) {
      entries.append(entries_.value(id));
    } else if (const auto it = inHistory.constFind(id); it != inHistory.constEnd()) {
      entries.append((*list_)[*it]);
    }
  }
  QList<std::int64_t> deletions;
  for (std::int64_t id : deleted_) {
    // Ids still present in the latest list are not deleted, since that list holds them.
    if (!inHistory.contains(id)) {
      deletions.append(id);
    }
  }
  std::sort(deletions.begin(), deletions.end());
  writeHistoryBox(box.box(), deletions, order_, clear_, entries);
  if (!clear_ && lastId_ > 0) {
    const quillet::Value counter =
        box.box().get(quillet::Key(boxkeys::nextId), quillet::Value(std::int64_t{0}));
    // The counter only grows: a stored 40 with lastId_ 35 stays 40, while a missing key reads as 0
    // and is raised.
    if (!counter.isInt() || counter.asInt() < lastId_) {
      box.setNextId(lastId_);
    }
  }
}

}  // namespace vellicor::persistence
