#pragma once

#include "core/persistence/box_access.h"
#include "core/records/clipboard_entry.h"

#include <QList>

#include <cstdint>

namespace vellicor::persistence {

// What a box's stored order misses. The order is written after the entries of a change and
// before its deletions, so a torn or damaged box can hold entries that "__order__" does not
// name, or no usable order at all; those entries are put back rather than hidden.
struct OrderRepair {
  // The order to store: the listed entries in their stored order, with the unlisted ones
  // merged in newest first (by timestamp, then id).
  QList<std::int64_t> order;
  qsizetype entriesInBox = 0;    // readable entries under integer keys
  qsizetype listed = 0;          // of those, named by the stored order
  qsizetype restored = 0;        // put back into the order
  bool orderUnreadable = false;  // "__order__" missing or not a list
  // Unlisted entries with the content of a listed one: the old id of a re-copied entry whose
  // deletion did not reach the box. They are deleted, not restored.
  QList<std::int64_t> duplicates;

  bool needed() const { return restored > 0 || !duplicates.isEmpty(); }
};

// Compares the stored order with the entries the box holds. Reads only.
OrderRepair planOrderRepair(const BoxAccess& box);

// The entries of two histories (each newest first) as one, newest first: each list keeps its
// own order, and the two are merged by timestamp, then id. An entry of `extra` with the
// content (hash) of one in `base` replaces it when it is newer and is dropped otherwise. Ids of
// `extra` that are taken (in `base`, or by `taken`) get new ones above every id in use.
struct MergedHistory {
  QList<records::ClipboardEntry> entries;  // the whole history, newest first
  QList<records::ClipboardEntry> added;    // the entries of `extra` that were kept, as stored
  QList<std::int64_t> replacedIds;         // ids of `base` replaced by newer copies
};
MergedHistory mergeHistories(const QList<records::ClipboardEntry>& base,
                             const QList<records::ClipboardEntry>& extra,
                             const QList<std::int64_t>& taken = {});

// Newest first: by timestamp, then by id.
bool isNewerEntry(const records::ClipboardEntry& a, const records::ClipboardEntry& b);

}  // namespace vellicor::persistence
