#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace quillet {

// A skip list of at most 12 levels whose links carry position widths, so that besides
// lookup, insert and delete in expected O(log n) it finds the entry at a position. Compare is
// a three-way comparator (negative, 0, positive). One thread; iteration takes no copy.
template <class K, class V, class Compare>
class IndexableSkipList {
 public:
  static constexpr int kMaxLevels = 12;

  explicit IndexableSkipList(uint64_t seed = std::random_device{}()) : random_(seed) {}
  ~IndexableSkipList() {
    // Unlink level 0 iteratively so a long list does not recurse on destruction.
    while (head_.next0)
      head_.next0 = std::move(head_.next0->next0);
  }
  IndexableSkipList(const IndexableSkipList&) = delete;
  IndexableSkipList& operator=(const IndexableSkipList&) = delete;

  size_t length() const { return length_; }
  int height() const { return height_; }

  // The value stored under key, or nullptr.
  const V* get(const K& key) const {
    const Node* node = find(key);
    return node ? &node->value : nullptr;
  }
  V* get(const K& key) { return const_cast<V*>(std::as_const(*this).get(key)); }

  // Inserts or replaces; returns the replaced value. One descent records each level's
  // predecessor and its position; a key above the last one (keys arriving in order) follows
  // the levels to their ends without comparing.
  std::optional<V> insert(const K& key, V value) {
    std::array<Node*, kMaxLevels> preds;
    std::array<size_t, kMaxLevels> ranks;  // the position of preds[l] (head: 0)
    Node* current = &head_;
    size_t position = 0;
    if (tail_ && compare_(key, tail_->key) > 0)
      return append(key, std::move(value));
    for (int l = height_ - 1; l >= 0; --l) {
      for (Node* next = current->next(l); next && compare_(key, next->key) > 0;
           next = current->next(l)) {
        position += next->width[l];
        current = next;
      }
      preds[l] = current;
      ranks[l] = position;
    }
    if (Node* existing = current->next(0); existing && compare_(key, existing->key) == 0) {
      std::optional<V> old(std::move(existing->value));
      existing->value = std::move(value);
      return old;
    }
    int top = randomTop();
    if (top >= height_) {
      top = height_;
      preds[top] = &head_;
      ranks[top] = 0;
      ++height_;
    }
    auto owned = std::make_unique<Node>(key, std::move(value), top + 1);
    Node* node = owned.get();
    const size_t at = ranks[0] + 1;  // the new node's position
    for (int l = 0; l < height_; ++l) {
      Node* pred = preds[l];
      Node* next = pred->next(l);
      if (l > top) {
        if (next)
          ++next->width[l];
        else
          ++gaps_[l];
        continue;
      }
      const auto width = static_cast<uint32_t>(at - ranks[l]);
      node->width[l] = width;
      if (next) {
        next->width[l] -= width - 1;
      } else {
        lasts_[l] = node;
        gaps_[l] = length_ + 1 - at;
      }
      if (l == 0) {
        node->next0 = std::move(pred->next0);
        pred->next0 = std::move(owned);
      } else {
        node->links[l] = pred->links[l];
        pred->links[l] = node;
      }
    }
    if (!node->next0)
      tail_ = node;
    ++length_;
    return std::nullopt;
  }

  // Removes key; returns the removed value.
  std::optional<V> remove(const K& key) {
    const Node* target = find(key);
    if (!target)
      return std::nullopt;
    const int top = target->levels - 1;
    Node* current = &head_;
    std::unique_ptr<Node> owned;
    for (int l = height_ - 1; l >= 0; --l) {
      for (Node* next = current->next(l); next && compare_(key, next->key) > 0;
           next = current->next(l)) {
        current = next;
      }
      if (l > top) {
        if (Node* next = current->next(l))
          --next->width[l];
        else
          --gaps_[l];
        continue;
      }
      Node* removed = current->next(l);
      assert(removed == target);
      if (!removed->next(l)) {
        lasts_[l] = current;
        gaps_[l] += removed->width[l] - 1;
      }
      if (l == 0) {
        owned = std::move(current->next0);
        current->next0 = std::move(owned->next0);
        if (tail_ == owned.get())
          tail_ = current == &head_ ? nullptr : current;
      } else {
        current->links[l] = removed->links[l];
      }
      if (Node* next = current->next(l))
        next->width[l] += removed->width[l] - 1;
    }
    if (top == height_ - 1 && height_ > 1 && head_.next(top) == nullptr)
      --height_;
    --length_;
    return std::optional<V>(std::move(owned->value));
  }

