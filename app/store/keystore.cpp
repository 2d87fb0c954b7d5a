/*
 * Keeps a box's live frames in a skip-list index and counts the dead frames and dead bytes that
 * compaction would drop. A write goes through beginTransaction, which applies its frames at once
 * and remembers what they replaced. Then either commitTransaction or cancelTransaction runs,
 * always on the oldest pending write. Frames that cannot be decoded are held apart from the index
 * until a later frame of their key supersedes them, at load or at commit.
 */
#include "store/keystore.h"

#include <algorithm>
#include <cassert>

namespace quillet {

bool Keystore::KeyTransaction::adds(const Key& key) const {
  return addedSet.contains(key);
}

// A key is touched when this write either replaced its frame or added it as a put.
bool Keystore::KeyTransaction::touches(const Key& key) const {
  return replaced.contains(key) || adds(key);
}

Keystore::Keystore(std::shared_ptr<BoxEventNotifier> notifier, uint64_t seed)
    : notifier_(std::move(notifier)), index_(seed) {}

void Keystore::publish(const Key& key, const Value& value, bool deleted) {
  if (notifier_)
    notifier_->publish(BoxEvent{key, value, deleted});
}

// A deletion removes the key's frame, and a put replaces it; whatever comes out counts as one dead
// entry with its length in dead bytes.
FramePtr Keystore::insertFrame(FramePtr frame, bool notify) {
  FramePtr result;
  if (frame->deleted) {
    if (auto removed = index_.remove(frame->key))
      result = std::move(*removed);
  } else if (auto replaced = index_.insert(frame->key, frame)) {
    result = std::move(*replaced);
  }
  if (result) {
    ++deletedEntries_;
    deadBytes_ += result->length.value_or(0);
  }
  // A deletion frame is dead on disk from the start: compaction drops it.
  if (frame->deleted)
    deadBytes_ += frame->length.value_or(0);
  // Deleting an absent key posts nothing. A deletion's event carries the removed frame's value,
  // and result is non-null whenever that branch is taken.
  if (notify && (!frame->deleted || result)) {
    publish(frame->key, frame->deleted ? result->value : frame->value, frame->deleted);
  }
  return result;
}

// Example: putAll({"new", 2}, {"kept", 3}) with "kept" present gives added = [new, kept] and
// replaced = {kept: the old frame}, which cancelTransaction uses to restore "kept" and remove
// "new".
bool Keystore::beginTransaction(const std::vector<FramePtr>& frames) {
  KeyTransaction transaction;
  for (const auto& frame : frames) {
    // The frame before the write is the one to restore: a key written twice in one write
    // keeps the first replaced frame, and a key new to this write has none.
    const bool seen = transaction.touches(frame->key);
    // Only puts are recorded as added, each key once; a deletion shows up only through what it
    // replaced.
    if (!frame->deleted && transaction.addedSet.insert(frame->key).second) {
      transaction.added.push_back(frame->key);
    }
    FramePtr replaced = insertFrame(frame);
    // When a key is written twice, the second insert returns the first write's own frame, so seen
    // drops it and the frame from before the write is kept.
    if (replaced && !seen)
      transaction.replaced.emplace(frame->key, std::move(replaced));
  }
  // A write whose frames are all deletions of absent keys queues nothing.
  if (transaction.added.empty() && transaction.replaced.empty())
    return false;
  transactions_.push_back(std::move(transaction));
  return true;
}

void Keystore::loadFrame(Frame&& frame) {
  if (!loadedFrames_)
    loadedFrames_ = FrameArena::create();
  FramePtr loaded = loadedFrames_->make(std::move(frame));
  // A frame being loaded lies later in the file than any unreadable frame of its key seen so far,
  // so it supersedes that frame.
  if (!unreadable_.empty())
    supersedeUnreadable(loaded->key);
  // Loading posts no events.
  insertFrame(std::move(loaded), false);
}

void Keystore::keepUnreadable(std::optional<Key> key, FramePtr frame) {
  if (!key) {
    keylessUnreadable_.push_back(std::move(frame));
    return;
  }
  // A later unreadable frame of the same key supersedes an earlier one.
  if (const auto [it, added] = unreadable_.try_emplace(std::move(*key), frame); !added) {
    deadBytes_ += it->second->length.value_or(0);
    it->second = std::move(frame);
    ++deletedEntries_;
  }
}

void Keystore::supersedeUnreadable(const Key& key) {
  const auto it = unreadable_.find(key);
  if (it == unreadable_.end())
    return;
  deadBytes_ += it->second->length.value_or(0);
  unreadable_.erase(it);
  ++deletedEntries_;
}

void Keystore::commitTransaction() {
  // At least one transaction must be pending.
  assert(!transactions_.empty());
  if (!unreadable_.empty()) {
    // The write is on disk after every unreadable frame of its keys.
    const KeyTransaction& committed = transactions_.front();
    // Both put keys and replaced keys supersede their unreadable frames, since this write lies
    // after them in the file.
    for (const Key& key : committed.added)
      supersedeUnreadable(key);
    for (const auto& [key, old] : committed.replaced)
      supersedeUnreadable(key);
  }
  transactions_.pop_front();
}

void Keystore::cancelTransaction() {
  assert(!transactions_.empty());
  // Only the oldest pending write is cancelled.
  KeyTransaction cancelled = std::move(transactions_.front());
  transactions_.pop_front();
  const auto firstToucher = [&](const Key& key) -> KeyTransaction* {
    for (auto& t : transactions_) {
      if (t.touches(key))
        return &t;
    }
    return nullptr;
  };
  for (auto& [key, old] : cancelled.replaced) {
    // A later pending write has already changed this key, so its state is left alone; that write
    // inherits the old frame, so cancelling it later restores this one.
    if (KeyTransaction* later = firstToucher(key)) {
      later->replaced[key] = old;
      continue;
    }
    index_.insert(key, old);
    // The restore is published as a put of the old value.
    publish(key, old->value, false);
  }
  for (const Key& key : cancelled.added) {
    // wasNew means the key had no frame before the cancelled write.
    const bool wasNew = !cancelled.replaced.contains(key);
    if (KeyTransaction* later = firstToucher(key)) {
      // The later write replaced only the cancelled frame, so it forgets that frame; cancelling
      // the later write then removes the key instead of bringing back the cancelled frame.
      if (wasNew && later->replaced.contains(key))
        later->replaced.erase(key);
      continue;
    }
    if (wasNew) {
      // The removal is published with the value being taken out.
      if (auto removed = index_.remove(key))
        publish(key, (*removed)->value, true);
    }
  }
}

const Frame* Keystore::get(const Key& key) const {
  const FramePtr* frame = index_.get(key);
  // Null when the key has no live frame.
  return frame ? frame->get() : nullptr;
}

std::vector<Key> Keystore::keys() const {
  std::vector<Key> keys;
  keys.reserve(index_.length());
  index_.forEach([&](const Key& key, const FramePtr&) { keys.push_back(key); });
  return keys;
}

// Current frames in key order come first, then keyed unreadable frames in hash-map order, then
// keyless ones in the order they were kept.
std::vector<FramePtr> Keystore::framesToKeep() const {
  std::vector<FramePtr> frames = this->frames();
  frames.reserve(frames.size() + unreadableFrames());
  for (const auto& [key, frame] : unreadable_)
    frames.push_back(frame);
  frames.insert(frames.end(), keylessUnreadable_.begin(), keylessUnreadable_.end());
  return frames;
}

std::vector<FramePtr> Keystore::frames() const {
  std::vector<FramePtr> frames;
  frames.reserve(index_.length());
  index_.forEach([&](const Key&, const FramePtr& frame) { frames.push_back(frame); });
  return frames;
}

}  // namespace quillet
