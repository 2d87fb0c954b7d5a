#pragma once
// An EngineWindow on the stand-in engine, created as the runner creates it, with a probe hook
// that records the top-level messages the plugins would see.

#include "engine/stand_in_engine.h"
#include "engine_window.h"
#include "runner_messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace vellicor::win32::test_support {

struct SeenMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class RunnerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  void TearDown() override {
    window_.reset();
    CoUninitialize();
  }

  // Creates the window at the runner's origin and size; false when creation failed.
  bool createRunnerWindow(std::optional<UINT> dpi = std::nullopt) {
    library_ = std::make_unique<StandInEngineLibrary>(dpi);
    window_ = std::make_unique<EngineWindow>(*library_, EngineProject{L"data", {"--flag"}});
    if (!window_->createPopupWindow(kWindowTitle, POINT{10, 10}, SIZE{500, 600})) {
      return false;
    }
    engine()
        ->registrarForPlugin("TestProbe")
        .addTopLevelWindowHook(
            [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
              seen_.push_back({message, wParam, lParam});
              return std::nullopt;
            });
    return true;
  }

  StandInEngine* engine() const { return library_->currentEngine(); }
  HWND window() const { return window_->windowHandle(); }

  bool sawMessage(UINT message, WPARAM wParam) const {
    for (const SeenMessage& seen : seen_) {
      if (seen.message == message && seen.wParam == wParam) {
        return true;
      }
    }
    return false;
  }

  std::unique_ptr<StandInEngineLibrary> library_;
  std::unique_ptr<EngineWindow> window_;
  std::vector<SeenMessage> seen_;
};

}  // namespace vellicor::win32::test_support
