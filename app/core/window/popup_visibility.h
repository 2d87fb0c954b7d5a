#pragma once

#include "core/window/popup_window_control.h"
#include "core/window/window_layout_service.h"

#include <functional>
#include <map>
#include <memory>

namespace vellicor::window {

// The two settings that a transition reads when it starts.
struct PopupSettings {
  bool windowOnRight = true;
  bool slideAnimation = true;
};

// Shows and hides the pop-up, sliding it in from beyond the screen edge on its side and out
// again (16 ms frames over 400 ms, moved by the runner's moveWindowNA without activation)
// when the slide animation is on and the off-screen place is on no display; otherwise it
// appears and disappears in place.
//
// Every call raises the transition generation: a running slide whose generation is no
// longer current stops at its next frame, and only the current transition clears the busy
// flag. `layout` must outlive this object. UI thread only.
class PopupVisibility final : public PopupWindowControl {
 public:
  // Settings used when none are reachable: both true.
  using SettingsSource = std::function<PopupSettings()>;

  static constexpr int kSlideMs = 400;
  static constexpr int kFrameIntervalMs = 16;

  PopupVisibility(WindowLayoutService& layout, SettingsSource settings);
  PopupVisibility(const PopupVisibility&) = delete;
  PopupVisibility& operator=(const PopupVisibility&) = delete;
  ~PopupVisibility() override;

  QFuture<void> showOrFocusWindow() override;
  QFuture<void> hideWindow() override;
  QFuture<void> toggleWindow() override;
  bool windowTransitionBusy() const override { return busy_; }

  QFuture<void> setWindowVisible(bool show);
  int slideGeneration() const { return generation_; }

 private:
  struct Slide;
  using Done = std::shared_ptr<QPromise<void>>;
  // What one transition knows once the frame borders are in.
  struct Plan {
    int generation = 0;
    bool show = true;
    bool onRight = true;
    double width = 0;
    FrameBorders borders;
    Rect target;
  };

  void planned(Plan plan, bool slide, const Done& done);
  void showThenSlide(const Plan& plan, const Done& done);
  void showInPlace(const Plan& plan, const Done& done);
  void startSlide(const Plan& plan, const Rect& from, const Rect& to, const Done& done);
  void slideStep(int generation);
  void frameMoved(int generation, bool last);
  Rect offScreen(const Rect& target, bool onRight, const FrameBorders& borders) const;
  bool hidingNow() const { return busy_ && !currentShow_; }
  void end(int generation, const Done& done, std::exception_ptr error = {});

  WindowLayoutService& layout_;
  PopupWindowHost& window_;
  SettingsSource settings_;
  bool busy_ = false;
  bool currentShow_ = false;
  int generation_ = 0;
  // Running slides by generation; an old one ends at its next frame.
  std::map<int, std::unique_ptr<Slide>> slides_;
  history::Lifetime lifetime_;
};

}  // namespace vellicor::window
