#pragma once

#include "ui/clearhistory/clear_history.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>

namespace vellicor::ui::clearhistory {

// The clear-history operation as QML starts it (QML singleton `ClearHistory`), from the
// history window's menu and from the settings screen: request() asks the views for the
// options dialog (optionsRequested, with the defaults clipboard and history ticked, favourites
// not); the dialog's answer() clears. Every request opens its own dialog. A failure is shown
// through showError. `services` must outlive the controller. UI thread only.
class ClearHistoryController : public QObject {
  Q_OBJECT

 public:
  ClearHistoryController(ClearServices services, std::function<void(const QString&)> showError,
                         QObject* parent = nullptr);

  Q_INVOKABLE void request();
  // The dialog's result: the option bits, 0 for Cancel, null or undefined when dismissed.
  Q_INVOKABLE void answer(const QVariant& result);

  // The future of the clear that the last answer started (tests wait on it).
  QFuture<void> lastClear() const { return lastClear_; }

 signals:
  void optionsRequested(bool clipboard, bool history, bool favorites);

 private:
  ClearServices services_;
  std::function<void(const QString&)> showError_;
  QFuture<void> lastClear_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vellicor::ui::clearhistory
