/*
 * Drives desktop notifications through the injected NotificationPlatform and the callbacks in
 * Services. initNotifications must run first: it initialises the platform once and sets ready_
 * from its answer. newEntryNotifier and notifyMessage do nothing until ready_ is true. Callbacks
 * handed to the platform check a token from lifetime_ and do nothing once it has expired. Platform
 * failures that are caught are logged at ALL under the Notifications logger instead of being
 * passed on.
 */
#include "core/notifications/notification_service.h"

#include "core/logging/logger.h"

#include <QPromise>

#include <memory>

namespace vellicor::notifications {

namespace {

logging::Logger& log() {
  return logging::Logger::named(QStringLiteral("Notifications"));
}

// True unless the call answered false: a failed call or one without a reply counts as true.
bool answerOrTrue(QFuture<bool>& reply) {
  try {
    // waitForFinished rethrows an exception stored in the future, and the catch turns it into
    // true.
    reply.waitForFinished();
    return reply.resultCount() == 0 || reply.result();
  } catch (...) {
    return true;
  }
}

}  // namespace

NotificationService::NotificationService(Services services) : services_(std::move(services)) {}

QFuture<void> NotificationService::initNotifications() {
  // A second call returns at once. initialized_ is set before initialize runs, so an initialize
  // that throws is not retried.
  if (initialized_) {
    return history::readyFuture();
  }
  initialized_ = true;
  NotificationIdentity identity;
  identity.iconPath = services_.assetFilePath(QString::fromLatin1(kAppIconAsset));
  QFuture<bool> answer;
  try {
    answer = services_.platform.initialize(
        identity, [this, alive = lifetime_.token()](const std::optional<QString>& payload) {
          if (!alive.expired()) {
            handleNotificationTap(payload);
          }
        });
  } catch (const std::exception& error) {
    log().log(logging::Level::all, QStringLiteral("Failed to initialize notifications"),
              QString::fromStdString(error.what()));
    return history::readyFuture();
  }
  // The shared QPromise lets the later lambda complete the returned future. It finishes whether
  // the answer succeeds or throws.
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  history::whenFinished(answer, lifetime_.token(), [this, promise](QFuture<bool> done) {
    try {
      done.waitForFinished();
      // ready_ becomes true only for a true result; no result or an exception leaves it false.
      ready_ = done.resultCount() > 0 && done.result();
    } catch (...) {
      ready_ = false;
    }
    promise->finish();
  });
  return promise->future();
}

history::NotifyNewEntry NotificationService::newEntryNotifier() {
  // ready_ is read when this is called: a notifier requested before initialisation has finished is
  // empty and stays empty.
  if (!ready_) {
    return {};
  }
  return [this, alive = lifetime_.token()](const records::ClipboardEntry& entry) {
    if (!alive.expired()) {
      notifyNewEntry(entry);
    }
  };
}

void NotificationService::notifyNewEntry(const records::ClipboardEntry& entry) {
  const QFuture<QString> body = entry.notificationText(services_.imagesDir(), services_.texts);
  history::whenFinished(body, lifetime_.token(), [this, id = entry.id](QFuture<QString> text) {
    try {
      Toast toast;
      toast.body = history::takeResult(text);
      // The id travels as payload text and comes back through handleNotificationTap, which parses
      // it with toLongLong.
      toast.payload = QString::number(id);
      toast.silent = !services_.notificationSound();
      services_.platform.show(toast);
    } catch (const std::exception& error) {
      log().log(logging::Level::all, QStringLiteral("Failed to show notification"),
                QString::fromStdString(error.what()));
    }
  });
}

bool NotificationService::notifyMessage(const QString& message) {
  if (!ready_) {
    return false;
  }
  try {
    // The payload stays empty, so a tap on this toast parses no id: it only shows the window and
    // scrolls the list.
    Toast toast;
    toast.id = 1;
    toast.body = message;
    toast.silent = true;
    services_.platform.show(toast);
    return true;
  } catch (const std::exception& error) {
    log().log(logging::Level::all, QStringLiteral("Failed to show notification"),
              QString::fromStdString(error.what()));
    return false;
  }
}

void NotificationService::handleNotificationTap(const std::optional<QString>& payload) {
  services_.window.showOrFocusWindow();
  bool isNumber = false;
  // A missing or non-numeric payload leaves isNumber false. For example, payload "42" gives id 42,
  // while "abc" skips the copy.
  const qint64 id = payload ? payload->toLongLong(&isNumber) : 0;
  // An empty clipboardHistoryId compares unequal, so the entry is copied. An entry whose id
  // matches the clipboard's is not copied again.
  if (isNumber && services_.clipboardHistoryId() != id) {
    const std::optional<records::ClipboardEntry> entry = services_.findEntry(id);
    if (entry && services_.historyPageMounted()) {
      services_.copyEntry(*entry);
    }
  }
  services_.scrollHistoryToTop();
}

QFuture<bool> NotificationService::checkNotificationsEnabled() {
  QFuture<bool> reply;
  try {
    // A default identity supplies the same appUserModelId that initNotifications registers.
    reply = services_.system.isNotificationsEnabled(NotificationIdentity().appUserModelId);
  } catch (...) {
    // A throw before any reply counts as allowed, as answerOrTrue does for failed replies.
    return history::readyFuture(true);
  }
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  history::whenFinished(reply, lifetime_.token(), [this, promise](QFuture<bool> done) {
    const bool enabled = answerOrTrue(done);
    if (!enabled && services_.historyPageMounted()) {
      // The dialog's future is not waited on, so the answer is delivered while the dialog may
      // still be open.
      showNotificationsDisabledDialog();
    }
    promise->addResult(enabled);
    promise->finish();
  });
  return promise->future();
}

QFuture<void> NotificationService::showNotificationsDisabledDialog() {
  // dialogOpen_ prevents a second dialog while one is showing. Every exit path below clears it.
  if (!services_.historyPageMounted() || dialogOpen_) {
    return history::readyFuture();
  }
  dialogOpen_ = true;
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<std::optional<bool>> answer;
  try {
    answer = services_.showDisabledDialog();
  } catch (...) {
    dialogOpen_ = false;
    promise->finish();
    return promise->future();
  }
  history::whenFinished(answer, lifetime_.token(),
                        [this, promise](QFuture<std::optional<bool>> done) {
                          dialogOpen_ = false;
                          std::optional<bool> accepted;
                          try {
                            accepted = history::takeResult(done);
                          } catch (...) {
                            // A failed dialog future counts as dismissed, so the settings open
                            // only for an explicit true.
                            accepted.reset();
                          }
                          if (accepted == true) {
                            openNotificationSettings();
                          }
                          promise->finish();
                        });
  return promise->future();
}

void NotificationService::openNotificationSettings() {
  services_.launchUri(QString::fromLatin1(kNotificationSettingsUri));
}

void NotificationService::cancelAll() {
  try {
    // A std::exception from the platform is only logged and never leaves this method.
    services_.platform.cancelAll();
  } catch (const std::exception& error) {
    log().log(logging::Level::all, QStringLiteral("Failed to cancel notifications"),
              QString::fromStdString(error.what()));
  }
}

}  // namespace vellicor::notifications
