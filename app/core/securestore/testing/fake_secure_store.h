#pragma once

#include "core/securestore/secure_store.h"

#include <QPromise>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vellicor::securestore {

// A secure store in memory for tests. Reads and writes can be made to fail, and can be held
// back until released, so a test can see what happens while a call is outstanding.
class FakeSecureStore final : public SecureStore {
 public:
  QFuture<std::optional<QString>> read(const QString& name) override;
  QFuture<void> write(const QString& name, const QString& value) override;

  // While set, reads (writes) fail with SecureStoreError carrying this text.
  void failReads(std::optional<QString> error) { readError_ = std::move(error); }
  void failWrites(std::optional<QString> error) { writeError_ = std::move(error); }

  // While held, calls are recorded and answered only by releaseHeld(), in call order.
  void holdReplies(bool hold) { hold_ = hold; }
  void releaseHeld();
  // Drops the held calls unanswered: their futures end cancelled, as when the service goes.
  void dropHeld() { held_.clear(); }
  int heldCount() const { return static_cast<int>(held_.size()); }

  void set(const QString& name, const QString& value) { entries_[name] = value; }
  std::optional<QString> entry(const QString& name) const;
  int readCount() const { return reads_; }
  int writeCount() const { return writes_; }

 private:
  void answer(std::function<void()> reply);

  std::map<QString, QString> entries_;
  std::optional<QString> readError_;
  std::optional<QString> writeError_;
  bool hold_ = false;
  std::vector<std::function<void()>> held_;
  int reads_ = 0;
  int writes_ = 0;
};

}  // namespace vellicor::securestore
