/*
 * Wraps the Secret Service D-Bus calls that the store needs as QFutures. Each public method builds
 * a method call and sends it through call(), which turns the asynchronous reply into a future
 * holding either the reply message or a SecretServiceError. The method then checks the reply's
 * signature before reading any argument. openSession() runs a Diffie-Hellman exchange with the
 * service and keeps the derived key in a SecretSession, which secretText() and createItem() use to
 * decrypt and encrypt through the transport functions. unlock() and createItem() hand any prompt
 * path the service returns to SecretPrompt and flatten its future with unwrap().
 */
#include "securestore/secret_service_client.h"

#include "securestore/dbus_reply.h"
#include "securestore/secret_prompt.h"

#include "core/history/future_utils.h"

#include <openssl/crypto.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QPromise>

namespace vellicor::platform::linux_desktop {

// The Secret struct of the API, (oayays): the session, the transport parameters (here the
// IV), the encrypted value and its content type.
struct SecretStruct {
  QDBusObjectPath session;
  QByteArray parameters;
  QByteArray value;
  QString contentType;
};

// The order of the fields must match the (oayays) signature. GetSecret's reply is checked against
// that exact string before operator>> reads it.
QDBusArgument& operator<<(QDBusArgument& out, const SecretStruct& secret) {
  out.beginStructure();
  out << secret.session << secret.parameters << secret.value << secret.contentType;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, SecretStruct& secret) {
  in.beginStructure();
  in >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
  in.endStructure();
  return in;
}

}  // namespace vellicor::platform::linux_desktop

// Lets QVariant::fromValue and qdbus_cast carry SecretStruct. The D-Bus marshalling itself is
// registered in the client's constructor.
Q_DECLARE_METATYPE(vellicor::platform::linux_desktop::SecretStruct)

namespace vellicor::platform::linux_desktop {
namespace {

using securestore::SecureStoreError;

constexpr char kServiceInterface[] = "org.freedesktop.Secret.Service";
constexpr char kItemInterface[] = "org.freedesktop.Secret.Item";
constexpr char kCollectionInterface[] = "org.freedesktop.Secret.Collection";
constexpr char kSessionInterface[] = "org.freedesktop.Secret.Session";
// The API's null object path, used here to mean no prompt, no session, no item or an unset alias.
constexpr char kNoObject[] = "/";

QDBusMessage serviceCall(const char* method) {
  return QDBusMessage::createMethodCall(SecretServiceClient::kService, SecretServiceClient::kPath,
                                        kServiceInterface, QString::fromLatin1(method));
}

// Thrown from inside then() continuations, so the exception becomes the failure of the future the
// method returned.
[[noreturn]] void malformed(const QString& method, const QString& what) {
  throw SecureStoreError(QStringLiteral("Secret Service: %1 replied with %2").arg(method, what));
}

// The shape of every reply is checked before a value is taken from it.
void expectSignature(const QDBusMessage& reply, const char* signature, const QString& method) {
  // For example, an OpenSession reply typed "vs" fails here with both signatures in the text,
  // instead of reading a string as a path.
  if (reply.signature() != QLatin1String(signature)) {
    malformed(method, QStringLiteral("the signature \"%1\" instead of \"%2\"")
                          .arg(reply.signature(), QLatin1String(signature)));
  }
}

QDBusObjectPath pathAt(const QDBusMessage& reply, int index) {
  // Callers check the signature first, so index is in range and the argument holds an object path.
  return qvariant_cast<QDBusObjectPath>(reply.arguments().at(index));
}

QList<QDBusObjectPath> pathsAt(const QDBusMessage& reply, int index) {
  // An array of object paths arrives as a QDBusArgument, which qdbus_cast decodes into the list.
  return qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(index));
}

// Views the bytes without copying, so the span is valid only while bytes lives and is unchanged.
std::span<const std::uint8_t> bytesOf(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())};
}