  // The entry at position index (0-based, in key order), found by summing widths.
  const V* at(size_t index, const K** key = nullptr) const {
    if (index >= length_)
      return nullptr;
    const size_t wanted = index + 1;
    const Node* current = &head_;
    size_t position = 0;
    for (int l = height_ - 1; l >= 0; --l) {
      for (const Node* next = current->next(l); next && position + next->width[l] <= wanted;
           next = current->next(l)) {
        position += next->width[l];
        current = next;
      }
      if (position == wanted)
        break;
    }
    if (key)
      *key = &current->key;
    return &current->value;
  }

  // Visits entries in ascending key order; f(key, value) must not change the list.
  template <class F>
  void forEach(F&& f) const {
    for (const Node* n = head_.next0.get(); n; n = n->next0.get())
      f(n->key, n->value);
  }

  // Checks the structural invariants (tests).
  bool checkInvariants() const {
    std::vector<const Node*> order;
    for (const Node* n = head_.next0.get(); n; n = n->next0.get())
      order.push_back(n);
    if (order.size() != length_)
      return false;
    for (size_t i = 1; i < order.size(); ++i) {
      if (compare_(order[i - 1]->key, order[i]->key) >= 0)
        return false;
    }
    for (int l = height_; l < kMaxLevels; ++l) {
      if (head_.next(l))
        return false;
    }
    for (int l = 0; l < height_; ++l) {
      size_t lastPosition = 0;
      const Node* n = head_.next(l);
      for (size_t i = 0; i < order.size(); ++i) {
        if (order[i]->levels <= l)
          continue;
        if (order[i] != n)
          return false;
        if (order[i]->width[l] != i + 1 - lastPosition)
          return false;
        lastPosition = i + 1;
        n = n->next(l);
      }
      if (n)
        return false;
    }
    if (tail_ != (order.empty() ? nullptr : order.back()))
      return false;
    for (int l = 0; l < height_; ++l) {
      const Node* last = &head_;
      size_t position = 0;
      for (size_t i = 0; i < order.size(); ++i) {
        if (order[i]->levels > l) {
          last = order[i];
          position = i + 1;
        }
      }
      if (lasts_[l] != last || gaps_[l] != order.size() - position)
        return false;
    }
    return height_ >= 1 && height_ <= kMaxLevels;
  }

 private:
  struct Node {
    Node() : levels(kMaxLevels) {}
    Node(K k, V v, int levelCount) : key(std::move(k)), value(std::move(v)), levels(levelCount) {}
    Node* next(int l) const { return l == 0 ? next0.get() : links[l]; }

    K key{};
    V value{};
    int levels;
    std::unique_ptr<Node> next0;            // level 0 owns the nodes
    std::array<Node*, kMaxLevels> links{};  // links[0] unused
    std::array<uint32_t, kMaxLevels> width{};
  };

  static std::array<Node*, kMaxLevels> filled(Node* node) {
    std::array<Node*, kMaxLevels> all;
    all.fill(node);
    return all;
  }

  int randomTop() {
    int top = 0;
    while (top < kMaxLevels - 1 && (random_() & 1) == 0)
      ++top;
    return top;
  }

  // A key after every key: linked behind the last node of each level, no search.
  std::optional<V> append(const K& key, V value) {
    int top = randomTop();
    if (top >= height_) {
      top = height_;
      lasts_[top] = &head_;
      gaps_[top] = length_;
      ++height_;
    }
    auto owned = std::make_unique<Node>(key, std::move(value), top + 1);
    Node* node = owned.get();
    for (int l = 0; l < height_; ++l) {
      if (l > top) {
        ++gaps_[l];
        continue;
      }
      node->width[l] = static_cast<uint32_t>(gaps_[l] + 1);
      if (l == 0)
        lasts_[0]->next0 = std::move(owned);
      else
        lasts_[l]->links[l] = node;
      lasts_[l] = node;
      gaps_[l] = 0;
    }
    tail_ = node;
    ++length_;
    return std::nullopt;
  }

  const Node* find(const K& key) const {
    const Node* current = &head_;
    for (int l = height_ - 1; l >= 0; --l) {
      for (const Node* next = current->next(l); next && compare_(key, next->key) > 0;
           next = current->next(l)) {
        current = next;
      }
    }
    const Node* candidate = current->next(0);
    return candidate && compare_(key, candidate->key) == 0 ? candidate : nullptr;
  }

  Node head_;
  Node* tail_ = nullptr;  // the last node, none when empty
  // Per level: the last node on it (the head when none), and how many nodes follow it.
  std::array<Node*, kMaxLevels> lasts_ = filled(&head_);
  std::array<size_t, kMaxLevels> gaps_{};
  int height_ = 1;
  size_t length_ = 0;
  std::mt19937_64 random_;
  Compare compare_;
};

}  // namespace quillet
