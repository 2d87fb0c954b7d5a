/*
 * Test doubles for the desktop services' collaborators: each records its calls in public fields
 * that a test reads and sets, and its fail or busy flags switch it to a failure path. Most
 * failures come back as already-failed futures, while FakeEdgeConfigurator throws at the call and
 * FakeStartAtLogin throws from exists(), so tests cover both ways an error can arrive.
 * FakeSleepWake lets a test deliver an event, through report, to whatever handler the code under
 * test installed.
 */
#pragma once

#include "core/autostart/start_at_login.h"
#include "core/desktop/sleep_wake.h"
#include "core/history/future_utils.h"
#include "core/settings/settings_side_effects.h"
#include "core/window/popup_window_control.h"

#include <QStringList>

#include <stdexcept>
#include <vector>

namespace vellicor::desktop::testing {

// Records the calls; transitions finish at once unless `busy` is set by the test.
class FakePopupControl : public window::PopupWindowControl {
 public:
  bool busy = false;
  int showOrFocusCount = 0;
  int hideCount = 0;
  int toggleCount = 0;
  bool failHide = false;

  // Counts the call but changes nothing, so windowTransitionBusy depends only on busy.
  QFuture<void> showOrFocusWindow() override {
    ++showOrFocusCount;
    return history::readyFuture();
  }
  QFuture<void> hideWindow() override {
    ++hideCount;
    // Only hide can fail; show and toggle always return a finished future.
    if (failHide) {
      return history::failedFuture<void>(
          std::make_exception_ptr(std::runtime_error("hide failed")));
    }
    return history::readyFuture();
  }
  QFuture<void> toggleWindow() override {
    ++toggleCount;
    return history::readyFuture();
  }
  bool windowTransitionBusy() const override { return busy; }
};

class FakeHotkeyRegistrar : public settings::HotkeyRegistrar {
 public:
  bool fail = false;
  std::vector<QStringList> calls;
  QFuture<void> registerHotkeys(const QString& previous, const QString& sequential,
                                const QString& show) override {
    calls.push_back({previous, sequential, show});
    if (fail) {
      return history::failedFuture<void>(
          std::make_exception_ptr(std::runtime_error("grab refused")));
    }
    return history::readyFuture();
  }
};

class FakeEdgeConfigurator : public settings::EdgeTriggerConfigurator {
 public:
  bool throwAtCall = false;
  std::vector<std::pair<bool, bool>> calls;
  QFuture<void> configureEdgeTrigger(bool enabled, bool onRight) override {
    // The call is recorded before the throw, so a failing call still appears in calls.
    calls.emplace_back(enabled, onRight);
    if (throwAtCall) {
      throw std::runtime_error("channel gone");
    }
    return history::readyFuture();
  }
};

class FakeStartAtLogin : public autostart::StartAtLoginEntry {
 public:
  bool present = false;
  std::string command;  // what create() wrote
  bool fail = false;
  int creates = 0;
  int removes = 0;

  // Only exists() honours fail; create and remove always succeed.
  bool exists() override {
    if (fail) {
      throw std::runtime_error("access denied");
    }
    return present;
  }
  void create() override {
    ++creates;
    present = true;
    command = "\"/opt/vellicor/vellicor\" /startup";
  }
  void remove() override {
    ++removes;
    present = false;
  }
};

class FakeSleepWake : public SleepWakeMonitor {
 public:
  Handler handler;
  int terminations = 0;
  void setHandler(Handler h) override { handler = std::move(h); }
  void terminateWindow() override { ++terminations; }
  // Does nothing while no handler is set, like an empty handler that drops the event.
  void report(const QString& name) {
    if (handler) {
      handler(name);
    }
  }
};

}  // namespace vellicor::desktop::testing