QByteArray byteArrayOf(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

SecureStoreError transportFailure(const QString& method, const TransportError& error) {
  return SecureStoreError(
      QStringLiteral("Secret Service: %1: %2").arg(method, QString::fromUtf8(error.what())));
}

// Not awaited. A service that is gone is not started again for it.
void closeSession(QDBusConnection& bus, const QDBusObjectPath& path) {
  QDBusMessage close = QDBusMessage::createMethodCall(SecretServiceClient::kService, path.path(),
                                                      kSessionInterface, QStringLiteral("Close"));
  // Keeps a Close sent after the service exited from starting a new service instance just to close
  // a session it never had.
  close.setAutoStartService(false);
  // Fire and forget: no reply is waited for, and any error is ignored.
  bus.send(close);
}

QFuture<void> showPrompt(QDBusConnection bus, std::chrono::milliseconds timeout,
                         const QDBusMessage& reply, const QDBusObjectPath& prompt,
                         const QString& method) {
  // A "/" prompt means the operation already completed without user interaction, so the future is
  // ready at once.
  if (prompt.path() == QLatin1String(kNoObject)) {
    return QtFuture::makeReadyFuture();
  }
  // The prompt belongs to the service that answered; its unique name is the reply's sender.
  return SecretPrompt::show(std::move(bus), reply.service(), prompt, timeout, method);
}

}  // namespace

SecretSession::SecretSession(QDBusConnection bus, QDBusObjectPath path, TransportKey key)
    : bus_(std::move(bus)), path_(std::move(path)), key_(std::move(key)) {}

SecretSession::~SecretSession() {
  // The session on the service lives exactly as long as the last shared_ptr to this object.
  closeSession(bus_, path_);
}

SecretServiceClient::SecretServiceClient(QDBusConnection bus, std::chrono::milliseconds callTimeout)
    : bus_(std::move(bus)), callTimeout_(callTimeout) {
  // Qt's type registry; registering again is harmless.
  qDBusRegisterMetaType<SecretStruct>();
  // Needed to marshal the a{ss} attribute maps for SearchItems and for the Item.Attributes
  // property.
  qDBusRegisterMetaType<QMap<QString, QString>>();
}

QFuture<QDBusMessage> SecretServiceClient::call(const QDBusMessage& message,
                                                const QString& method) const {
  // Shared so that the reply handler, which runs after this method returns, can still settle the
  // promise.
  auto promise = std::make_shared<QPromise<QDBusMessage>>();
  promise->start();
  QFuture<QDBusMessage> future = promise->future();
  // There is no context object and the handler does not capture this, so it still runs when the
  // client is gone.
  whenAnswered(bus_.asyncCall(message, static_cast<int>(callTimeout_.count())), nullptr,
               [promise, method](const QDBusMessage& reply) {
                 // An error reply or a timeout arrives as an ErrorMessage. Its D-Bus error name is
                 // kept so that callers can tell IsLocked or NotSupported from other failures.
                 if (reply.type() == QDBusMessage::ReplyMessage) {
                   promise->addResult(reply);
                 } else {
                   const QDBusError error(reply);
                   promise->setException(std::make_exception_ptr(
                       SecretServiceError(QStringLiteral("Secret Service: %1 failed: %2: %3")
                                              .arg(method, error.name(), error.message()),
                                          error.name())));
                 }
                 // Needed on both branches; without it the future never finishes.
                 promise->finish();
               });
  return future;
}

