#pragma once

#include "core/persistence/box_access.h"
#include "core/records/clipboard_entry.h"

#include <QList>

#include <cstdint>
#include <memory>
#include <optional>

namespace vellicor::persistence {

// The history box's keys besides the entries, which are stored under their integer ids.
namespace boxkeys {
inline constexpr char order[] = "__order__";                   // ids in display order, newest first
inline constexpr char nextId[] = "__next_id__";                // the last id handed out
inline constexpr char schemaVersion[] = "__schema_version__";  // 4, written with every change
inline constexpr std::int64_t kSchemaVersion = 4;
}  // namespace boxkeys

// The open history box.
class HistoryBox {
 public:
  explicit HistoryBox(std::shared_ptr<BoxAccess> box) : box_(std::move(box)) {}

  BoxAccess& box() const { return *box_; }

  // The id for a new entry, stored as the counter before the entry that uses it exists:
  // max(counter, largest id in use) + 1, where the ids in use are those of the stored order
  // and the box's integer keys, and a counter that is absent, not an integer or out of range
  // counts as 0 (a WARNING names a counter that was behind). When that would pass
  // 4,294,967,295, the first free id after the counter is taken, wrapping to 1 (one WARNING):
  // entries keep their ids, since the history in memory holds them. The box applies the put
  // to memory at once, so calls that follow each other get distinct ids.
  std::int64_t nextId();
  // The id nextId would hand out, at least `floor` (ids kept in memory while the box cannot be
  // written), without storing it.
  std::int64_t peekNextId(std::int64_t floor = 0);
  void setNextId(std::int64_t id);

 private:
  std::shared_ptr<BoxAccess> box_;
  bool warnedBehind_ = false;
  bool warnedWrap_ = false;
};

// The stored order (order_record.h: "__order__" with the delta written since): empty when
// "__order__" is missing or not a list. Elements that are not integer ids the store can key
// (1 to 4,294,967,295) are skipped, and an id listed twice keeps only its first place.
QList<std::int64_t> readStoredOrder(const BoxAccess& box);

// The entries of the stored order, in that order. Ids without an entry, or holding another
// kind of value, are skipped; an entry that could not be decoded is skipped with a WARNING on
// logger PersistenceService.
QList<records::ClipboardEntry> loadHistoryEntries(const BoxAccess& box);

// Writes one history change as one write of the box (one append of its frames), the frames in
// an order of which every prefix leaves the history readable: a moved entry is written under
// its new id before its old id is deleted.
//   1. the entries, when there are any;
//   2. "__schema_version__" 4, always;
//   3. the order, when given (order_record.h: the delta, or the whole "__order__");
//   4. the deletions of deletedIds that are present;
//   5. "__next_id__" 0, when clear.
// A torn append keeps a prefix of these frames (the store cuts the torn one off at the next
// open): every entry of the old or of the new order stays readable.
void writeHistoryBox(BoxAccess& box, const QList<std::int64_t>& deletedIds,
                     const std::optional<QList<std::int64_t>>& order, bool clear,
                     const QList<records::ClipboardEntry>& entries);

// Makes the box hold exactly list: the ids of the stored order that list lacks are deleted,
// the order becomes the ids of list, every entry of list is written; clear when list is empty.
void writeAllEntries(BoxAccess& box, const QList<records::ClipboardEntry>& list);

}  // namespace vellicor::persistence
