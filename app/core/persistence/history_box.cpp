/*
 * Hands out history ids and reads and writes the history box. peekNextId derives the next id from
 * the stored counter, the stored order and the box's integer keys, and nextId stores that id as
 * the counter. loadHistoryEntries follows readStoredOrder to the entry records. writeAllEntries
 * turns a full list into the deletions and the order that writeHistoryBox sends as one batch.
 */
#include "core/persistence/history_box.h"

#include "core/logging/logger.h"
#include "core/persistence/order_record.h"
#include "core/persistence/stored_records.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <set>

namespace vellicor::persistence {
namespace {

using quillet::Key;
using quillet::Value;

constexpr std::int64_t kLargestKey = 4294967295;

bool isStorableId(std::int64_t id) {
  return id >= 1 && id <= kLargestKey;
}

// The first id after `after` (cyclically within 1..kLargestKey) that is not in used.
std::int64_t firstFreeId(const std::set<std::int64_t>& used, std::int64_t after) {
  // With every id taken, the loop below would never find a gap, so this throws instead.
  if (static_cast<std::int64_t>(used.size()) >= kLargestKey) {
    throw quillet::QuilletError("Every history id from 1 to 4294967295 is in use.");
  }
  // Example: used {1, 2, 5} and after 4294967295: the candidate wraps to 1, the walk passes 1 and
  // 2, and 3 is returned.
  std::int64_t candidate = after >= kLargestKey ? 1 : after + 1;
  for (;;) {
    // Walk the used ids from the candidate on until a gap.
    auto it = used.lower_bound(candidate);
    while (it != used.end() && *it == candidate) {
      ++candidate;
      ++it;
    }
    if (candidate <= kLargestKey) {
      return candidate;
    }
    // The walk ran past kLargestKey, so the search restarts at 1; the size check above guarantees
    // a gap exists somewhere.
    candidate = 1;
  }
}

}  // namespace

std::int64_t HistoryBox::nextId() {
  const std::int64_t next = peekNextId();
  // Only the counter is written here; the entry that uses the id arrives in a later write.
  box_->put(Key(boxkeys::nextId), Value(next));
  return next;
}

std::int64_t HistoryBox::peekNextId(std::int64_t floor) {
  const Value v = box_->get(Key(boxkeys::nextId), Value(std::int64_t{0}));
  const bool usable = v.isInt() && v.asInt() >= 0 && v.asInt() <= kLargestKey;
  const std::int64_t counter = usable ? v.asInt() : 0;
  // The ids in use: the stored order and every entry's integer key.
  std::set<std::int64_t> used;
  for (std::int64_t id : readStoredOrder(*box_)) {
    used.insert(id);
  }
  for (const Key& key : box_->keys()) {
    if (key.isInt() && isStorableId(key.asInt())) {
      used.insert(key.asInt());
    }
  }
  const std::int64_t storedLargest = used.empty() ? 0 : *used.rbegin();
  // floor - 1 counts as a used id, capped so it never exceeds kLargestKey. Example with counter 5
  // and ids {3, 7}: floor 0 gives largest 7 and next 8, while floor 10 gives largest 9 and next
  // 10. Because 5 < 7, either case logs the counter-behind warning.
  const std::int64_t largest = std::max(storedLargest, std::min(floor, kLargestKey + 1) - 1);
  std::int64_t next = 0;
  if (std::max(counter, largest) < kLargestKey) {
    next = std::max(counter, largest) + 1;
    // Each warning fires at most once per HistoryBox, and once the wrap warning has been logged,
    // the behind warning is no longer given.
    if (!warnedBehind_ && !warnedWrap_ && counter < storedLargest) {
      warnedBehind_ = true;
      logging::Logger::named("PersistenceService")
          .warning(
              QString("The history id counter (%1) does not follow the stored ids (largest %2); "
                      "new ids continue from %3.")
                  .arg(QString::fromStdString(v.toString()))
                  .arg(storedLargest)
                  .arg(next));
    }
  } else {
    // The key range is used up to its end: go on with the free ids after the counter,
    // wrapping to 1. Entries keep their ids (the history in memory holds them).
    next = firstFreeId(used, counter);
    if (!warnedWrap_) {
      warnedWrap_ = true;
      logging::Logger::named("PersistenceService")
          .warning(QString("History ids reached %1; new entries take the free ids from %2 on.")
                       .arg(kLargestKey)
                       .arg(next));
    }
  }
  return next;
}

void HistoryBox::setNextId(std::int64_t id) {
  box_->put(Key(boxkeys::nextId), Value(id));
}

QList<std::int64_t> readStoredOrder(const BoxAccess& box) {
  return readOrderRecord(box);
}

QList<records::ClipboardEntry> loadHistoryEntries(const BoxAccess& box) {
  QList<records::ClipboardEntry> entries;
  for (std::int64_t id : readStoredOrder(box)) {
    // A missing id yields a null Value, which matches neither record type and is skipped without a
    // log line.
    const Value v = box.get(Key(id), Value());
    if (const auto* stored = v.objectAs<StoredClipboardEntry>()) {
      entries.append(stored->entry());
    } else if (const auto* unreadable = v.objectAs<UnreadableClipboardEntry>()) {
      logging::Logger::named("PersistenceService")
          .warning(QString("Skipping history entry %1 that cannot be read: %2")
                       .arg(id)
                       .arg(QString::fromStdString(unreadable->reason())));
    }
  }
  return entries;
}

void writeHistoryBox(BoxAccess& box, const QList<std::int64_t>& deletedIds,
                     const std::optional<QList<std::int64_t>>& order, bool clear,
                     const QList<records::ClipboardEntry>& entries) {
  quillet::WriteBatch batch;
  for (const records::ClipboardEntry& entry : entries) {
    batch.put(Key(entry.id), Value::make<StoredClipboardEntry>(entry));
  }
  batch.put(Key(boxkeys::schemaVersion), Value(boxkeys::kSchemaVersion));
  if (order) {
    addOrderWrite(batch, box, *order);
  }
  for (std::int64_t id : deletedIds) {
    batch.remove(Key(id));
  }
  if (clear) {
    // With the counter at 0 and no ids left, peekNextId next returns 1, so an emptied history
    // restarts its ids.
    batch.put(Key(boxkeys::nextId), Value(std::int64_t{0}));
  }
  box.write(batch);
}

void writeAllEntries(BoxAccess& box, const QList<records::ClipboardEntry>& list) {
  const QList<std::int64_t> ids = records::entryIdsOf(list);
  const QSet<std::int64_t> kept(ids.begin(), ids.end());
  QList<std::int64_t> deletedIds;
  for (std::int64_t id : readStoredOrder(box)) {
    if (!kept.contains(id)) {
      deletedIds.append(id);
    }
  }
  // clear is set exactly when list is empty, so emptying the history also resets the id counter.
  writeHistoryBox(box, deletedIds, ids, list.isEmpty(), list);
}

}  // namespace vellicor::persistence
