#pragma once

// A scripted Secret Service for the store's protocol tests: it owns org.freedesktop.secrets on
// a session-bus connection of its own (in the test's process, answering on its event loop) and
// keeps items in memory. It speaks only "dh-ietf1024-sha256-aes128-cbc-pkcs7" (or refuses
// every algorithm), shows prompts for locked items and collections that complete, are
// dismissed or never answer, and lets a test replace the reply to any method.

#include "securestore/secret_transport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vellicor::platform::linux_desktop::testing {

class FakeSecretService final : public QDBusVirtualObject {
 public:
  static constexpr char kCollection[] = "/org/freedesktop/secrets/collection/login";

  struct Item {
    QString path;
    QMap<QString, QString> attributes;
    QString label;
    QByteArray secret;  // as stored: the plaintext
    QString contentType = QStringLiteral("text/plain");
    bool locked = false;
  };
  enum class PromptAnswer { complete, dismiss, never };
  // Given the call, the reply to send instead of the fake's own; none sends no reply at all.
  using Override = std::function<std::optional<QDBusMessage>(const QDBusMessage& call)>;

  FakeSecretService();
  ~FakeSecretService() override;

  // Disconnects from the bus: the name and the connection's unique name go.
  void leaveBus();

  Item& addItem(QMap<QString, QString> attributes, const QByteArray& secret, bool locked = false);
  // The items whose attributes include all of `attributes`.
  std::vector<const Item*> find(const QMap<QString, QString>& attributes) const;

  // The reply to `call` with the given Secret struct fields.
  static QDBusMessage secretReply(const QDBusMessage& call, const QString& session,
                                  const QByteArray& iv, const QByteArray& value,
                                  const QString& contentType = QStringLiteral("text/plain"));
  // `plain` encrypted under the key of the session that `call` (a GetSecret) names.
  EncryptedSecret encryptFor(const QDBusMessage& call, const QByteArray& plain) const;
  // Sends a message (a reply, a signal) from the fake's connection.
  void send(const QDBusMessage& message);

  // Script.
  bool refuseAlgorithms = false;
  QString defaultAlias = QString::fromLatin1(kCollection);  // "/" for none
  bool collectionLocked = false;
  PromptAnswer promptAnswer = PromptAnswer::complete;
  std::map<QString, Override> overrides;  // by method name

  // What happened.
  QStringList calls;           // method names in arrival order
  QStringList algorithms;      // OpenSession's algorithm arguments
  QStringList closedSessions;  // paths
  QStringList contentTypes;    // of the secrets CreateItem received
  std::vector<Item> items;

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  QDBusMessage openSession(const QDBusMessage& call);
  QDBusMessage searchItems(const QDBusMessage& call) const;
  QDBusMessage unlock(const QDBusMessage& call);
  QDBusMessage prompt(const QDBusMessage& call);
  QDBusMessage getSecret(const QDBusMessage& call) const;
  QDBusMessage createItem(const QDBusMessage& call);
  const TransportKey* sessionKey(const QString& path) const;

  QString connectionName_;
  std::optional<QDBusConnection> bus_;  // none once it left the bus
  std::map<QString, std::unique_ptr<TransportKey>> sessions_;
  // Prompts not yet shown: their path and the objects they unlock.
  std::map<QString, QStringList> prompts_;
  int nextSession_ = 1;
  int nextPrompt_ = 1;
  int nextItem_ = 1;
};

}  // namespace vellicor::platform::linux_desktop::testing