QFuture<std::shared_ptr<const SecretSession>> SecretServiceClient::openSession() const {
  const QString method = QStringLiteral("OpenSession");
  // Shared so that the continuation which computes the shared secret still holds the private key
  // after this method returns.
  std::shared_ptr<const TransportKeyPair> ours;
  QDBusMessage message = serviceCall("OpenSession");
  try {
    // Key generation and encoding throw synchronously. They are turned into an already failed
    // future, so callers only see failures through the future.
    ours = std::make_shared<const TransportKeyPair>(TransportKeyPair::generate());
    // The input is a variant holding ay: the client's public value as fixed-size big-endian bytes.
    message << QString::fromLatin1(kAlgorithm)
            << QVariant::fromValue(QDBusVariant(byteArrayOf(ours->publicKey())));
  } catch (const TransportError& error) {
    return QtFuture::makeExceptionalFuture<std::shared_ptr<const SecretSession>>(
        std::make_exception_ptr(transportFailure(method, error)));
  }
  // A copy of the connection for the continuation, so the continuation never touches this.
  QDBusConnection bus = bus_;
  return history::cancelledAsFailure(call(message, method))
      .onFailed([method](const SecretServiceError& error) -> QDBusMessage {
        // NotSupported is reworded to name the algorithm and keeps its D-Bus error name. Any other
        // SecretServiceError is rethrown unchanged.
        if (error.dbusErrorName() == QLatin1String("org.freedesktop.DBus.Error.NotSupported")) {
          throw SecretServiceError(
              QStringLiteral("Secret Service: the service refused the encrypted session (%1): %2")
                  .arg(QLatin1String(kAlgorithm), error.message()),
              error.dbusErrorName());
        }
        throw;
      })
      .then([ours, bus, method](const QDBusMessage& reply) mutable {
        // The reply carries the output variant first and the session path second.
        expectSignature(reply, "vo", method);
        const QDBusObjectPath path = pathAt(reply, 1);
        if (path.path() == QLatin1String(kNoObject)) {
          malformed(method, QStringLiteral("no session"));
        }
        const QVariant output = qvariant_cast<QDBusVariant>(reply.arguments().at(0)).variant();
        if (output.metaType() != QMetaType::fromType<QByteArray>()) {
          // The service has already opened this session, so it is closed before failing; otherwise
          // it would stay open with no owner.
          closeSession(bus, path);
          malformed(method, QStringLiteral("an output that is not the service's public key"));
        }
        try {
          // Throws TransportError when the service's value has the wrong length or lies outside
          // the group.
          const SecretBytes shared = ours->sharedSecret(bytesOf(output.toByteArray()));
          // From here on, the SecretSession destructor closes the session.
          return std::make_shared<const SecretSession>(bus, path,
                                                       deriveTransportKey(shared.view()));
        } catch (const TransportError& error) {
          // The same cleanup as above for a session whose key could not be derived.
          closeSession(bus, path);
          throw transportFailure(method, error);
        }
      });
}

QFuture<FoundItems> SecretServiceClient::searchItems(
    const QMap<QString, QString>& attributes) const {
  const QString method = QStringLiteral("SearchItems");
  QDBusMessage message = serviceCall("SearchItems");
  message << QVariant::fromValue(attributes);
  return call(message, method).then([method](const QDBusMessage& reply) {
    expectSignature(reply, "aoao", method);
    // Index 0 holds the unlocked items and index 1 the locked ones.
    return FoundItems{pathsAt(reply, 0), pathsAt(reply, 1)};
  });
}

QFuture<void> SecretServiceClient::unlock(const QDBusObjectPath& object) const {
  const QString method = QStringLiteral("Unlock");
  QDBusMessage message = serviceCall("Unlock");
  // Unlock takes a list. Only one object is sent, and the reply's unlocked list is searched for
  // that object.
  message << QVariant::fromValue(QList<QDBusObjectPath>{object});
  QDBusConnection bus = bus_;
  const std::chrono::milliseconds timeout = callTimeout_;
  return call(message, method)
      .then([bus, timeout, object, method](const QDBusMessage& reply) {
        expectSignature(reply, "aoo", method);
        const QDBusObjectPath prompt = pathAt(reply, 1);
        // With no prompt and the object not reported unlocked, nothing will unlock it, and
        // returning a ready future would look like success.
        if (prompt.path() == QLatin1String(kNoObject) && !pathsAt(reply, 0).contains(object)) {
          throw SecureStoreError(
              QStringLiteral("Secret Service: Unlock left the item locked without a prompt"));
        }
        // showPrompt returns a future, so then() yields a future of a future. unwrap() makes the
        // returned future finish when the prompt does.
        return showPrompt(bus, timeout, reply, prompt, method);
      })
      .unwrap();
}

