#include "core/persistence/history_box.h"

#include "core/logging/logger.h"
#include "core/persistence/stored_records.h"

#include <QSet>

#include <cmath>

namespace vellicor::persistence {
namespace {

using quillet::Key;
using quillet::Value;

constexpr std::int64_t kLargestKey = 4294967295;

bool isStorableId(std::int64_t id) {
  return id >= 1 && id <= kLargestKey;
}

}  // namespace

std::int64_t HistoryBox::nextId() {
  const Value v = box_->get(Key(boxkeys::nextId), Value(std::int64_t{0}));
  const std::int64_t next = v.isInt() ? v.asInt() + 1 : 1;
  box_->put(Key(boxkeys::nextId), Value(next));
  return next;
}

void HistoryBox::setNextId(std::int64_t id) {
  box_->put(Key(boxkeys::nextId), Value(id));
}

QList<std::int64_t> readStoredOrder(const BoxAccess& box) {
  const Value v = box.get(Key(boxkeys::order), Value());
  QList<std::int64_t> ids;
  if (v.kind() == Value::Kind::intList) {
    for (std::int64_t id : v.asIntList()) {
      if (isStorableId(id)) {
        ids.append(id);
      }
    }
  } else if (v.kind() == Value::Kind::list) {
    for (const Value& item : v.asList()) {
      if (item.isInt() && isStorableId(item.asInt())) {
        ids.append(item.asInt());
      }
    }
  }
  return ids;
}

QList<records::ClipboardEntry> loadHistoryEntries(const BoxAccess& box) {
  QList<records::ClipboardEntry> entries;
  for (std::int64_t id : readStoredOrder(box)) {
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
  if (!entries.isEmpty()) {
    std::vector<std::pair<Key, Value>> pairs;
    pairs.reserve(static_cast<std::size_t>(entries.size()));
    for (const records::ClipboardEntry& entry : entries) {
      pairs.emplace_back(Key(entry.id), Value::make<StoredClipboardEntry>(entry));
    }
    box.putAll(pairs);
  }
  box.put(Key(boxkeys::schemaVersion), Value(boxkeys::kSchemaVersion));
  if (order) {
    box.put(Key(boxkeys::order), Value::intList({order->begin(), order->end()}));
  }
  if (!deletedIds.isEmpty()) {
    std::vector<Key> keys;
    keys.reserve(static_cast<std::size_t>(deletedIds.size()));
    for (std::int64_t id : deletedIds) {
      keys.emplace_back(id);
    }
    box.deleteAll(keys);
  }
  if (clear) {
    box.put(Key(boxkeys::nextId), Value(std::int64_t{0}));
  }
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
  writeHistoryBox(box, deletedIds, ids, list.isEmpty(), list);
}

}  // namespace vellicor::persistence
