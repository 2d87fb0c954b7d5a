#pragma once

#include <QFuture>
#include <QString>

#include <cstdint>
#include <functional>

namespace vellicor::runner_api {

// The runner's methods that capture and paste call (channel "vellicor/windows"). Implemented
// on the method channel by WindowsChannelClient; tests use a fake. UI thread only. Each
// future finishes on the UI thread's event loop; a failed or refused call fails its future
// (the callers treat that as the channel's failure reply).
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

// The runner's window methods: placement, activation, frame and the screen-edge monitor.
// Same threading and failure rules as RunnerApi.
class RunnerWindowApi {
 public:
  virtual ~RunnerWindowApi() = default;

  // Centres the window on the work area (activating it).
  virtual QFuture<bool> centerWindow() = 0;
  // The invisible frame borders, one byte each: left, top, right, bottom (byte 0 = left).
  virtual QFuture<std::int64_t> getDwmBounds() = 0;
  // Moves the window's origin to (scaleFactor * x, scaleFactor * y), without activating it.
  virtual QFuture<bool> moveWindowNA(double x, double y, double scaleFactor) = 0;
  // Shows the window and brings it to the front with the keyboard focus.
  virtual QFuture<bool> showActivate() = 0;
  virtual QFuture<bool> setFrameChanged() = 0;
  // Frame border colour as a COLORREF (0x00BBGGRR).
  virtual QFuture<bool> setDmwBorderColor(std::int64_t colorRef) = 0;
  // True when the pointer watch is running.
  virtual QFuture<bool> startEdgeMonitor(bool onRight, int threshold = 4, int dwellMs = 120,
                                         int cooldownMs = 800) = 0;
  virtual QFuture<bool> stopEdgeMonitor() = 0;
};

// The runner's questions about the desktop.
class RunnerSystemApi {
 public:
  virtual ~RunnerSystemApi() = default;

  virtual QFuture<bool> isDarkTaskbar() = 0;
  // `appUserModelId` empty: only the desktop-wide switch is asked.
  virtual QFuture<bool> isNotificationsEnabled(const QString& appUserModelId = {}) = 0;
  virtual QFuture<bool> isHighContrast() = 0;
};

// The one call the runner makes back: the pointer rested at the watched screen edge.
using EdgeTriggerHandler = std::function<void(bool onRight)>;

}  // namespace vellicor::runner_api
