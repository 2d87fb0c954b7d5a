/*
 * Implements the secure store's read and write as chains of SecretServiceClient futures. Both
 * chains start with openSession() and keep the session in a shared holder that later steps
 * capture, so it stays open until GetSecret or CreateItem has run. They also capture the shared
 * client, so work in flight does not depend on the store object. read searches with
 * lookupAttributes and picks an item, unlocking a locked one first. write resolves the "default"
 * alias and retries CreateItem once after unlocking the collection when the service answers
 * IsLocked.
 */
#include "securestore/secret_service_store.h"

#include "securestore/secret_service_client.h"

#include "core/history/future_utils.h"

namespace vellicor::platform::linux_desktop {
namespace {

using securestore::SecureStoreError;

constexpr char kNoObject[] = "/";
// The only D-Bus error name that makes write unlock the collection and try again.
constexpr char kIsLocked[] = "org.freedesktop.Secret.Error.IsLocked";

bool isNone(const QDBusObjectPath& path) {
  return path.path() == QLatin1String(kNoObject);
}

}  // namespace

SecretServiceStore::SecretServiceStore(QString service, QDBusConnection bus,
                                       std::chrono::milliseconds callTimeout)
    : service_(std::move(service)),
      client_(std::make_shared<const SecretServiceClient>(std::move(bus), callTimeout)) {}

SecretServiceStore::~SecretServiceStore() = default;

QMap<QString, QString> SecretServiceStore::itemAttributes(const QString& service,
                                                          const QString& name) {
  QMap<QString, QString> attributes = lookupAttributes(service, name);
  // Items are stored with one more attribute than reads search for, so a search matches items both
  // with and without it.
  attributes.insert(QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain"));
  return attributes;
}

QMap<QString, QString> SecretServiceStore::lookupAttributes(const QString& service,
                                                            const QString& name) {
  return {
      {QStringLiteral("server"), service},
      {QStringLiteral("user"), name},
      {QStringLiteral("type"), QStringLiteral("plaintext")},
  };
}

QFuture<std::optional<QString>> SecretServiceStore::read(const QString& name) {
  const std::shared_ptr<const SecretServiceClient> client = client_;
  const QMap<QString, QString> attributes = lookupAttributes(service_, name);
  // Filled in when OpenSession completes. It is a shared holder because one continuation produces
  // the session and a later one uses it.
  auto session = std::make_shared<std::shared_ptr<const SecretSession>>();
  return client->openSession()
      .then([client, attributes, session](std::shared_ptr<const SecretSession> opened) {
        *session = std::move(opened);
        return client->searchItems(attributes);
      })
      .unwrap()
      // The item to read, "/" for none: the first unlocked one, else the first locked one
      // once it is unlocked.
      .then([client](const FoundItems& found) -> QFuture<QDBusObjectPath> {
        if (!found.unlocked.isEmpty()) {
          // An unlocked match is read directly, so no prompt is shown when one exists.
          return QtFuture::makeReadyFuture(found.unlocked.first());
        }
        if (found.locked.isEmpty()) {
          // No match: the next step turns the "/" path into an empty optional.
          return QtFuture::makeReadyFuture(QDBusObjectPath(kNoObject));
        }
        const QDBusObjectPath item = found.locked.first();
        // unlock fails the future when the prompt is dismissed or the item stays locked, so only
        // an unlocked item reaches GetSecret.
        return client->unlock(item).then([item] { return item; });
      })
      .unwrap()
      .then([client, session](const QDBusObjectPath& item) -> QFuture<std::optional<QString>> {
        // Skips GetSecret, and the read finishes with std::nullopt.
        if (isNone(item)) {
          return QtFuture::makeReadyFuture(std::optional<QString>());
        }
        return client->secretText(item, *session).then([](const QString& text) {
          return std::optional<QString>(text);
        });
      })
      .unwrap();
}

QFuture<void> SecretServiceStore::write(const QString& name, const QString& value) {
  const std::shared_ptr<const SecretServiceClient> client = client_;
  const QString label = service_;
  const QMap<QString, QString> attributes = itemAttributes(service_, name);
  auto session = std::make_shared<std::shared_ptr<const SecretSession>>();
  // Runs CreateItem; false when the service reports the collection locked.
  const auto create = [client, label, attributes, value, session](const QDBusObjectPath& into) {
    // May run twice for one write. replace = true overwrites an existing item with the same
    // attributes rather than adding a duplicate.
    return history::cancelledAsFailure(
               client->createItem(into, label, attributes, value, **session, true).then([] {
                 return true;
               }))
        .onFailed([](const SecretServiceError& error) {
          // Errors other than IsLocked are rethrown. Failures that are not SecretServiceErrors,
          // such as a dismissed prompt, pass this handler untouched.
          if (error.dbusErrorName() != QLatin1String(kIsLocked)) {
            throw;
          }
          return false;
        });
  };
  return client->openSession()
      .then([client, session](std::shared_ptr<const SecretSession> opened) {
        *session = std::move(opened);
        // Writes always go to the collection that the "default" alias names.
        return client->readAlias(QStringLiteral("default"));
      })
      .unwrap()
      .then([client, create](const QDBusObjectPath& collection) -> QFuture<void> {
        if (isNone(collection)) {
          throw SecureStoreError(
              QStringLiteral("Secret Service: there is no default collection to store into"));
        }
        return create(collection)
            .then([client, create, collection](bool created) -> QFuture<void> {
              if (created) {
                return QtFuture::makeReadyFuture();
              }
              // Unlocks the collection and then tries once more. A second IsLocked ends in a
              // failure, not another loop.
              return client->unlock(collection)
                  .then([create, collection] {
                    return create(collection).then([](bool createdNow) {
                      if (!createdNow) {
                        throw SecureStoreError(
                            QStringLiteral("Secret Service: the default collection stayed locked"));
                      }
                    });
                  })
                  .unwrap();
            })
            .unwrap();
      })
      .unwrap();
}

}  // namespace vellicor::platform::linux_desktop
