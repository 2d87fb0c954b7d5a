#pragma once

// The calls of the freedesktop Secret Service (org.freedesktop.secrets) that the secure store
// makes, asynchronous over QtDBus. Every call has the timeout given to the client; a prompt's
// wait has none (see SecretPrompt). Each future finishes on the UI thread's event loop with
// the checked reply, or fails with SecretServiceError (an error reply, no bus, a timeout) or
// SecureStoreError (a reply of the wrong shape, a secret that does not decrypt). Secrets cross
// the bus only encrypted under a "dh-ietf1024-sha256-aes128-cbc-pkcs7" session. UI thread only.

#include "core/securestore/secure_store.h"
#include "securestore/secret_transport.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QFuture>
#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <memory>

namespace vellicor::platform::linux_desktop {

// The service answered a call with an error (or the bus did, for the service).
class SecretServiceError : public securestore::SecureStoreError {
 public:
  SecretServiceError(const QString& message, QString dbusErrorName)
      : SecureStoreError(message), dbusErrorName_(std::move(dbusErrorName)) {}
  // E.g. "org.freedesktop.Secret.Error.IsLocked".
  const QString& dbusErrorName() const { return dbusErrorName_; }

 private:
  QString dbusErrorName_;
};

// An open session and the key both ends derived. When the last reference goes, the session
// is closed on the service (no reply awaited) and the key is wiped.
class SecretSession {
 public:
  SecretSession(QDBusConnection bus, QDBusObjectPath path, TransportKey key);
  ~SecretSession();
  SecretSession(const SecretSession&) = delete;
  SecretSession& operator=(const SecretSession&) = delete;

  const QDBusObjectPath& path() const { return path_; }
  const TransportKey& key() const { return key_; }

 private:
  QDBusConnection bus_;
  QDBusObjectPath path_;
  TransportKey key_;
};

struct FoundItems {
  QList<QDBusObjectPath> unlocked;
  QList<QDBusObjectPath> locked;
};

class SecretServiceClient {
 public:
  static constexpr char kService[] = "org.freedesktop.secrets";
  static constexpr char kPath[] = "/org/freedesktop/secrets";
  static constexpr char kAlgorithm[] = "dh-ietf1024-sha256-aes128-cbc-pkcs7";

  SecretServiceClient(QDBusConnection bus, std::chrono::milliseconds callTimeout);

  // OpenSession with the encrypted algorithm; a service that refuses it fails the future
  // (there is no plain fallback).
  QFuture<std::shared_ptr<const SecretSession>> openSession() const;
  // SearchItems over every collection: items whose attributes include all of `attributes`.
  QFuture<FoundItems> searchItems(const QMap<QString, QString>& attributes) const;
  // Unlock of one item or collection, through the service's prompt when it shows one.
  QFuture<void> unlock(const QDBusObjectPath& object) const;
  // GetSecret of the item in the session, decrypted and read as UTF-8.
  QFuture<QString> secretText(const QDBusObjectPath& item,
                              std::shared_ptr<const SecretSession> session) const;
  // ReadAlias: the collection's path, "/" when the alias is not set.
  QFuture<QDBusObjectPath> readAlias(const QString& alias) const;
  // CreateItem in the collection with the label, the attributes and the text (UTF-8,
  // "text/plain") encrypted in the session; `replace` replaces an item with the same
  // attributes. Goes through the service's prompt when it shows one.
  QFuture<void> createItem(const QDBusObjectPath& collection, const QString& label,
                           const QMap<QString, QString>& attributes, const QString& text,
                           const SecretSession& session, bool replace) const;

 private:
  // The reply, or SecretServiceError naming `method`.
  QFuture<QDBusMessage> call(const QDBusMessage& message, const QString& method) const;

  QDBusConnection bus_;
  std::chrono::milliseconds callTimeout_;
};

}  // namespace vellicor::platform::linux_desktop
