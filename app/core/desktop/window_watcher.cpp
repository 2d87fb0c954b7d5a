/*
 * Turns the popup window's toolkit events into actions: a close request saves the width and hides,
 * a focus loss hides unless the window is hidden or kept on top, a show event shows a hidden
 * window, and user moves and resizes lead to a re-dock once they settle. Geometry events share one
 * settle timer on the clock; events during a show/hide transition are skipped, and settled waits
 * again while the layout service is still placing the window. Failures are logged as warnings;
 * returned futures are checked through logFailure once they finish.
 */
#include "core/desktop/window_watcher.h"
#include "core/logging/error_text.h"

#include "core/logging/logger.h"

#include <exception>

namespace vellicor::desktop {
namespace {

logging::Logger& log() {
  return logging::Logger::named(QStringLiteral("WindowWatcher"));
}

QString describe(const std::exception_ptr& error) {
  return logging::errorText(error);
}

// Logs a failure of `future` once it finished.
void logFailure(const QFuture<void>& future, std::weak_ptr<void> alive, QString message) {
  history::whenFinished(future, std::move(alive), [message](const QFuture<void>& finished) {
    try {
      history::takeResult(finished);
    } catch (...) {
      log().warning(message, describe(std::current_exception()));
    }
  });
}

}  // namespace

WindowWatcher::WindowWatcher(window::WindowEventSource& events, window::PopupWindowHost& window,
                             window::PopupWindowControl& popup, window::WindowLayoutService& layout,
                             clock::Clock& clock, KeepOnTop keepOnTop)
    : events_(events),
      window_(window),
      popup_(popup),
      layout_(layout),
      clock_(clock),
      keepOnTop_(std::move(keepOnTop)) {
  // The listener captures this; the destructor replaces it with an empty one.
  events_.setEventListener([this](window::WindowEvent event) { handleWindowEvent(event); });
}

WindowWatcher::~WindowWatcher() {
  events_.setEventListener({});
}

void WindowWatcher::enableClosePrevention() {
  try {
    events_.setPreventClose(true);
  } catch (...) {
    log().warning(QStringLiteral("Failed to set prevent close"),
                  describe(std::current_exception()));
  }
}

void WindowWatcher::handleWindowEvent(window::WindowEvent event) {
  using window::WindowEvent;
  switch (event) {
    case WindowEvent::show:
      try {
        // A "show" of a window that really became visible finds it visible: nothing to do.
        if (!window_.isVisible()) {
          popup_.showOrFocusWindow();
        }
      } catch (...) {
        log().warning(QStringLiteral("Failed to show window"), describe(std::current_exception()));
      }
      break;
    case WindowEvent::close:
      handleWindowClose();
      break;
    case WindowEvent::blur:
      handleWindowBlur();
      break;
    case WindowEvent::resized:
      userGeometryChanged(true);
      break;
    case WindowEvent::moved:
      userGeometryChanged(false);
      break;
    case WindowEvent::focus:
      break;
  }
}

void WindowWatcher::handleWindowClose() {
  // The close handler does not look at the busy flag.
  try {
    // A failed save is logged and the hide below still runs.
    layout_.saveWindowSize(layout_.getWindowSize());
  } catch (...) {
    log().warning(QStringLiteral("Failed to close window"), describe(std::current_exception()));
  }
  hideLogged();
}

void WindowWatcher::handleWindowBlur() {
  if (popup_.windowTransitionBusy()) {
    return;
  }
  try {
    // The hide at the end of a slide also takes the focus away: a hidden window stays so.
    if (!window_.isVisible() || (keepOnTop_ && keepOnTop_())) {
      return;
    }
  } catch (...) {
    // A throw from either check skips the hide without a log record.
    return;
  }
  hideLogged();
}

void WindowWatcher::hideLogged() {
  logFailure(popup_.hideWindow(), lifetime_.token(), QStringLiteral("Failed to close window"));
}

void WindowWatcher::userGeometryChanged(bool resized) {
  if (popup_.windowTransitionBusy()) {
    return;  // the transition's own moves
  }
  // A resize stays pending through later moves until settled consumes it, so a resize followed by
  // a move still saves the width.
  resizePending_ = resizePending_ || resized;
  // Each event replaces settle_, so a burst of events ends in one settled call kSettleMs after the
  // last one.
  settle_ = clock_.after(kSettleMs, [this] { settled(); });
}

void WindowWatcher::settled() {
  // Moves the fired handle out first, so the re-arm below fills an empty slot and the old handle
  // is released on return.
  const std::unique_ptr<clock::TimerHandle> done = std::move(settle_);
  if (layout_.placementInProgress()) {
    // The layout service is still moving the window: look again once it has settled.
    settle_ = clock_.after(kSettleMs, [this] { settled(); });
    return;
  }
  // Cleared before the remaining checks, so a resize whose re-dock is skipped is not carried into
  // the next settle.
  const bool resized = std::exchange(resizePending_, false);
  if (popup_.windowTransitionBusy()) {
    return;
  }
  try {
    // Bounds the layout service placed itself, such as start-up docking or slide frames, are not a
    // user change: no save and no re-dock.
    if (!window_.isVisible() || layout_.isOwnPlacement(window_.bounds())) {
      return;
    }
    if (resized) {
      layout_.saveWindowSize(layout_.getWindowSize());
    }
  } catch (...) {
    log().warning(QStringLiteral("Failed to save window size"), describe(std::current_exception()));
    return;
  }
  // A failure of the re-dock arrives through the future and is logged once it finishes.
  logFailure(layout_.updateWindowBounds(std::nullopt, true), lifetime_.token(),
             QStringLiteral("Failed to dock window"));
}

}  // namespace vellicor::desktop
