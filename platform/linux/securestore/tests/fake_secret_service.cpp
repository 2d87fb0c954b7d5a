/*
 * A scripted Secret Service. handleMessage receives every call addressed under
 * /org/freedesktop/secrets, records its method name, and either runs the test's override or hands
 * the call to a handler, then sends the reply from the fake's own connection. OpenSession does a
 * real Diffie-Hellman exchange with the transport code and keeps the derived key under the new
 * session's path. GetSecret encrypts under that key and CreateItem decrypts under it. Unlock hands
 * out prompt paths for locked objects; Prompt consumes a path and, depending on promptAnswer,
 * unlocks and signals Completed on a later event-loop turn.
 */
#include "fake_secret_service.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTimer>

#include <stdexcept>

namespace vellicor::platform::linux_desktop::testing {
namespace {

constexpr char kService[] = "org.freedesktop.secrets";
constexpr char kPath[] = "/org/freedesktop/secrets";
constexpr char kIsLocked[] = "org.freedesktop.Secret.Error.IsLocked";

// The span points into the array's own buffer without copying, so it is valid only while that
// QByteArray lives unchanged.
std::span<const std::uint8_t> bytesOf(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())};
}

QByteArray byteArrayOf(std::span<const std::uint8_t> bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

// qdbus_cast demarshals the QDBusArgument that a map arrives as over the bus, which a plain
// qvariant_cast would not.
QMap<QString, QString> stringMap(const QVariant& value) {
  return qdbus_cast<QMap<QString, QString>>(value);
}

QVariant pathList(const QStringList& paths) {
  QList<QDBusObjectPath> list;
  for (const QString& path : paths) {
    list.append(QDBusObjectPath(path));
  }
  return QVariant::fromValue(list);
}

}  // namespace

// A named connection of its own keeps the fake apart from the process's default session-bus
// connection, so the store under test really calls it over the bus. SubPath routes calls for every
// object below kPath (sessions, items, prompts, the collection) to handleMessage. The map type is
// registered before any call can be demarshalled.
FakeSecretService::FakeSecretService()
    : connectionName_(QStringLiteral("fake-secret-service")),
      bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_)) {
  qDBusRegisterMetaType<QMap<QString, QString>>();
  if (!bus_->isConnected() || !bus_->registerVirtualObject(kPath, this, QDBusConnection::SubPath) ||
      !bus_->registerService(kService)) {
    throw std::runtime_error("the fake Secret Service could not take its name: " +
                             bus_->lastError().message().toStdString());
  }
}

FakeSecretService::~FakeSecretService() {
  leaveBus();
}

// Calling it again does nothing. Afterwards send drops every message, including pending Completed
// signals.
void FakeSecretService::leaveBus() {
  if (bus_) {
    bus_->unregisterObject(kPath, QDBusConnection::UnregisterTree);
    // The connection closes once no QDBusConnection refers to it any more.
    bus_.reset();
    QDBusConnection::disconnectFromBus(connectionName_);
  }
}

// Paths come from the collection path and a counter shared with CreateItem, e.g.
// ".../collection/login/1" first, so they never repeat. The returned reference points into items
// and goes stale when a later push_back reallocates.
FakeSecretService::Item& FakeSecretService::addItem(QMap<QString, QString> attributes,
                                                    const QByteArray& secret, bool locked) {
  Item item;
  item.path = QStringLiteral("%1/%2").arg(QLatin1String(kCollection)).arg(nextItem_++);
  item.attributes = std::move(attributes);
  item.secret = secret;
  item.locked = locked;
  items.push_back(item);
  return items.back();
}

std::vector<const FakeSecretService::Item*> FakeSecretService::find(
    const QMap<QString, QString>& attributes) const {
  std::vector<const Item*> found;
  for (const Item& item : items) {
    bool all = true;
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
      // A missing attribute reads as "\x01", so it never matches a requested value. An empty
      // `attributes` map matches every item.
      all = all && item.attributes.value(it.key(), QStringLiteral("\x01")) == it.value();
    }
    if (all) {
      found.push_back(&item);
    }
  }
  return found;
}

// The four fields are marshalled as one structure, (o ay ay s), which is how the Secret struct
// travels. Being static, it also serves overrides that script their own GetSecret reply.
QDBusMessage FakeSecretService::secretReply(const QDBusMessage& call, const QString& session,
                                            const QByteArray& iv, const QByteArray& value,
                                            const QString& contentType) {
  QDBusArgument secret;
  secret.beginStructure();
  secret << QDBusObjectPath(session) << iv << value << contentType;
  secret.endStructure();
  return call.createReply(QVariant::fromValue(secret));
}

const TransportKey* FakeSecretService::sessionKey(const QString& path) const {
  const auto it = sessions_.find(path);
  return it == sessions_.end() ? nullptr : it->second.get();
}

