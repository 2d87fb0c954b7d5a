#pragma once

#include "core/persistence/box_access.h"

#include <QList>

#include <cstdint>
#include <optional>

namespace vellicor::persistence {

// How the display order is kept in the history box.
//
// "__order__" holds the whole order as a list of integers: what every build reads. Rewriting
// it with every copy costs 8 bytes an entry (80 KB at 10,000 entries), so most changes write
// only "__order_delta__": the ids put on top of that list and the ids taken out of it, as
// bytes (version 1, then the base's XXH3-64 and id count, then the top ids and the removed
// ids, each a count and zigzag varint steps from the previous id). The order is
//   top ++ (base without the removed ids and without the top ids).
// A delta is used only when it names the base it was made on: a base rewritten by a build
// that does not know the delta (or one written after it) makes it count as absent. Such a
// build reads the base alone and puts the entries added since back newest first, which is
// where copies put them. Once the delta grows past kMaxDeltaBytes (or past an eighth of what
// the base costs), the base is written anew and the delta removed in the same write.
namespace orderrecord {
inline constexpr char deltaKey[] = "__order_delta__";
inline constexpr std::size_t kMaxDeltaBytes = 1024;
}  // namespace orderrecord

// The ids of a stored order list value ("__order__"): its integer elements that are ids the
// store can key (1 to 4,294,967,295), each id at its first place only. None when the value is
// not a list.
std::optional<QList<std::int64_t>> orderIdsOf(const quillet::Value& value);

// The order the box holds: the base with its delta applied when the delta names that base;
// empty when "__order__" is missing or not a list.
QList<std::int64_t> readOrderRecord(const BoxAccess& box);

// Adds the writes that make the box's order `order` to batch: the delta against the stored
// base when that is small, else the whole list (and the removal of the delta).
void addOrderWrite(quillet::WriteBatch& batch, const BoxAccess& box,
                   const QList<std::int64_t>& order);

}  // namespace vellicor::persistence
