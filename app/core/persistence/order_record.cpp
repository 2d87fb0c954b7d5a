/*
 * Stores the history display order as a full id list under the order key, plus an optional compact
 * delta against that list. addOrderWrite checks whether the new order is new ids on top of the
 * stored list with some of its ids removed. If it is and the encoding is small, only the delta is
 * written; otherwise the whole list is written and the delta dropped. readOrderRecord applies a
 * delta only when its base count and hash match the base in the box. Both sides filter ids the
 * same way through isStorableId.
 */
#include "core/persistence/order_record.h"

#include "core/persistence/history_box.h"

#include <QSet>

#include <xxhash.h>

namespace vellicor::persistence {
namespace {

using quillet::Key;
using quillet::Value;

constexpr std::uint8_t kDeltaVersion = 1;
constexpr std::int64_t kLargestKey = 4294967295;

std::uint64_t baseHash(const QList<std::int64_t>& base) {
  // Hashed as little-endian 64-bit integers, the same on every machine.
  XXH3_state_t* state = XXH3_createState();
  XXH3_64bits_reset(state);
  for (std::int64_t id : base) {
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) {
      bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(id) >> (8 * i));
    }
    XXH3_64bits_update(state, bytes, sizeof bytes);
  }
  const std::uint64_t hash = XXH3_64bits_digest(state);
  XXH3_freeState(state);
  return hash;
}

void putVarint(quillet::Bytes& out, std::uint64_t v) {
  // Seven bits per byte, lowest group first, with the high bit set on every byte but the last.
  // E.g. 300 becomes 0xAC 0x02.
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

void putIds(quillet::Bytes& out, const QList<std::int64_t>& ids) {
  putVarint(out, static_cast<std::uint64_t>(ids.size()));
  std::int64_t previous = 0;
  for (std::int64_t id : ids) {
    const std::int64_t step = id - previous;
    putVarint(out,
              (static_cast<std::uint64_t>(step) << 1) ^ static_cast<std::uint64_t>(step >> 63));
    previous = id;
  }
}

class DeltaReader {
 public:
  explicit DeltaReader(const quillet::Bytes& bytes) : bytes_(bytes) {}

  std::optional<std::uint64_t> varint() {
    std::uint64_t v = 0;
    // At most ten bytes are read. Running out of bytes, or a tenth byte that still has the
    // continuation bit, gives none.
    for (int shift = 0; shift < 64 && at_ < bytes_.size(); shift += 7) {
      const std::uint8_t b = bytes_[at_++];
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) {
        return v;
      }
    }
    return std::nullopt;
  }
  std::optional<std::uint64_t> fixed64() {
    // at_ never passes the size, so this subtraction cannot wrap.
    if (bytes_.size() - at_ < 8) {
      return std::nullopt;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
      v |= static_cast<std::uint64_t>(bytes_[at_++]) << (8 * i);
    }
    return v;
  }
  std::optional<QList<std::int64_t>> ids() {
    const auto count = varint();
    // Every id takes at least one byte: a count beyond the bytes left is damage.
    if (!count || *count > bytes_.size() - at_) {
      return std::nullopt;
    }
    QList<std::int64_t> out;
    out.reserve(static_cast<qsizetype>(*count));
    std::int64_t previous = 0;
    for (std::uint64_t i = 0; i < *count; ++i) {
      const auto z = varint();
      if (!z) {
        return std::nullopt;
      }
      // Undoes the zigzag: ~(z & 1) + 1 is 0 or all ones. E.g. z = 3 gives 1 ^ -1 = -2.
      const auto step = static_cast<std::int64_t>((*z >> 1) ^ (~(*z & 1) + 1));
      // Summed as unsigned so that damaged steps wrap instead of overflowing a signed value.
      previous = static_cast<std::int64_t>(static_cast<std::uint64_t>(previous) +
                                           static_cast<std::uint64_t>(step));
      out.append(previous);
    }
    return out;
  }
  bool atEnd() const { return at_ == bytes_.size(); }
  // Gives 0 past the end, which never matches kDeltaVersion.
  std::uint8_t byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }

 private:
  // Refers to the caller's bytes, so the reader must not outlive them.
  const quillet::Bytes& bytes_;
  std::size_t at_ = 0;
};

struct Delta {
  QList<std::int64_t> top;
  QList<std::int64_t> removed;
};

// Layout: version byte, the base hash as 8 little-endian bytes, the base count, then the top ids
// and the removed ids as putIds writes them.
quillet::Bytes encodeDelta(const QList<std::int64_t>& base, const Delta& delta) {
  quillet::Bytes out;
  out.push_back(kDeltaVersion);
  const std::uint64_t hash = baseHash(base);
  for (int i = 0; i < 8; ++i) {
    out.push_back(static_cast<std::uint8_t>(hash >> (8 * i)));
  }
  putVarint(out, static_cast<std::uint64_t>(base.size()));
  putIds(out, delta.top);
  putIds(out, delta.removed);
  return out;
}

// The delta stored for base, none when it is absent, damaged or made on another base.
std::optional<Delta> decodeDelta(const Value& value, const QList<std::int64_t>& base) {
  if (value.kind() != Value::Kind::bytes) {
    return std::nullopt;
  }
  DeltaReader in(value.asBytes());
  if (in.byte() != kDeltaVersion) {
    return std::nullopt;
  }
  const auto hash = in.fixed64();
  const auto count = in.varint();
  // Both the count and the hash must match. The hash is taken over the ids in order, so reordering
  // the base also changes it.
  if (!hash || !count || *count != static_cast<std::uint64_t>(base.size()) ||
      *hash != baseHash(base)) {
    return std::nullopt;
  }
  auto top = in.ids();
  // removed is read only when top succeeded, and any trailing bytes also reject the delta.
  auto removed = top ? in.ids() : std::nullopt;
  if (!removed || !in.atEnd()) {
    return std::nullopt;
  }
  return Delta{std::move(*top), std::move(*removed)};
}

