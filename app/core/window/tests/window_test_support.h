#pragma once

#include "core/clock/testing/fake_clock.h"
#include "core/window/popup_visibility.h"
#include "core/window/testing/fake_window.h"
#include "core/window/window_layout_service.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace vellicor::window {

inline QCoreApplication& testApp() {
  static int argc = 1;
  static char name[] = "window_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

// The pop-up's services on fakes: a 1920 x 1040 work area at DPR 1, no frame borders, the
// window hidden at the runner's start place.
class WindowFixture : public ::testing::Test {
 protected:
  WindowFixture() {
    testApp();
    runner.window = &host;
  }

  testing::FakeWindowHost host;
  testing::FakeDisplays displays;
  testing::FakeRunnerWindowApi runner;
  testing::FakeWindowSizeStore sizes;
  clock::FakeClock clock;
  WindowLayoutService layout{host, displays, runner, sizes, clock};
  PopupSettings settings;
  PopupVisibility visibility{layout, [this] { return settings; }};
};

}  // namespace vellicor::window