EncryptedSecret FakeSecretService::encryptFor(const QDBusMessage& call,
                                              const QByteArray& plain) const {
  // Argument 0 of a GetSecret call is the session path. Each call draws a fresh IV, so the same
  // plaintext encrypts differently each time.
  const TransportKey* key =
      sessionKey(qvariant_cast<QDBusObjectPath>(call.arguments().at(0)).path());
  if (key == nullptr) {
    throw std::runtime_error("GetSecret names no open session");
  }
  return encryptSecret(*key, bytesOf(plain));
}

void FakeSecretService::send(const QDBusMessage& message) {
  // After leaveBus there is no connection and the message is dropped silently.
  if (bus_) {
    bus_->send(message);
  }
}

// No introspection data is offered; calls are answered from the method name alone.
QString FakeSecretService::introspect(const QString&) const {
  return {};
}

bool FakeSecretService::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
  const QString method = message.member();
  calls.append(method);
  QDBusMessage reply;
  // Overrides take precedence over every built-in method, Close included, and the call is already
  // recorded in calls. Returning true even when no reply goes out leaves the caller waiting, which
  // is how a service that never answers is simulated.
  if (const auto it = overrides.find(method); it != overrides.end()) {
    const std::optional<QDBusMessage> scripted = it->second(message);
    if (scripted) {
      send(*scripted);
    }
    return true;
  }
  if (method == QLatin1String("OpenSession")) {
    reply = openSession(message);
  } else if (method == QLatin1String("SearchItems")) {
    reply = searchItems(message);
  } else if (method == QLatin1String("Unlock")) {
    reply = unlock(message);
  } else if (method == QLatin1String("Prompt")) {
    reply = prompt(message);
  } else if (method == QLatin1String("GetSecret")) {
    reply = getSecret(message);
  } else if (method == QLatin1String("ReadAlias")) {
    reply = message.createReply(QVariant::fromValue(QDBusObjectPath(defaultAlias)));
  } else if (method == QLatin1String("CreateItem")) {
    reply = createItem(message);
  } else if (method == QLatin1String("Close")) {
    // Close is addressed to the session object itself. Its path is recorded even when no such
    // session is open, and erasing an unknown path changes nothing.
    closedSessions.append(message.path());
    sessions_.erase(message.path());
    reply = message.createReply();
  } else {
    reply = message.createErrorReply(QDBusError::UnknownMethod, method);
  }
  send(reply);
  return true;
}

QDBusMessage FakeSecretService::openSession(const QDBusMessage& call) {
  const QString algorithm = call.arguments().at(0).toString();
  algorithms.append(algorithm);
  // The requested algorithm is recorded before any refusal, so tests can check what was asked for.
  if (refuseAlgorithms || algorithm != QLatin1String("dh-ietf1024-sha256-aes128-cbc-pkcs7")) {
    return call.createErrorReply(QDBusError::NotSupported, QStringLiteral("Algorithm refused"));
  }
  const QByteArray peer =
      qvariant_cast<QDBusVariant>(call.arguments().at(1)).variant().toByteArray();
  // Each session gets a fresh key pair. A peer value outside the group throws TransportError here
  // rather than producing an error reply.
  const TransportKeyPair ours = TransportKeyPair::generate();
  // E.g. "/org/freedesktop/secrets/session/s1" for the first session.
  const QString path =
      QStringLiteral("%1/session/s%2").arg(QLatin1String(kPath)).arg(nextSession_++);
  sessions_[path] =
      std::make_unique<TransportKey>(deriveTransportKey(ours.sharedSecret(bytesOf(peer)).view()));
  return call.createReply({QVariant::fromValue(QDBusVariant(byteArrayOf(ours.publicKey()))),
                           QVariant::fromValue(QDBusObjectPath(path))});
}

QDBusMessage FakeSecretService::searchItems(const QDBusMessage& call) const {
  QStringList unlocked;
  QStringList locked;
  // Only each item's own lock state decides which list it lands in; collectionLocked plays no part
  // here.
  for (const Item* item : find(stringMap(call.arguments().at(0)))) {
    (item->locked ? locked : unlocked).append(item->path);
  }
  return call.createReply({pathList(unlocked), pathList(locked)});
}

QDBusMessage FakeSecretService::unlock(const QDBusMessage& call) {
  QStringList open;
  QStringList closed;
  for (const QDBusObjectPath& object : qdbus_cast<QList<QDBusObjectPath>>(call.arguments().at(0))) {
    // An object is locked if it is the collection while collectionLocked is set, or an item with
    // that path is locked. Unknown paths count as already open.
    bool locked = object.path() == QLatin1String(kCollection) && collectionLocked;
    for (const Item& item : items) {
      locked = locked || (item.path == object.path() && item.locked);
    }
    (locked ? closed : open).append(object.path());
  }
  // "/" means no prompt is needed: everything asked for was already open.
  QString prompt = QStringLiteral("/");
  if (!closed.isEmpty()) {
    // E.g. ".../prompt/p1", remembered together with the locked objects it is meant to unlock.
    prompt = QStringLiteral("%1/prompt/p%2").arg(QLatin1String(kPath)).arg(nextPrompt_++);
    prompts_[prompt] = closed;
  }
  return call.createReply({pathList(open), QVariant::fromValue(QDBusObjectPath(prompt))});
}

