#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QVariant>

#include <memory>
#include <optional>

namespace vellicor::ui {

// The notifications-disabled dialog as the notification service asks for it (QML singleton
// `NotificationsPrompt`): ask() has the views open one `NotificationsDisabledDialog`
// (disabledDialogRequested) and completes with its answer(): true for "Open Settings", false
// for "Not now", none when dismissed. A question asked while one is open is answered none
// at once (the service asks one at a time anyway). UI thread only.
class NotificationsPrompt : public QObject {
  Q_OBJECT

 public:
  explicit NotificationsPrompt(QObject* parent = nullptr);
  ~NotificationsPrompt() override;

  QFuture<std::optional<bool>> ask();
  // The dialog's result: a bool, or null / undefined when it was dismissed.
  Q_INVOKABLE void answer(const QVariant& result);

 signals:
  void disabledDialogRequested();

 private:
  std::unique_ptr<QPromise<std::optional<bool>>> open_;
};

}  // namespace vellicor::ui
