/*
 * Drives one Secret Service prompt to its end and reports the outcome through a QFuture. show()
 * creates an object that owns itself, and its start() sets up two things before calling Prompt: a
 * watcher that reacts when the owning service leaves the bus, and a subscription to the prompt's
 * Completed signal. onCompleted() then turns the signal's dismissed flag into finish() or fail().
 * Every outcome goes through fail() or finish(). The done_ flag guards both, so only the first
 * outcome settles the promise and schedules deletion, and deletion also removes the child service
 * watcher.
 */
#include "securestore/secret_prompt.h"

#include "core/securestore/secure_store.h"
#include "securestore/dbus_reply.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>

namespace vellicor::platform::linux_desktop {
namespace {

constexpr char kPromptInterface[] = "org.freedesktop.Secret.Prompt";

}  // namespace

SecretPrompt::SecretPrompt(QDBusConnection bus, QString owner, QDBusObjectPath path, QString what)
    : bus_(std::move(bus)),
      owner_(std::move(owner)),
      path_(std::move(path)),
      what_(std::move(what)) {}

QFuture<void> SecretPrompt::show(QDBusConnection bus, const QString& owner,
                                 const QDBusObjectPath& path, std::chrono::milliseconds callTimeout,
                                 const QString& what) {
  // Owns itself until the prompt ends: fail() and finish() delete it later. (If the
  // application quits first, the unfinished promise cancels the future.)
  auto* prompt = new SecretPrompt(std::move(bus), owner, path, what);
  // The future is taken before start(), because start() can already reach fail(). deleteLater()
  // only deletes from the event loop, so prompt is still valid here.
  QFuture<void> future = prompt->promise_.future();
  prompt->start(callTimeout);
  return future;
}

void SecretPrompt::start(std::chrono::milliseconds callTimeout) {
  // The promise must be started before an exception or finish is reported on it.
  promise_.start();
  // A child of this object, so it goes with it.
  auto* owner =
      new QDBusServiceWatcher(owner_, bus_, QDBusServiceWatcher::WatchForUnregistration, this);
  connect(owner, &QDBusServiceWatcher::serviceUnregistered, this,
          [this] { fail(QStringLiteral("the Secret Service left the bus")); });
  // Subscribed before Prompt is called, so a Completed sent at once is not missed.
  if (!bus_.connect(owner_, path_.path(), kPromptInterface, QStringLiteral("Completed"), this,
                    SLOT(onCompleted(QDBusMessage)))) {
    fail(QStringLiteral("cannot wait for the prompt: ") + bus_.lastError().message());
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(owner_, path_.path(), kPromptInterface,
                                                     QStringLiteral("Prompt"));
  call << QString();  // no parent window
  whenAnswered(bus_.asyncCall(call, static_cast<int>(callTimeout.count())), this,
               [this](const QDBusMessage& reply) {
                 // A successful Prompt reply only means the dialog was shown, and the outcome
                 // arrives later in Completed. So only an error reply ends the wait here.
                 if (reply.type() != QDBusMessage::ReplyMessage) {
                   const QDBusError error(reply);
                   fail(QStringLiteral("Prompt failed: %1: %2").arg(error.name(), error.message()));
                 }
               });
}

void SecretPrompt::onCompleted(const QDBusMessage& signal) {
  // The signature is checked first so that arguments().at(0) is never read on a message without a
  // boolean first argument.
  if (signal.signature() != QStringLiteral("bv")) {
    fail(QStringLiteral("the prompt's Completed signal has the signature \"%1\", not \"bv\"")
             .arg(signal.signature()));
  } else if (signal.arguments().at(0).toBool()) {
    fail(QStringLiteral("the prompt was dismissed"));
  } else {
    finish();
  }
}

void SecretPrompt::fail(const QString& reason) {
  // Keeps a second outcome from acting, for example the service leaving the bus after Completed
  // arrived. The promise is settled once, and deleteLater() is scheduled once.
  if (done_) {
    return;
  }
  done_ = true;
  promise_.setException(std::make_exception_ptr(
      securestore::SecureStoreError(QStringLiteral("Secret Service: %1: %2").arg(what_, reason))));
  // finish() completes the future; the exception alone leaves it running.
  promise_.finish();
  deleteLater();
}

void SecretPrompt::finish() {
  if (done_) {
    return;
  }
  done_ = true;
  promise_.finish();
  deleteLater();
}

}  // namespace vellicor::platform::linux_desktop
