/*
 * Turns key-value operations into frames for an append-only file plus an in-memory keystore. Every
 * write normalises keys with storableKey, builds frames and hands them to writeFrames. writeFrames
 * encodes them, opens a keystore transaction, appends, then commits or cancels, flushes queued
 * events and may compact. Reads go straight to the keystore. closeBox and deleteFromDisk close the
 * notifier, leave the engine and close the backend files at most once.
 */
#include "store/box.h"

#include <unordered_map>

#include "store/engine_log.h"
#include "store/file_backend.h"
#include "store/quillet_error.h"
#include "store/storage_engine.h"

namespace quillet {

// The file-size check comes before the subtraction, avoiding unsigned underflow and division by
// zero. For example, 61 dead frames with 200 dead bytes in a 1200-byte file leave 1000 live bytes;
// 0.2 > 0.15, so the box compacts. Sixty dead frames never compact.
bool shouldCompact(size_t deadFrames, uint64_t deadBytes, uint64_t fileBytes) {
  if (deadFrames <= 60)
    return false;
  if (fileBytes <= deadBytes)
    return true;
  const uint64_t liveBytes = fileBytes - deadBytes;
  return static_cast<double>(deadBytes) / static_cast<double>(liveBytes) > 0.15;
}

Box::Box(StorageEngine* engine, std::string name, std::unique_ptr<FileStorageBackend> backend,
         std::shared_ptr<BoxEventNotifier> notifier, std::unique_ptr<Keystore> keystore)
    : engine_(engine),
      name_(std::move(name)),
      backend_(std::move(backend)),
      notifier_(std::move(notifier)),
      keystore_(std::move(keystore)) {}

// Errors are swallowed so destruction never throws; files already closed by closeBox or
// deleteFromDisk are skipped.
Box::~Box() {
  if (!backendClosed_) {
    try {
      backend_->closeFiles();
    } catch (const QuilletError&) {
    }
  }
}

void Box::checkOpen() const {
  if (!open_)
    throw QuilletError("Box has already been closed.");
}

void Box::put(const Key& key, Value value) {
  std::vector<std::pair<Key, Value>> pairs;
  pairs.emplace_back(key, std::move(value));
  putAll(std::move(pairs));
}

// position maps each stored key to its frame index, so given keys that normalise to the same key
// also merge. For example, (a,1),(b,2),(a,3) becomes frames a=3, b=2.
void Box::putAll(std::vector<std::pair<Key, Value>> pairs) {
  checkOpen();
  std::vector<FramePtr> frames;
  frames.reserve(pairs.size());
  std::unordered_map<Key, size_t, KeyHash> position;
  for (auto& [key, value] : pairs) {
    Key stored = storableKey(key);
    const auto [it, added] = position.emplace(stored, frames.size());
    if (!added) {
      frames[it->second]->value = std::move(value);
      continue;
    }
    frames.push_back(std::make_shared<Frame>(Frame::put(std::move(stored), std::move(value))));
  }
  writeFrames(std::move(frames));
}

Value Box::get(const Key& key, Value defaultValue) const {
  checkOpen();
  const Frame* frame = keystore_->get(storableKey(key));
  return frame ? frame->value : defaultValue;
}

bool Box::containsKey(const Key& key) const {
  checkOpen();
  return keystore_->get(storableKey(key)) != nullptr;
}

// A key is dropped when it is absent from the keystore or repeated. When nothing is left,
// writeFrames returns without writing.
void Box::deleteAll(const std::vector<Key>& keys) {
  checkOpen();
  std::vector<FramePtr> frames;
  std::unordered_map<Key, bool, KeyHash> seen;
  for (const Key& given : keys) {
    Key key = storableKey(given);
    if (!keystore_->get(key) || !seen.emplace(key, true).second)
      continue;
    frames.push_back(std::make_shared<Frame>(Frame::deletion(std::move(key))));
  }
  writeFrames(std::move(frames));
}

// present tracks each key's state within the batch, so a deletion after a put in the same batch is
// kept even when the key is not yet stored. For example, put x, delete x, delete x on an absent x
// gives two frames.
void Box::write(const WriteBatch& batch) {
  checkOpen();
  std::vector<FramePtr> frames;
  frames.reserve(batch.size());
  // Whether each key touched so far is present after the operations before it.
  std::unordered_map<Key, bool, KeyHash> present;
  for (const auto& [given, value] : batch.operations()) {
    Key key = storableKey(given);
    if (value) {
      present[key] = true;
      frames.push_back(std::make_shared<Frame>(Frame::put(std::move(key), *value)));
      continue;
    }
    const auto it = present.find(key);
    if (!(it != present.end() ? it->second : keystore_->get(key) != nullptr))
      continue;
    present[key] = false;
    frames.push_back(std::make_shared<Frame>(Frame::deletion(std::move(key))));
  }
  writeFrames(std::move(frames));
}

size_t Box::length() const {
  checkOpen();
  return keystore_->length();
}

std::vector<Key> Box::keys() const {
  checkOpen();
  return keystore_->keys();
}

// There is no checkOpen, so this still answers after the box is closed.
size_t Box::deletedEntries() const {
  return keystore_->deletedEntries();
}

BoxEventNotifier::Subscription Box::watch(BoxListener listener) {
  return BoxEventNotifier::listen(notifier_, std::move(listener));
}

void Box::writeFrames(std::vector<FramePtr> frames) {
  checkOpen();
  if (frames.empty())
    return;
  // Encoding first: a value the format cannot hold fails before memory changes.
  const std::vector<uint8_t> bytes = backend_->encode(frames);
  if (!keystore_->beginTransaction(frames))
    return;
  try {
    backend_->appendFrames(bytes, frames);
  } catch (const QuilletError&) {
    keystore_->cancelTransaction();
    notifier_->flush();
    throw;
  }
  keystore_->commitTransaction();
  notifier_->flush();
  performCompactionIfNeeded();
}

void Box::performCompactionIfNeeded() {
  // The backend's write offset stands for the file size in the ratio.
  if (!shouldCompact(keystore_->deletedEntries(), keystore_->deadBytes(), backend_->writeOffset()))
    return;
  try {
    compact();
  } catch (const QuilletError& e) {
    engineLog("Automatic compaction of box \"" + name_ + "\" failed: " + e.toString());
  }
}

void Box::compact() {
  checkOpen();
  if (keystore_->deletedEntries() == 0)
    return;
  // The count is reset only after the rewrite returns, so a failed rewrite keeps it for the next
  // attempt.
  backend_->compactFile(keystore_->framesToKeep());
  keystore_->resetDeletedEntries();
}

void Box::closeBox() {
  if (!open_)
    return;
  // open_ is cleared first, so a second call returns at once. backendClosed_ is set before
  // closeFiles, so the destructor never closes again, even when closeFiles throws.
  open_ = false;
  notifier_->close();
  if (engine_)
    engine_->unregisterBox(name_);
  backendClosed_ = true;
  backend_->closeFiles();
}

// This also works on a box that is already closed; files are closed before they are deleted.
void Box::deleteFromDisk() {
  if (open_) {
    open_ = false;
    notifier_->close();
    if (engine_)
      engine_->unregisterBox(name_);
  }
  if (!backendClosed_) {
    backendClosed_ = true;
    backend_->closeFiles();
  }
  backend_->deleteBoxFile();
}

}  // namespace quillet