bool isStorableId(std::int64_t id) {
  return id >= 1 && id <= kLargestKey;
}

void writeWhole(quillet::WriteBatch& batch, const BoxAccess& box,
                const QList<std::int64_t>& order) {
  batch.put(Key(boxkeys::order), Value::intList({order.begin(), order.end()}));
  // The removal is added only when the box holds a value under the delta key.
  if (box.get(Key(orderrecord::deltaKey), Value()).kind() != Value::Kind::null) {
    batch.remove(Key(orderrecord::deltaKey));
  }
}

}  // namespace

std::optional<QList<std::int64_t>> orderIdsOf(const Value& value) {
  QList<std::int64_t> ids;
  QSet<std::int64_t> seen;
  const auto add = [&](std::int64_t id) {
    // Unstorable ids and repeats are dropped, so each id stays at its first place.
    if (isStorableId(id) && !seen.contains(id)) {
      seen.insert(id);
      ids.append(id);
    }
  };
  if (value.kind() == Value::Kind::intList) {
    const auto& items = value.asIntList();
    ids.reserve(static_cast<qsizetype>(items.size()));
    seen.reserve(static_cast<qsizetype>(items.size()));
    for (std::int64_t id : items) {
      add(id);
    }
  } else if (value.kind() == Value::Kind::list) {
    for (const Value& item : value.asList()) {
      // Non-integer elements of a generic list are skipped.
      if (item.isInt()) {
        add(item.asInt());
      }
    }
  } else {
    return std::nullopt;
  }
  return ids;
}

QList<std::int64_t> readOrderRecord(const BoxAccess& box) {
  auto base = orderIdsOf(box.get(Key(boxkeys::order), Value()));
  if (!base) {
    return {};
  }
  const auto delta = decodeDelta(box.get(Key(orderrecord::deltaKey), Value()), *base);
  if (!delta) {
    return *base;
  }
  QList<std::int64_t> order;
  order.reserve(delta->top.size() + base->size());
  QSet<std::int64_t> seen;
  seen.reserve(delta->top.size() + base->size());
  for (std::int64_t id : delta->top) {
    // Top ids are filtered like the base's, so a delta never adds an id the base could not hold.
    if (isStorableId(id) && !seen.contains(id)) {
      seen.insert(id);
      order.append(id);
    }
  }
  // Marking removed ids as seen drops them from the base below. Removed ids that are not in the
  // base have no effect.
  for (std::int64_t id : delta->removed) {
    seen.insert(id);
  }
  // Base ids already placed on top are skipped, so they appear only at the top.
  for (std::int64_t id : *base) {
    if (!seen.contains(id)) {
      seen.insert(id);
      order.append(id);
    }
  }
  return order;
}

void addOrderWrite(quillet::WriteBatch& batch, const BoxAccess& box,
                   const QList<std::int64_t>& order) {
  const auto base = orderIdsOf(box.get(Key(boxkeys::order), Value()));
  // With no readable base there is nothing to diff against, and an empty order is always written
  // whole.
  if (!base || order.isEmpty()) {
    writeWhole(batch, box, order);
    return;
  }
  // order = top ++ the base's ids that order keeps, in the base's order; otherwise (a
  // rebuilt or reordered history) the whole list is written.
  QSet<std::int64_t> inOrder;
  inOrder.reserve(order.size());
  for (std::int64_t id : order) {
    // readOrderRecord would filter such ids out of the top, so a delta could not reproduce this
    // order.
    if (!isStorableId(id) || inOrder.contains(id)) {
      writeWhole(batch, box, order);
      return;
    }
    inOrder.insert(id);
  }
  Delta delta;
  qsizetype kept = 0;
  // kept counts the base ids that stay; every other base id becomes a removed one.
  for (std::int64_t id : *base) {
    if (inOrder.contains(id)) {
      ++kept;
    } else {
      delta.removed.append(id);
    }
  }
  // The order ids beyond the kept ones form the top. E.g. base [3,2,1] and order [5,3,1]: removed
  // is [2], kept is 2, top is [5].
  const qsizetype topCount = order.size() - kept;
  qsizetype at = topCount;
  for (std::int64_t id : *base) {
    // The tail of order must repeat the kept base ids in base order. The tail holds exactly kept
    // slots, so at stays in range.
    if (inOrder.contains(id) && order[at++] != id) {
      writeWhole(batch, box, order);
      return;
    }
  }
  delta.top = order.first(topCount);
  quillet::Bytes bytes = encodeDelta(*base, delta);
  // The base costs about 8 bytes an id: a delta past an eighth of that is not worth keeping.
  const std::size_t limit =
      std::min(orderrecord::kMaxDeltaBytes, static_cast<std::size_t>(base->size()));
  if (bytes.size() > limit) {
    writeWhole(batch, box, order);
    return;
  }
  // The base is left as it is; this put replaces any earlier delta.
  batch.put(Key(orderrecord::deltaKey), Value::bytes(std::move(bytes)));
}

}  // namespace vellicor::persistence
