#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QFuture>
#include <QObject>
#include <QPromise>

#include <chrono>

namespace vellicor::platform::linux_desktop {

// A Secret Service prompt (org.freedesktop.Secret.Prompt) shown and waited for. The wait has
// no time limit, as the user may take a while to answer the service's dialog, but it ends
// when the service that owns the prompt leaves the bus. UI thread only.
class SecretPrompt final : public QObject {
  Q_OBJECT

 public:
  // Subscribes to Completed from `owner` (the service's unique bus name) on `path`, then calls
  // Prompt with no parent window. The future finishes when the prompt completed and fails with
  // SecureStoreError when it was dismissed, the call failed, Completed was malformed or the
  // owner left the bus. `what` names the step in error texts.
  static QFuture<void> show(QDBusConnection bus, const QString& owner, const QDBusObjectPath& path,
                            std::chrono::milliseconds callTimeout, const QString& what);

 private slots:
  void onCompleted(const QDBusMessage& signal);

 private:
  SecretPrompt(QDBusConnection bus, QString owner, QDBusObjectPath path, QString what);
  void start(std::chrono::milliseconds callTimeout);
  void fail(const QString& reason);
  void finish();

  QDBusConnection bus_;
  QString owner_;
  QDBusObjectPath path_;
  QString what_;
  QPromise<void> promise_;
  bool done_ = false;
};

}  // namespace vellicor::platform::linux_desktop
