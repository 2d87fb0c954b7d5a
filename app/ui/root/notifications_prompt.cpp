/*
 * Links a C++ future to a QML dialog. ask keeps a single open promise and requests the dialog, and
 * answer fulfils that promise and drops it.
 */
#include "ui/root/notifications_prompt.h"

namespace vellicor::ui {

namespace {

// Builds a future that is already finished with the given value, for replies that need no dialog.
QFuture<std::optional<bool>> answered(std::optional<bool> value) {
  QPromise<std::optional<bool>> promise;
  promise.start();
  promise.addResult(value);
  promise.finish();
  return promise.future();
}

}  // namespace

NotificationsPrompt::NotificationsPrompt(QObject* parent) : QObject(parent) {}

// An invalid variant is not a bool, so an open question is finished with none and its future still
// completes.
NotificationsPrompt::~NotificationsPrompt() {
  answer(QVariant());
}

QFuture<std::optional<bool>> NotificationsPrompt::ask() {
  if (open_) {
    return answered(std::nullopt);
  }
  open_ = std::make_unique<QPromise<std::optional<bool>>>();
  open_->start();
  QFuture<std::optional<bool>> future = open_->future();
  emit disabledDialogRequested();
  return future;
}

void NotificationsPrompt::answer(const QVariant& result) {
  if (!open_) {
    return;
  }
  // Moved out first, so open_ is already empty while the result is delivered.
  const std::unique_ptr<QPromise<std::optional<bool>>> open = std::move(open_);
  std::optional<bool> value;
  // Only an actual bool counts; null, undefined or a number such as 1 give none.
  if (result.typeId() == QMetaType::Bool) {
    value = result.toBool();
  }
  open->addResult(value);
  open->finish();
}

}  // namespace vellicor::ui