QDBusMessage FakeSecretService::prompt(const QDBusMessage& call) {
  // Prompt is addressed to the prompt object's path. The entry is consumed, so a second Prompt on
  // the same path gets UnknownObject. With never, the entry is still removed, but no Completed
  // signal ever follows.
  const QString path = call.path();
  const auto it = prompts_.find(path);
  if (it == prompts_.end()) {
    return call.createErrorReply(QDBusError::UnknownObject, path);
  }
  const QStringList objects = it->second;
  prompts_.erase(it);
  if (promptAnswer != PromptAnswer::never) {
    const bool dismissed = promptAnswer == PromptAnswer::dismiss;
    if (!dismissed) {
      collectionLocked = collectionLocked && !objects.contains(QLatin1String(kCollection));
      for (Item& item : items) {
        item.locked = item.locked && !objects.contains(item.path);
      }
    }
    // After the reply to Prompt, as a service that shows a dialog answers.
    QTimer::singleShot(0, [this, path, dismissed, objects] {
      QDBusMessage completed =
          QDBusMessage::createSignal(path, "org.freedesktop.Secret.Prompt", "Completed");
      completed << dismissed
                << QVariant::fromValue(QDBusVariant(pathList(dismissed ? QStringList() : objects)));
      send(completed);
    });
  }
  return call.createReply();
}

QDBusMessage FakeSecretService::getSecret(const QDBusMessage& call) const {
  const QString session = qvariant_cast<QDBusObjectPath>(call.arguments().at(0)).path();
  // The session is checked before the item is looked up, so a bad session is reported even for an
  // unknown item.
  if (sessionKey(session) == nullptr) {
    return call.createErrorReply("org.freedesktop.Secret.Error.NoSession", session);
  }
  for (const Item& item : items) {
    if (item.path == call.path()) {
      if (item.locked) {
        return call.createErrorReply(kIsLocked,
                                     QStringLiteral("Cannot get secret of a locked item"));
      }
      const EncryptedSecret encrypted = encryptFor(call, item.secret);
      return secretReply(call, session, byteArrayOf(encrypted.iv),
                         byteArrayOf(encrypted.ciphertext), item.contentType);
    }
  }
  return call.createErrorReply(QDBusError::UnknownObject, call.path());
}

QDBusMessage FakeSecretService::createItem(const QDBusMessage& call) {
  // Items can be created only in kCollection; any other path is UnknownObject, aliases included.
  if (call.path() != QLatin1String(kCollection)) {
    return call.createErrorReply(QDBusError::UnknownObject, call.path());
  }
  if (collectionLocked) {
    return call.createErrorReply(kIsLocked,
                                 QStringLiteral("Cannot create an item in a locked collection"));
  }
  const auto properties = qdbus_cast<QVariantMap>(call.arguments().at(0));
  const QDBusArgument secretArgument = qvariant_cast<QDBusArgument>(call.arguments().at(1));
  QDBusObjectPath session;
  QByteArray iv;
  QByteArray value;
  QString contentType;
  secretArgument.beginStructure();
  secretArgument >> session >> iv >> value >> contentType;
  secretArgument.endStructure();
  const TransportKey* key = sessionKey(session.path());
  if (key == nullptr) {
    return call.createErrorReply("org.freedesktop.Secret.Error.NoSession", session.path());
  }
  // A wrong IV length, bad length or bad padding throws TransportError out of the handler.
  const SecretBytes plain = decryptSecret(*key, bytesOf(iv), bytesOf(value));
  contentTypes.append(contentType);
  Item item;
  item.attributes = stringMap(properties.value("org.freedesktop.Secret.Item.Attributes"));
  item.label = properties.value("org.freedesktop.Secret.Item.Label").toString();
  item.secret = byteArrayOf(plain.view());
  item.contentType = contentType;
  // Argument 2 is the replace flag. Only an item with exactly equal attributes is replaced, the
  // first one found. It keeps its path but takes every new field and comes out unlocked, and no
  // item number is used up.
  const bool replace = call.arguments().at(2).toBool();
  for (Item& existing : items) {
    if (replace && existing.attributes == item.attributes) {
      item.path = existing.path;
      existing = item;
      return call.createReply({QVariant::fromValue(QDBusObjectPath(item.path)),
                               QVariant::fromValue(QDBusObjectPath("/"))});
    }
  }
  // The "/" in either reply means no prompt was needed.
  item.path = QStringLiteral("%1/%2").arg(QLatin1String(kCollection)).arg(nextItem_++);
  items.push_back(item);
  return call.createReply(
      {QVariant::fromValue(QDBusObjectPath(item.path)), QVariant::fromValue(QDBusObjectPath("/"))});
}

}  // namespace vellicor::platform::linux_desktop::testing
