#pragma once

#include "core/historykey/history_key.h"
#include "core/securestore/secure_store.h"

#include <QFuture>

namespace vellicor::historykey {

// Keeps the history key in the secure store under "history_encryption_key_v1" as standard
// base64 (44 characters with "=" padding), creates it on first use and validates it when it
// is read back. Warnings go to the logger HistoryEncryptionKeyStore; the key itself never
// appears in a log line or an error text. UI thread only; one caller at a time. The secure
// store must outlive this object and every future it returned.
class HistoryEncryptionKeyStore {
 public:
  static constexpr const char* kEntryName = "history_encryption_key_v1";

  explicit HistoryEncryptionKeyStore(securestore::SecureStore& store) : store_(store) {}

  // The stored key when it is valid; otherwise a new key, stored before it is returned. A
  // store that cannot be read is not written to. Never fails: every failure is a status.
  QFuture<HistoryKeyResult> getOrCreateHistoryKey();

  // Reads and validates only. Never fails.
  QFuture<HistoryKeyResult> loadHistoryKey();

  // 32 bytes from the system's cryptographically secure random source.
  static HistoryKey generateHistoryKey();

 private:
  securestore::SecureStore& store_;
};

}  // namespace vellicor::historykey
