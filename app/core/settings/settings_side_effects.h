#pragma once

#include <QFuture>
#include <QString>

#include <optional>

namespace vellicor::settings {

// The side effects that some setters apply after publishing. Implemented by the desktop
// services (global hotkeys, screen-edge trigger, window placement); the futures complete on
// the UI thread. An implementation may fail its future; the setter then fails after its
// state was published.

class HotkeyRegistrar {
 public:
  virtual ~HotkeyRegistrar() = default;
  // Brings the registered global hotkeys in line with the three stored-hotkey texts.
  virtual QFuture<void> registerHotkeys(const QString& pastePreviousJson,
                                        const QString& pasteSequentialJson,
                                        const QString& showMainJson) = 0;
};

class EdgeTriggerConfigurator {
 public:
  virtual ~EdgeTriggerConfigurator() = default;
  // Starts the screen-edge monitor on the given side, or stops it.
  virtual QFuture<void> configureEdgeTrigger(bool enabled, bool onRight) = 0;
};

class WindowBoundsUpdater {
 public:
  virtual ~WindowBoundsUpdater() = default;
  // Docks the pop-up again at the side stored under "window_side"; width none keeps the
  // current width.
  virtual QFuture<void> updateWindowBounds(std::optional<double> width, bool animate) = 0;
};

}  // namespace vellicor::settings
