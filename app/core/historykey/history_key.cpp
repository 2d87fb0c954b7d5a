/*
 * Gives the key status and the key result their text forms for logs and test output, showing only
 * whether a key is present and its size, never its bytes.
 */
#include "core/historykey/history_key.h"

namespace vellicor::historykey {

QString toString(HistoryEncryptionKeyStatus status) {
  switch (status) {
    case HistoryEncryptionKeyStatus::available:
      return "HistoryEncryptionKeyStatus.available";
    case HistoryEncryptionKeyStatus::missing:
      return "HistoryEncryptionKeyStatus.missing";
    case HistoryEncryptionKeyStatus::invalid:
      return "HistoryEncryptionKeyStatus.invalid";
    case HistoryEncryptionKeyStatus::storageUnavailable:
      return "HistoryEncryptionKeyStatus.storageUnavailable";
  }
  // Reached only for a value outside the four named ones, which is printed as missing.
  return "HistoryEncryptionKeyStatus.missing";
}

QString toString(const HistoryKeyResult& result) {
  // A present key prints as "<32 bytes>" from kSize, an absent one as "null".
  return "HistoryKeyResult(status: " + toString(result.status) +
         ", key: " + (result.key ? QString("<%1 bytes>").arg(HistoryKey::kSize) : "null") + ")";
}

std::ostream& operator<<(std::ostream& out, HistoryEncryptionKeyStatus status) {
  return out << toString(status).toStdString();
}

std::ostream& operator<<(std::ostream& out, const HistoryKey&) {
  return out << "<" << HistoryKey::kSize << " bytes>";
}

std::ostream& operator<<(std::ostream& out, const HistoryKeyResult& result) {
  return out << toString(result).toStdString();
}

}  // namespace vellicor::historykey
