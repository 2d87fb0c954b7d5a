/*
 * Test doubles for the runner's system API and the pop-up control. FakeRunnerSystemApi answers
 * each question with an already finished future. FakePopupWindowControl appends each call's name
 * to calls and reports busy as its transition state.
 */
#pragma once

#include "core/history/future_utils.h"
#include "core/runner_api/runner_api.h"
#include "core/window/popup_window_control.h"

#include <QStringList>

#include <optional>
#include <stdexcept>

namespace vellicor::tray {

// The runner's desktop questions, answered at once. A reply of none fails the call.
class FakeRunnerSystemApi : public runner_api::RunnerSystemApi {
 public:
  // Set it to std::nullopt to make isDarkTaskbar fail; the other two questions always succeed.
  std::optional<bool> darkTaskbar = false;

  QFuture<bool> isDarkTaskbar() override { return reply(darkTaskbar); }
  QFuture<bool> isNotificationsEnabled(const QString&) override { return reply(true); }
  QFuture<bool> isHighContrast() override { return reply(false); }

 private:
  static QFuture<bool> reply(std::optional<bool> value) {
    if (!value) {
      // Its message is the error text the service tests expect in the logged warning.
      return history::failedFuture<bool>(
          std::make_exception_ptr(std::runtime_error("channel unavailable")));
    }
    return history::readyFuture(*value);
  }
};

// A pop-up that records what it is asked to do.
class FakePopupWindowControl : public window::PopupWindowControl {
 public:
  QStringList calls;
  // Returned by windowTransitionBusy; the service tests set it to check that a left click is
  // ignored during a slide.
  bool busy = false;

  QFuture<void> showOrFocusWindow() override { return record("showOrFocus"); }
  QFuture<void> hideWindow() override { return record("hide"); }
  QFuture<void> toggleWindow() override { return record("toggle"); }
  bool windowTransitionBusy() const override { return busy; }

 private:
  QFuture<void> record(const QString& call) {
    calls.append(call);
    return history::readyFuture();
  }
};

}  // namespace vellicor::tray
