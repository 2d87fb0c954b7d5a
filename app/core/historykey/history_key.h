#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>

namespace vellicor::historykey {

// The AES-256 key of the encrypted history box. Its bytes are never part of a text: the
// string form only says that a key is there.
class HistoryKey {
 public:
  static constexpr std::size_t kSize = 32;
  using Bytes = std::array<std::uint8_t, kSize>;

  explicit HistoryKey(const Bytes& bytes) : bytes_(bytes) {}
  const Bytes& bytes() const { return bytes_; }
  bool operator==(const HistoryKey&) const = default;

 private:
  Bytes bytes_;
};

enum class HistoryEncryptionKeyStatus { available, missing, invalid, storageUnavailable };

// "HistoryEncryptionKeyStatus." followed by the value's name.
QString toString(HistoryEncryptionKeyStatus status);

// The outcome of getting the history key: key is present exactly when status is available.
// newlyCreated tells that the key was made and stored by this call, because the stored
// value was missing or invalid; an encrypted box written before cannot be read with it.
struct HistoryKeyResult {
  HistoryEncryptionKeyStatus status = HistoryEncryptionKeyStatus::missing;
  std::optional<HistoryKey> key;
  bool newlyCreated = false;

  bool operator==(const HistoryKeyResult&) const = default;
};

// "HistoryKeyResult(status: ..., key: <32 bytes>|null)": the key's bytes are not shown.
QString toString(const HistoryKeyResult& result);

// For test output; prints the same texts as toString.
std::ostream& operator<<(std::ostream& out, HistoryEncryptionKeyStatus status);
std::ostream& operator<<(std::ostream& out, const HistoryKey& key);
std::ostream& operator<<(std::ostream& out, const HistoryKeyResult& result);

}  // namespace vellicor::historykey