QFuture<QString> SecretServiceClient::secretText(
    const QDBusObjectPath& item, std::shared_ptr<const SecretSession> session) const {
  const QString method = QStringLiteral("GetSecret");
  QDBusMessage message = QDBusMessage::createMethodCall(kService, item.path(), kItemInterface,
                                                        QStringLiteral("GetSecret"));
  // The session argument tells the service which session's key to encrypt the value with.
  message << QVariant::fromValue(session->path());
  // session is captured so that the session and its key outlive the call until decryption has run.
  return call(message, method).then([session, method](const QDBusMessage& reply) {
    expectSignature(reply, "(oayays)", method);
    const auto secret = qdbus_cast<SecretStruct>(reply.arguments().at(0));
    // A secret encrypted under another session's key could not be decrypted with this one.
    if (secret.session != session->path()) {
      malformed(method, QStringLiteral("a secret of another session"));
    }
    try {
      const SecretBytes plain =
          decryptSecret(session->key(), bytesOf(secret.parameters), bytesOf(secret.value));
      // QString::fromUtf8 replaces invalid sequences rather than failing, so any decrypted bytes
      // produce text.
      return QString::fromUtf8(reinterpret_cast<const char*>(plain.data()),
                               static_cast<qsizetype>(plain.size()));
    } catch (const TransportError& error) {
      throw transportFailure(method, error);
    }
  });
}

QFuture<QDBusObjectPath> SecretServiceClient::readAlias(const QString& alias) const {
  const QString method = QStringLiteral("ReadAlias");
  QDBusMessage message = serviceCall("ReadAlias");
  message << alias;
  return call(message, method).then([method](const QDBusMessage& reply) {
    expectSignature(reply, "o", method);
    // A "/" result is passed on unchanged; callers test for it.
    return pathAt(reply, 0);
  });
}

QFuture<void> SecretServiceClient::createItem(const QDBusObjectPath& collection,
                                              const QString& label,
                                              const QMap<QString, QString>& attributes,
                                              const QString& text, const SecretSession& session,
                                              bool replace) const {
  const QString method = QStringLiteral("CreateItem");
  // parameters and value are filled in below from the encryption result.
  SecretStruct secret{session.path(), {}, {}, QStringLiteral("text/plain")};
  QByteArray plain = text.toUtf8();
  try {
    const EncryptedSecret encrypted = encryptSecret(session.key(), bytesOf(plain));
    // The UTF-8 copy of the text is cleansed right after encryption, and on the failure path below
    // as well.
    OPENSSL_cleanse(plain.data(), static_cast<std::size_t>(plain.size()));
    secret.parameters = byteArrayOf(encrypted.iv);
    secret.value = byteArrayOf(encrypted.ciphertext);
  } catch (const TransportError& error) {
    OPENSSL_cleanse(plain.data(), static_cast<std::size_t>(plain.size()));
    return QtFuture::makeExceptionalFuture(
        std::make_exception_ptr(transportFailure(method, error)));
  }
  const QVariantMap properties{
      {QStringLiteral("org.freedesktop.Secret.Item.Label"), label},
      {QStringLiteral("org.freedesktop.Secret.Item.Attributes"), QVariant::fromValue(attributes)},
  };
  QDBusMessage message =
      QDBusMessage::createMethodCall(kService, collection.path(), kCollectionInterface, method);
  // The arguments are in CreateItem's order: a{sv} properties, the (oayays) secret, then the
  // replace boolean.
  message << properties << QVariant::fromValue(secret) << replace;
  QDBusConnection bus = bus_;
  const std::chrono::milliseconds timeout = callTimeout_;
  return call(message, method)
      .then([bus, timeout, method](const QDBusMessage& reply) {
        expectSignature(reply, "oo", method);
        const QDBusObjectPath prompt = pathAt(reply, 1);
        // If both paths are "/", no item was created and no prompt will create one.
        if (pathAt(reply, 0).path() == QLatin1String(kNoObject) &&
            prompt.path() == QLatin1String(kNoObject)) {
          malformed(method, QStringLiteral("neither an item nor a prompt"));
        }
        // With no prompt the item already exists and the future is ready; otherwise it finishes
        // with the prompt.
        return showPrompt(bus, timeout, reply, prompt, method);
      })
      .unwrap();
}

}  // namespace vellicor::platform::linux_desktop
