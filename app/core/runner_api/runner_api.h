#pragma once

#include <QFuture>
#include <QString>

namespace vellicor::runner_api {

// The runner's methods that the core calls (channel "vellicor/windows"). Implemented on the
// method channel; tests use a fake. UI thread only. Each future finishes on the UI thread's
// event loop; a failed or refused call fails its future (the callers treat that as the
// channel's failure reply).
class RunnerApi {
 public:
  virtual ~RunnerApi() = default;

  // Name of the application in front; "" when unknown.
  virtual QFuture<QString> getFrontAppName() = 0;

  // Puts the decoded image file at imagePath (a full path) on the clipboard; false when the
  // runner could not.
  virtual QFuture<bool> copyImage(const QString& imagePath) = 0;

  // Presses Ctrl+V in the application in front.
  virtual QFuture<bool> simulatePaste() = 0;
};

}  // namespace vellicor::runner_api
