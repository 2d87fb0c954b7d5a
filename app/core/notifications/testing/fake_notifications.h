#pragma once

#include "core/history/future_utils.h"
#include "core/notifications/notification_platform.h"

#include <QList>

#include <stdexcept>

namespace vellicor::notifications {

// A notification service in memory: keeps the identity and the toasts, answers the
// initialisation with `initAnswer` (none: fails it), and `tap` plays a click.
class FakeNotificationPlatform : public NotificationPlatform {
 public:
  std::optional<bool> initAnswer = true;
  bool failShow = false;
  NotificationIdentity identity;
  ResponseHandler onResponse;
  QList<Toast> shown;
  int initializeCalls = 0;
  int cancelAllCalls = 0;

  QFuture<bool> initialize(const NotificationIdentity& id, ResponseHandler handler) override {
    ++initializeCalls;
    identity = id;
    onResponse = std::move(handler);
    if (!initAnswer) {
      return history::failedFuture<bool>(
          std::make_exception_ptr(NotificationError("no notification service")));
    }
    return history::readyFuture(*initAnswer);
  }
  void show(const Toast& toast) override {
    if (failShow) {
      throw NotificationError("the service went away");
    }
    shown.append(toast);
  }
  void cancelAll() override { ++cancelAllCalls; }

  void tap(const std::optional<QString>& payload) { onResponse(payload); }
};

}  // namespace vellicor::notifications
