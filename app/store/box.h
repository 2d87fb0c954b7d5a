#pragma once

#include <memory>
#include <string>
#include <vector>

#include "store/box_event.h"
#include "store/keystore.h"
#include "store/value.h"
#include "store/write_batch.h"

namespace quillet {

class FileStorageBackend;
class StorageEngine;

// One named key-value collection, mirrored whole in memory and kept in an append-only file.
//
// Synchronous: a write validates and encodes its frames, applies them to memory, appends them
// with one write call and returns; when the append fails, memory is rolled back, compensating
// events follow and the call throws (a QuilletError kind). Keys and values the file format
// cannot hold are rejected before anything changes. Every call that takes a key stores or looks
// it up in the same normalised form (storableKey: ill-formed UTF-8 becomes U+FFFD) and refuses
// the same keys (integers outside 0..4,294,967,295, strings over 255 UTF-8 bytes). After a
// successful write the box compacts itself when more than 60 frames are dead and their bytes
// exceed 0.15 of the live frames' bytes; an error of that compaction is logged and never fails
// the write.
//
// Change events are delivered to watchers after each operation. Main thread only; the engine
// owns open boxes, and a closed box throws "Box has already been closed." on every use.
class Box {
 public:
  Box(StorageEngine* engine, std::string name, std::unique_ptr<FileStorageBackend> backend,
      std::shared_ptr<BoxEventNotifier> notifier, std::unique_ptr<Keystore> keystore);
  ~Box();
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;

  const std::string& name() const { return name_; }
  bool isOpen() const { return open_; }

  void put(const Key& key, Value value);
  // One frame per pair, in order; a key given twice keeps its first place and its last value.
  void putAll(std::vector<std::pair<Key, Value>> pairs);
  // The stored value (which may be null), or defaultValue when the key is absent.
  Value get(const Key& key, Value defaultValue = Value()) const;
  bool containsKey(const Key& key) const;
  // Deletes the keys that are present; absent keys write nothing.
  void deleteAll(const std::vector<Key>& keys);
  // The batch's puts and deletions as one write: one frame per operation in the batch's order
  // (a key may appear more than once; the last operation wins), one append, one transaction.
  void write(const WriteBatch& batch);
  size_t length() const;
  std::vector<Key> keys() const;

  BoxEventNotifier::Subscription watch(BoxListener listener);

  // Rewrites the file without dead frames; nothing to do when none are counted.
  void compact();
  // Closes the files and releases the lock; the box leaves the engine. A second call does
  // nothing.
  void closeBox();
  void close() { closeBox(); }
  // Closes the box (when open) and deletes its box and lock files.
  void deleteFromDisk();

  size_t deletedEntries() const;
  const Keystore& keystore() const { return *keystore_; }
  const FileStorageBackend& backend() const { return *backend_; }

 private:
  friend class StorageEngine;
  void checkOpen() const;
  void writeFrames(std::vector<FramePtr> frames);
  void performCompactionIfNeeded();
  void detach() { engine_ = nullptr; }

  StorageEngine* engine_;
  std::string name_;
  std::unique_ptr<FileStorageBackend> backend_;
  std::shared_ptr<BoxEventNotifier> notifier_;
  std::unique_ptr<Keystore> keystore_;
  bool open_ = true;
  bool backendClosed_ = false;
};

// The compaction test: more than 60 dead frames, and dead bytes above 0.15 of the live bytes (the
// file's bytes less the dead ones; with none live the ratio counts as exceeded). Bytes, not
// frames: rewriting the file costs its live bytes, and what it wins is the dead bytes, so a few
// large dead frames (a long list rewritten) compact as soon as many small ones would, and many
// tiny dead frames beside large live ones do not rewrite the file again and again.
bool shouldCompact(size_t deadFrames, uint64_t deadBytes, uint64_t fileBytes);

}  // namespace quillet
