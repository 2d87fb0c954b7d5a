#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "store/value.h"

namespace quillet {

// Puts and deletions that one Box::write appends as one write call, in the order they were
// added. A torn append keeps a prefix of them (the next open cuts the torn frame off), so the
// caller orders them so that every prefix leaves the box readable.
class WriteBatch {
 public:
  WriteBatch& put(Key key, Value value) {
    ops_.emplace_back(std::move(key), std::move(value));
    return *this;
  }
  // A key that is absent (and not put earlier in this batch) writes nothing.
  WriteBatch& remove(Key key) {
    ops_.emplace_back(std::move(key), std::nullopt);
    return *this;
  }
  bool empty() const { return ops_.empty(); }
  size_t size() const { return ops_.size(); }

  // Each operation: the key and the value to put, or none for a deletion.
  const std::vector<std::pair<Key, std::optional<Value>>>& operations() const { return ops_; }

 private:
  std::vector<std::pair<Key, std::optional<Value>>> ops_;
};

}  // namespace quillet
