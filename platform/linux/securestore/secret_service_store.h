#pragma once

#include "core/securestore/secure_store.h"

#include <QDBusConnection>
#include <QMap>
#include <QString>

#include <chrono>
#include <memory>

namespace vellicor::platform::linux_desktop {

class SecretServiceClient;

// The secure store of the desktop: the freedesktop Secret Service (org.freedesktop.secrets)
// over QtDBus, asynchronously, with every secret encrypted on the bus
// ("dh-ietf1024-sha256-aes128-cbc-pkcs7"; a service that refuses it fails every call, there is
// no plain fallback). Entries are items laid out as the earlier QtKeychain-based store wrote
// them (see itemAttributes), so either store reads what the other wrote.
//
// read: OpenSession, SearchItems, Unlock when the item is locked (through the service's prompt
// if it shows one; dismissed is a failure), GetSecret. No item: none. write: OpenSession, the
// "default" alias (none is a failure), CreateItem with replace, unlocking the collection the
// same way when the service reports it locked. Each call has `callTimeout`; waiting for the
// user at a prompt has no limit but ends when the service leaves the bus. Failures are
// SecureStoreErrors whose texts never hold the secret. UI thread only; futures finish on its
// event loop; the store may go before its futures finish.
class SecretServiceStore final : public securestore::SecureStore {
 public:
  static constexpr std::chrono::milliseconds kCallTimeout{25000};

  explicit SecretServiceStore(QString service = QStringLiteral("vellicor"),
                              QDBusConnection bus = QDBusConnection::sessionBus(),
                              std::chrono::milliseconds callTimeout = kCallTimeout);
  ~SecretServiceStore() override;

  QFuture<std::optional<QString>> read(const QString& name) override;
  QFuture<void> write(const QString& name, const QString& value) override;

  // The attributes of the item that holds entry `name` of `service`: "server" the service,
  // "user" the name, "type" "plaintext" and "xdg:schema" "org.qt.keychain". Its label is the
  // service name.
  static QMap<QString, QString> itemAttributes(const QString& service, const QString& name);
  // What a read looks for: the attributes less "xdg:schema", as the earlier store's look-up
  // found items without it too.
  static QMap<QString, QString> lookupAttributes(const QString& service, const QString& name);

 private:
  QString service_;
  // Shared with the operations in flight, which may outlive the store.
  std::shared_ptr<const SecretServiceClient> client_;
};

}  // namespace vellicor::platform::linux_desktop
