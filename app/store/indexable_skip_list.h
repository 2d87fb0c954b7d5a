#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "store/slot_pool.h"

namespace quillet {

// A skip list of at most 12 levels whose links carry position widths, so that besides
// lookup, insert and delete in expected O(log n) it finds the entry at a position. Compare is
// a three-way comparator (negative, 0, positive). One thread; iteration takes no copy.
//
// A node holds as many links as it has levels, right behind it in one slot of the list's own
// pool (slot_pool.h): no allocation per node once the pool has room, and a removed node's slot
// goes to the next node of its level count. The list owns its nodes and frees them with itself.
template <class K, class V, class Compare>
class IndexableSkipList {
 public:
  static constexpr int kMaxLevels = 12;

  explicit IndexableSkipList(uint64_t seed = std::random_device{}())
      : pool_(slotSizes()), head_(makeNode(K{}, V{}, kMaxLevels)), random_(seed) {
    lasts_.fill(head_);
  }
  ~IndexableSkipList() {
    // Level 0 in order, without recursion.
    for (Node* n = head_; n;) {
      Node* next = n->next(0);
      destroyNode(n);
      n = next;
    }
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
    Node* current = head_;
    size_t position = 0;
    if (tail_ && compare_(key, tail_->key) > 0)
      return append(key, std::move(value));
    for (int l = height_ - 1; l >= 0; --l) {
      for (Node* next = current->next(l); next && compare_(key, next->key) > 0;
           next = current->next(l)) {
        position += next->link(l).width;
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
      preds[top] = head_;
      ranks[top] = 0;
      ++height_;
    }
    Node* node = makeNode(key, std::move(value), top + 1);
    const size_t at = ranks[0] + 1;  // the new node's position
    for (int l = 0; l < height_; ++l) {
      Node* pred = preds[l];
      Node* next = pred->next(l);
      if (l > top) {
        if (next)
          ++next->link(l).width;
        else
          ++gaps_[l];
        continue;
      }
      const auto width = static_cast<uint32_t>(at - ranks[l]);
      node->link(l).width = width;
      if (next) {
        next->link(l).width -= width - 1;
      } else {
        lasts_[l] = node;
        gaps_[l] = length_ + 1 - at;
      }
      node->link(l).next = next;
      pred->link(l).next = node;
    }
    if (!node->next(0))
      tail_ = node;
    ++length_;
    return std::nullopt;
  }

  // Removes key; returns the removed value.
  std::optional<V> remove(const K& key) {
    Node* target = const_cast<Node*>(find(key));
    if (!target)
      return std::nullopt;
    const int top = target->levels - 1;
    Node* current = head_;
    for (int l = height_ - 1; l >= 0; --l) {
      for (Node* next = current->next(l); next && compare_(key, next->key) > 0;
           next = current->next(l)) {
        current = next;
      }
      if (l > top) {
        if (Node* next = current->next(l))
          --next->link(l).width;
        else
          --gaps_[l];
        continue;
      }
      assert(current->next(l) == target);
      if (!target->next(l)) {
        lasts_[l] = current;
        gaps_[l] += target->link(l).width - 1;
      }
      current->link(l).next = target->next(l);
      if (l == 0 && tail_ == target)
        tail_ = current == head_ ? nullptr : current;
      if (Node* next = current->next(l))
        next->link(l).width += target->link(l).width - 1;
    }
    if (top == height_ - 1 && height_ > 1 && head_->next(top) == nullptr)
      --height_;
    --length_;
    std::optional<V> removed(std::move(target->value));
    destroyNode(target);
    return removed;
  }

  // The entry at position index (0-based, in key order), found by summing widths.
  const V* at(size_t index, const K** key = nullptr) const {
    if (index >= length_)
      return nullptr;
    const size_t wanted = index + 1;
    const Node* current = head_;
    size_t position = 0;
    for (int l = height_ - 1; l >= 0; --l) {
      for (const Node* next = current->next(l); next && position + next->link(l).width <= wanted;
           next = current->next(l)) {
        position += next->link(l).width;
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
    for (const Node* n = head_->next(0); n; n = n->next(0))
      f(n->key, n->value);
  }

  // Checks the structural invariants (tests).
  bool checkInvariants() const {
    std::vector<const Node*> order;
    for (const Node* n = head_->next(0); n; n = n->next(0))
      order.push_back(n);
    if (order.size() != length_)
      return false;
    for (size_t i = 1; i < order.size(); ++i) {
      if (compare_(order[i - 1]->key, order[i]->key) >= 0)
        return false;
    }
    for (int l = height_; l < kMaxLevels; ++l) {
      if (head_->next(l))
        return false;
    }
    for (int l = 0; l < height_; ++l) {
      size_t lastPosition = 0;
      const Node* n = head_->next(l);
      for (size_t i = 0; i < order.size(); ++i) {
        if (order[i]->levels <= l)
          continue;
        if (order[i] != n)
          return false;
        if (order[i]->link(l).width != i + 1 - lastPosition)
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
      const Node* last = head_;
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
  struct Node;
  // A node's link at one level: the next node that has that level (none at its end), and the
  // distance in positions from this node's predecessor at that level to this node.
  struct Link {
    Node* next = nullptr;
    uint32_t width = 0;
  };
  // Followed in its slot by `levels` links.
  struct Node {
    Node(K k, V v, int levelCount) : key(std::move(k)), value(std::move(v)), levels(levelCount) {}
    Link& link(int l) { return std::launder(reinterpret_cast<Link*>(this + 1))[l]; }
    const Link& link(int l) const {
      return std::launder(reinterpret_cast<const Link*>(this + 1))[l];
    }
    Node* next(int l) const { return link(l).next; }

    K key;
    V value;
    int levels;
  };
  static_assert(sizeof(Node) % alignof(Link) == 0);

  static std::array<size_t, kMaxLevels> slotSizes() {
    std::array<size_t, kMaxLevels> sizes;
    for (int levels = 1; levels <= kMaxLevels; ++levels)
      sizes[levels - 1] = sizeof(Node) + levels * sizeof(Link);
    return sizes;
  }

  Node* makeNode(K key, V value, int levels) {
    void* slot = pool_.take(levels - 1);
    Node* node;
    try {
      node = ::new (slot) Node(std::move(key), std::move(value), levels);
    } catch (...) {
      pool_.give(slot, levels - 1);
      throw;
    }
    ::new (static_cast<void*>(&node->link(0))) Link[levels]();
    return node;
  }

  void destroyNode(Node* node) noexcept {
    const int levels = node->levels;
    node->~Node();
    pool_.give(node, levels - 1);
  }

  // Level l above the bottom one with probability 2^-l (capped): the count of trailing zero
  // bits of one random word, each bit a fair coin.
  int randomTop() {
    const int zeros = std::countr_zero(random_());  // 64 for a zero word
    return zeros < kMaxLevels - 1 ? zeros : kMaxLevels - 1;
  }

  // A key after every key: linked behind the last node of each level, no search.
  std::optional<V> append(const K& key, V value) {
    int top = randomTop();
    if (top >= height_) {
      top = height_;
      lasts_[top] = head_;
      gaps_[top] = length_;
      ++height_;
    }
    Node* node = makeNode(key, std::move(value), top + 1);
    for (int l = 0; l < height_; ++l) {
      if (l > top) {
        ++gaps_[l];
        continue;
      }
      node->link(l).width = static_cast<uint32_t>(gaps_[l] + 1);
      lasts_[l]->link(l).next = node;
      lasts_[l] = node;
      gaps_[l] = 0;
    }
    tail_ = node;
    ++length_;
    return std::nullopt;
  }

  const Node* find(const K& key) const {
    const Node* current = head_;
    for (int l = height_ - 1; l >= 0; --l) {
      for (const Node* next = current->next(l); next && compare_(key, next->key) > 0;
           next = current->next(l)) {
        current = next;
      }
    }
    const Node* candidate = current->next(0);
    return candidate && compare_(key, candidate->key) == 0 ? candidate : nullptr;
  }

  SlotPool<kMaxLevels> pool_;  // before head_: the head's slot comes from it
  Node* head_;                 // kMaxLevels links, no entry
  Node* tail_ = nullptr;       // the last node, none when empty
  // Per level: the last node on it (the head when none), and how many nodes follow it.
  std::array<Node*, kMaxLevels> lasts_{};
  std::array<size_t, kMaxLevels> gaps_{};
  int height_ = 1;
  size_t length_ = 0;
  std::mt19937_64 random_;
  Compare compare_;
};

}  // namespace quillet
