#pragma once

#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "store/box_event.h"
#include "store/frame.h"
#include "store/frame_arena.h"
#include "store/indexable_skip_list.h"
#include "store/key_order.h"

namespace quillet {

// The live entries of one box and the transactions of writes whose file write has not
// finished. Frames are shared with the index, pending transactions and compaction.
//
// Transactions leave the queue oldest first. cancelTransaction undoes the oldest one while
// keeping the effect of every later pending write: a key that a later transaction touched
// hands its restore duty on to that transaction instead of being restored now.
class Keystore {
 public:
  explicit Keystore(std::shared_ptr<BoxEventNotifier> notifier, uint64_t seed = 0x5eed);
  Keystore(const Keystore&) = delete;
  Keystore& operator=(const Keystore&) = delete;

  // Applies a put or a deletion frame; returns the frame replaced or removed. Each replaced or
  // removed frame counts as one dead frame.
  FramePtr insertFrame(FramePtr frame, bool notify = true);
  // A frame read at opening, moved into the keystore's arena of opening frames (frame_arena.h):
  // applied without events; it supersedes an unreadable frame of its key that came before it in
  // the file.
  void loadFrame(Frame&& frame);
  // A frame on disk that cannot be decoded (key none when the key itself cannot be). It stays
  // out of the index and is kept by compaction until a later frame of its key supersedes it.
  void keepUnreadable(std::optional<Key> key, FramePtr frame);
  size_t unreadableFrames() const { return unreadable_.size() + keylessUnreadable_.size(); }
  // Regions of the file that are no frame of the box any more (damaged ones): counted as dead
  // so that the next compaction removes them.
  void addDeadFrames(size_t n, uint64_t bytes) {
    deletedEntries_ += n;
    deadBytes_ += bytes;
  }
  // Applies the frames of one write; false (and nothing queued) when nothing changed.
  bool beginTransaction(const std::vector<FramePtr>& frames);
  void commitTransaction();
  void cancelTransaction();
  size_t pendingTransactions() const { return transactions_.size(); }

  const Frame* get(const Key& key) const;
  size_t length() const { return index_.length(); }
  size_t deletedEntries() const { return deletedEntries_; }
  // The bytes of the file that compaction would drop: replaced and removed frames, deletion
  // frames, damaged regions.
  uint64_t deadBytes() const { return deadBytes_; }
  void resetDeletedEntries() {
    deletedEntries_ = 0;
    deadBytes_ = 0;
  }
  std::vector<Key> keys() const;
  // The current frames, in key order (one copy of the pointers).
  std::vector<FramePtr> frames() const;
  // What compaction keeps: the current frames and the unreadable ones not superseded.
  std::vector<FramePtr> framesToKeep() const;

 private:
  struct KeyTransaction {
    std::vector<Key> added;
    std::unordered_set<Key, KeyHash> addedSet;  // the keys of `added`, for lookups
    std::unordered_map<Key, FramePtr, KeyHash> replaced;
    bool touches(const Key& key) const;
    bool adds(const Key& key) const;
  };

  void publish(const Key& key, const Value& value, bool deleted);
  void supersedeUnreadable(const Key& key);

  std::shared_ptr<BoxEventNotifier> notifier_;
  std::shared_ptr<FrameArena> loadedFrames_;  // made at the first loadFrame(Frame&&)
  IndexableSkipList<Key, FramePtr, KeyCompare> index_;
  std::deque<KeyTransaction> transactions_;
  std::unordered_map<Key, FramePtr, KeyHash> unreadable_;
  std::vector<FramePtr> keylessUnreadable_;
  size_t deletedEntries_ = 0;
  uint64_t deadBytes_ = 0;
};

}  // namespace quillet
