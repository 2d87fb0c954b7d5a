#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWindow>

namespace vellicor {

namespace channel {
class BinaryMessenger;  // platform/channel/binary_messenger.h
}  // namespace channel

// What the runner hands to the application: the pop-up window the views are drawn in (created
// hidden; the application shows it), the application's end of the in-process messenger on
// which the runner serves the channel "vellicor/windows", and the runner's window events.
// Owned by the runner; lives until the event loop has ended. UI thread only.
class RunnerHost : public QObject {
  Q_OBJECT

 public:
  RunnerHost(QWindow* window, channel::BinaryMessenger& messenger, QObject* parent = nullptr)
      : QObject(parent), window_(window), messenger_(messenger) {}

  QWindow* window() const { return window_; }
  // Open a channel::MethodChannel named "vellicor/windows" on it to call the runner.
  channel::BinaryMessenger& messenger() const { return messenger_; }

 signals:
  // A second start asked the hidden pop-up to show itself: the window-management "show" event.
  void showRequested();

 private:
  QPointer<QWindow> window_;
  channel::BinaryMessenger& messenger_;
};

}  // namespace vellicor
