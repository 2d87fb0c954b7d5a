/*
 * Keeps the secure store in memory for tests. Read and write each count the call, make a started
 * promise and pass a reply closure to answer, which runs it at once or keeps it until releaseHeld.
 * The error to inject is copied when the call is made, so later failReads or failWrites changes
 * leave held calls as they were.
 */
#include "core/securestore/testing/fake_secure_store.h"

namespace vellicor::securestore {

void FakeSecureStore::answer(std::function<void()> reply) {
  if (hold_) {
    held_.push_back(std::move(reply));
  } else {
    reply();
  }
}

void FakeSecureStore::releaseHeld() {
  std::vector<std::function<void()>> replies;
  // Swapping first empties held_ before any reply runs, so replies queued during the release wait
  // for the next release instead of joining this loop.
  replies.swap(held_);
  for (auto& reply : replies) {
    reply();
  }
}

std::optional<QString> FakeSecureStore::entry(const QString& name) const {
  const auto it = entries_.find(name);
  if (it == entries_.end()) {
    return std::nullopt;
  }
  return it->second;
}

QFuture<std::optional<QString>> FakeSecureStore::read(const QString& name) {
  ++reads_;
  auto promise = std::make_shared<QPromise<std::optional<QString>>>();
  promise->start();
  QFuture<std::optional<QString>> future = promise->future();
  answer([this, promise, name, error = readError_] {
    if (error) {
      promise->setException(std::make_exception_ptr(SecureStoreError(*error)));
    } else {
      // The entry is looked up when the reply runs, so a held read sees any write released before
      // it.
      promise->addResult(entry(name));
    }
    promise->finish();
  });
  return future;
}

QFuture<void> FakeSecureStore::write(const QString& name, const QString& value) {
  ++writes_;
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> future = promise->future();
  answer([this, promise, name, value, error = writeError_] {
    if (error) {
      promise->setException(std::make_exception_ptr(SecureStoreError(*error)));
    } else {
      entries_[name] = value;
    }
    promise->finish();
  });
  return future;
}

}  // namespace vellicor::securestore
