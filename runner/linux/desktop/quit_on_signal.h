#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace vellicor::runner {

// Ends the event loop with code 0 when the process gets SIGTERM, SIGINT or SIGHUP, so that a
// desktop session's logout or Ctrl+C leaves through the normal exit path. The handler only
// writes one byte to a socket pair; the loop reads it. One instance per process, UI thread.
class QuitOnSignal : public QObject {
  Q_OBJECT

 public:
  QuitOnSignal();
  ~QuitOnSignal() override;
  QuitOnSignal(const QuitOnSignal&) = delete;
  QuitOnSignal& operator=(const QuitOnSignal&) = delete;

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vellicor::runner
