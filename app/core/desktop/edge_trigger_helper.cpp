/*
 * Keeps the runner's edge monitor in step with the edge-trigger settings and turns each runner
 * trigger into a popup show. configureEdgeTrigger installs the trigger handler once, then either
 * asks the runner to stop the monitor or, when none runs or it runs on the other side, to start
 * it. The start reply sets active_ and side_, which handleEdgeTrigger reads. Runner failures,
 * whether thrown at call time or delivered through the reply future, end as a logged warning and a
 * false or ignored result. Each reply callback is tied to lifetime_.token().
 */
#include "core/desktop/edge_trigger_helper.h"
#include "core/logging/error_text.h"

#include "core/logging/logger.h"

#include <QPromise>

#include <exception>

namespace vellicor::desktop {
namespace {

logging::Logger& log() {
  return logging::Logger::named(QStringLiteral("EdgeTriggerHelper"));
}

QString describe(const std::exception_ptr& error) {
  return logging::errorText(error);
}

}  // namespace

EdgeTriggerHelper::EdgeTriggerHelper(runner_api::RunnerWindowApi& runner,
                                     window::PopupWindowControl& popup, clock::Clock& clock,
                                     InstallHandler installHandler)
    : runner_(runner), popup_(popup), clock_(clock), installHandler_(std::move(installHandler)) {}

// Replaces the installed handler, which captures this, with an empty one; skipped when nothing was
// installed.
EdgeTriggerHelper::~EdgeTriggerHelper() {
  if (handlerInstalled_ && installHandler_) {
    installHandler_({});
  }
}

void EdgeTriggerHelper::installEdgeTriggerHandler() {
  if (handlerInstalled_) {
    return;
  }
  // Set before the installer runs, and even when installHandler_ is empty, so later configure
  // calls never install again.
  handlerInstalled_ = true;
  if (installHandler_) {
    installHandler_([this](bool) { handleEdgeTrigger(); });
  }
}

QFuture<void> EdgeTriggerHelper::configureEdgeTrigger(bool enabled, bool onRight) {
  installEdgeTriggerHandler();
  if (!enabled) {
    if (active_) {
      requestEdgeMonitorStop();
    }
    active_ = false;
    return history::readyFuture();
  }
  if (active_ && side_ == onRight) {
    return history::readyFuture();  // already running on this side
  }
  // The returned future finishes only after the start reply was handled, so a caller waiting on it
  // already sees active_ updated.
  auto done = std::make_shared<QPromise<void>>();
  done->start();
  QFuture<void> result = done->future();
  history::whenFinished(requestEdgeMonitorStart(onRight), lifetime_.token(),
                        [this, onRight, done](const QFuture<bool>& started) {
                          // A false result leaves side_ as it was; active_ false makes the next
                          // enabled call start again whatever the side.
                          active_ = started.result();
                          if (active_) {
                            side_ = onRight;
                          }
                          done->finish();
                        });
  return result;
}

QFuture<bool> EdgeTriggerHelper::requestEdgeMonitorStart(bool onRight) {
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  QFuture<bool> result = promise->future();
  QFuture<bool> reply;
  // A throw at call time becomes a failed future, so both kinds of failure go through the one
  // logging path below.
  try {
    reply = runner_.startEdgeMonitor(onRight, kThreshold, kDwellMs, kCooldownMs);
  } catch (...) {
    reply = history::failedFuture<bool>(std::current_exception());
  }
  history::whenFinished(reply, lifetime_.token(), [promise](const QFuture<bool>& finished) {
    bool started = false;
    try {
      started = history::takeResult(finished);
    } catch (...) {
      log().warning(QStringLiteral("Failed to start edge monitor"),
                    describe(std::current_exception()));
      started = false;
    }
    // Always yields a value: channel failures become false, so configureEdgeTrigger's future never
    // fails for them.
    promise->addResult(started);
    promise->finish();
  });
  return result;
}

void EdgeTriggerHelper::requestEdgeMonitorStop() {
  QFuture<bool> reply;
  try {
    reply = runner_.stopEdgeMonitor();
  } catch (...) {
    reply = history::failedFuture<bool>(std::current_exception());
  }
  // The stop reply's value is discarded; only a failure is logged.
  history::whenFinished(reply, lifetime_.token(), [](const QFuture<bool>& finished) {
    try {
      static_cast<void>(history::takeResult(finished));
    } catch (...) {
      log().warning(QStringLiteral("Failed to stop edge monitor"),
                    describe(std::current_exception()));
    }
  });
}

void EdgeTriggerHelper::handleEdgeTrigger() {
  // Checked before the gate, so a dropped trigger leaves lastTriggerMs_ unchanged.
  if (!active_ || popup_.windowTransitionBusy()) {
    return;  // dropped, not queued
  }
  const std::int64_t now = clock_.monotonicMs();
  // "More than 599,999 µs" in whole milliseconds.
  if (lastTriggerMs_ && now - *lastTriggerMs_ < kGateMs) {
    return;
  }
  lastTriggerMs_ = now;
  popup_.showOrFocusWindow();
}

}  // namespace vellicor::desktop
