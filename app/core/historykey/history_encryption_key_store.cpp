/*
 * Keeps the history key in the secure store as base64 text and turns every read, validation or
 * write outcome into a HistoryKeyResult instead of a failed future. loadHistoryKey reads the entry
 * and validates it. getOrCreateHistoryKey chains onto that load and, only for a missing or invalid
 * value, generates a key, writes it and reports it as newly created. A call on store_ that throws
 * at once becomes a ready storageUnavailable result. A future that fails later is mapped the same
 * way by onFailed, with one warning prefixed by kUnavailable or kNotStored.
 */
#include "core/historykey/history_encryption_key_store.h"

#include "core/history/future_utils.h"

#include "core/logging/logger.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <exception>

namespace vellicor::historykey {
namespace {

using logging::Logger;

constexpr const char* kUnavailable = "Secure storage unavailable: ";
constexpr const char* kNotStored = "Failed to persist key in secure storage: ";

Logger& log() {
  return Logger::named("HistoryEncryptionKeyStore");
}

// SecureStoreError is caught before std::exception so that its own message is used; anything else
// thrown becomes a fixed text.
QString errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const securestore::SecureStoreError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return "unknown error";
  }
}

// Standard alphabet, "=" padding required: the stored form is always 44 characters.
std::optional<QByteArray> decodeBase64(const QString& text) {
  const QByteArray ascii = text.toLatin1();
  // The round trip through Latin-1 rejects text with characters outside it. A length that is not a
  // multiple of four rejects unpadded input: a 32-byte key encodes to 44 characters, so dropping
  // the final "=" leaves 43 and fails here.
  if (ascii.size() % 4 != 0 || QString::fromLatin1(ascii) != text) {
    return std::nullopt;
  }
  // AbortOnBase64DecodingErrors makes a character outside the alphabet a decoding error instead of
  // being skipped.
  auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
  if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) {
    return std::nullopt;
  }
  return decoded.decoded;
}

HistoryKeyResult validate(const std::optional<QString>& text) {
  // An absent or empty entry counts as missing and logs nothing; only malformed content is invalid
  // and warned about.
  if (!text || text->isEmpty()) {
    return {HistoryEncryptionKeyStatus::missing, std::nullopt};
  }
  const std::optional<QByteArray> bytes = decodeBase64(*text);
  if (!bytes) {
    log().warning(QString("Invalid base64 for ") + HistoryEncryptionKeyStore::kEntryName);
    return {HistoryEncryptionKeyStatus::invalid, std::nullopt};
  }
  // Well-formed base64 of the wrong length, such as 16 bytes, is invalid, and the warning carries
  // the decoded length, never the text.
  if (bytes->size() != static_cast<qsizetype>(HistoryKey::kSize)) {
    log().warning(QString("Invalid key length for ") + HistoryEncryptionKeyStore::kEntryName +
                  ": " + QString::number(bytes->size()));
    return {HistoryEncryptionKeyStatus::invalid, std::nullopt};
  }
  HistoryKey::Bytes key{};
  std::copy(bytes->begin(), bytes->end(), key.begin());
  return {HistoryEncryptionKeyStatus::available, HistoryKey(key)};
}

HistoryKeyResult unavailable(const QString& prefix, const std::exception_ptr& error) {
  log().warning(prefix + errorText(error));
  return {HistoryEncryptionKeyStatus::storageUnavailable, std::nullopt};
}

QString encodeBase64(const HistoryKey& key) {
  const QByteArray raw(reinterpret_cast<const char*>(key.bytes().data()),
                       static_cast<qsizetype>(key.bytes().size()));
  return QString::fromLatin1(raw.toBase64());
}

}  // namespace

HistoryKey HistoryEncryptionKeyStore::generateHistoryKey() {
  HistoryKey::Bytes bytes{};
  QRandomGenerator* source = QRandomGenerator::system();
  for (auto& byte : bytes) {
    // bounded(256) yields 0 to 255, one full byte per draw.
    byte = static_cast<std::uint8_t>(source->bounded(256));
  }
  return HistoryKey(bytes);
}

QFuture<HistoryKeyResult> HistoryEncryptionKeyStore::loadHistoryKey() {
  QFuture<std::optional<QString>> read;
  try {
    // store_.read can throw before it returns a future; that case must become a ready result,
    // because there is no future for onFailed to attach to.
    read = store_.read(kEntryName);
  } catch (...) {
    return QtFuture::makeReadyFuture(unavailable(kUnavailable, std::current_exception()));
  }
  // The chain passes through history::cancelledAsFailure before onFailed; the tests for dropped
  // replies expect a read cancelled without an answer to end as storageUnavailable.
  return history::cancelledAsFailure(
             read.then([](const std::optional<QString>& text) { return validate(text); }))
      .onFailed([] { return unavailable(kUnavailable, std::current_exception()); });
}

// The continuation returns a future, so unwrap flattens the nested future into one; `this` is
// captured, so this object and its store must outlive the result.
QFuture<HistoryKeyResult> HistoryEncryptionKeyStore::getOrCreateHistoryKey() {
  return loadHistoryKey()
      .then([this](const HistoryKeyResult& loaded) -> QFuture<HistoryKeyResult> {
        // A readable valid key is returned as is. An unreadable store is passed through, so a key
        // that may still be stored there is not overwritten.
        if (loaded.status == HistoryEncryptionKeyStatus::available ||
            loaded.status == HistoryEncryptionKeyStatus::storageUnavailable) {
          return QtFuture::makeReadyFuture(loaded);
        }
        // The key is captured by value in the write continuation, so the result is exactly the key
        // whose encoding was written.
        const HistoryKey key = generateHistoryKey();
        QFuture<void> write;
        try {
          write = store_.write(kEntryName, encodeBase64(key));
        } catch (...) {
          return QtFuture::makeReadyFuture(unavailable(kNotStored, std::current_exception()));
        }
        // Only after the write succeeds is the result available with newlyCreated set; a failed
        // write ends storageUnavailable with no key.
        return history::cancelledAsFailure(write.then([key] {
                 return HistoryKeyResult{HistoryEncryptionKeyStatus::available, key, true};
               }))
            .onFailed([] { return unavailable(kNotStored, std::current_exception()); });
      })
      .unwrap();
}

}  // namespace vellicor::historykey
