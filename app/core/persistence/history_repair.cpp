/*
 * Rebuilds a history box's display order from the entries the box actually holds, and merges two
 * newest-first histories into one. planOrderRepair keeps the stored order for entries it finds,
 * drops unlisted entries whose content is already present, and interleaves the rest by time.
 * mergeHistories removes duplicates by content hash and gives new ids to entries whose ids clash.
 * Both end in mergeByTime, with isNewerEntry as the one ordering rule.
 */
#include "core/persistence/history_repair.h"

#include "core/persistence/history_box.h"
#include "core/persistence/stored_records.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace vellicor::persistence {
namespace {

using quillet::Key;
using quillet::Value;
using records::ClipboardEntry;

// Merges two lists that are each newest first, keeping each list's own order.
QList<ClipboardEntry> mergeByTime(const QList<ClipboardEntry>& a, const QList<ClipboardEntry>& b) {
  QList<ClipboardEntry> out;
  out.reserve(a.size() + b.size());
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < a.size() || j < b.size()) {
    // Takes from a unless b's head is strictly newer, so equal entries come from a first. Each
    // input is read only front to back, so each keeps its own order. E.g. a with times [9,5] and b
    // with [7] gives 9,7,5.
    if (j == b.size() || (i < a.size() && !isNewerEntry(b[j], a[i]))) {
      out.append(a[i++]);
    } else {
      out.append(b[j++]);
    }
  }
  return out;
}

}  // namespace

bool isNewerEntry(const ClipboardEntry& a, const ClipboardEntry& b) {
  if (a.timestamp != b.timestamp) {
    return a.timestamp > b.timestamp;
  }
  // Ids break timestamp ties, so entries copied in the same instant still get a fixed order.
  return a.id > b.id;
}

OrderRepair planOrderRepair(const BoxAccess& box) {
  OrderRepair plan;
  const Value stored = box.get(Key(boxkeys::order), Value());
  // Kept for the log only: an unreadable order on its own does not make needed() true.
  plan.orderUnreadable =
      stored.kind() != Value::Kind::intList && stored.kind() != Value::Kind::list;

  QHash<std::int64_t, ClipboardEntry> inBox;
  for (const Key& key : box.keys()) {
    if (!key.isInt()) {
      continue;
    }
    // Integer keys whose value is not a stored entry are skipped.
    if (const auto* entry = box.get(key, Value()).objectAs<StoredClipboardEntry>()) {
      inBox.insert(key.asInt(), entry->entry());
    }
  }
  plan.entriesInBox = inBox.size();

  QList<ClipboardEntry> listed;
  QSet<std::int64_t> listedIds;
  QSet<std::int64_t> listedHashes;
  const QList<std::int64_t> order = readStoredOrder(box);
  for (std::int64_t id : order) {
    // Ids in the order that have no entry in the box are left out of listed, so a rebuilt order
    // drops them.
    if (const auto it = inBox.constFind(id); it != inBox.constEnd()) {
      listed.append(*it);
      listedIds.insert(id);
      listedHashes.insert(it->hash);
    }
  }
  plan.listed = listed.size();

  QList<ClipboardEntry> unlisted;
  for (const ClipboardEntry& entry : std::as_const(inBox)) {
    if (!listedIds.contains(entry.id)) {
      unlisted.append(entry);
    }
  }
  // Sorting newest first also leaves restored newest first, which mergeByTime needs.
  std::sort(unlisted.begin(), unlisted.end(), isNewerEntry);
  QList<ClipboardEntry> restored;
  for (const ClipboardEntry& entry : unlisted) {
    // Newest first, so of several copies of one content the newest is the one kept.
    if (listedHashes.contains(entry.hash)) {
      plan.duplicates.append(entry.id);
    } else {
      listedHashes.insert(entry.hash);
      restored.append(entry);
    }
  }
  plan.restored = restored.size();
  // Without a repair, the order is returned as it was read, including ids with no entry.
  plan.order = order;
  if (plan.needed()) {
    plan.order = records::entryIdsOf(mergeByTime(listed, restored));
  }
  return plan;
}

MergedHistory mergeHistories(const QList<ClipboardEntry>& base, const QList<ClipboardEntry>& extra,
                             const QList<std::int64_t>& taken) {
  MergedHistory merged;
  QHash<std::int64_t, qsizetype> baseByHash;
  QSet<std::int64_t> used(taken.begin(), taken.end());
  // largest also covers extra's own ids, so a renumbered entry never lands on an id that another
  // extra entry keeps. E.g. base ids {1,2} and extra ids {2,3}: largest is 3, extra's 2 becomes 4,
  // and 3 stays.
  std::int64_t largest = 0;
  for (qsizetype i = 0; i < base.size(); ++i) {
    // When several base entries share a hash, the last index wins the lookup.
    baseByHash.insert(base[i].hash, i);
    used.insert(base[i].id);
  }
  for (std::int64_t id : std::as_const(used)) {
    largest = std::max(largest, id);
  }
  for (const ClipboardEntry& entry : extra) {
    largest = std::max(largest, entry.id);
  }

  QSet<qsizetype> replaced;
  QSet<std::int64_t> extraHashes;
  QList<ClipboardEntry> kept;
  for (const ClipboardEntry& entry : extra) {
    if (extraHashes.contains(entry.hash)) {
      continue;  // an older copy within extra itself
    }
    extraHashes.insert(entry.hash);
    if (const auto it = baseByHash.constFind(entry.hash); it != baseByHash.constEnd()) {
      // An equal or older copy loses to the base entry, which keeps its place.
      if (!isNewerEntry(entry, base[*it])) {
        continue;
      }
      replaced.insert(*it);
      merged.replacedIds.append(base[*it].id);
    }
    ClipboardEntry added = entry;
    if (used.contains(added.id)) {
      added.id = ++largest;
    }
    used.insert(added.id);
    kept.append(added);
  }
  QList<ClipboardEntry> remaining;
  for (qsizetype i = 0; i < base.size(); ++i) {
    if (!replaced.contains(i)) {
      remaining.append(base[i]);
    }
  }
  merged.added = kept;
  merged.entries = mergeByTime(remaining, kept);
  return merged;
}

}  // namespace vellicor::persistence
