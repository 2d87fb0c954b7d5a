/*
 * Runs each show or hide as a transition numbered by generation_. setWindowVisible raises the
 * number and waits for the frame borders; planned then picks a slide or an instant show or hide. A
 * slide is a Slide record in slides_, driven by a clock timer that sends one runner move per frame
 * and ends in frameMoved. Every path ends in end, which clears busy_ only for the current
 * generation and finishes the caller's promise once. Callbacks compare the generation they
 * captured, so an outdated transition finishes without touching the window.
 */
#include "core/window/popup_visibility.h"

#include "core/window/slide_easing.h"

#include <QPromise>

#include <algorithm>

namespace vellicor::window {

using history::readyFuture;
using history::takeResult;
using history::whenFinished;

// One running slide, owned by slides_; erasing it destroys the timer handle and so stops its
// frames.
struct PopupVisibility::Slide {
  Plan plan;
  Rect from;
  Rect to;
  std::int64_t startMs = 0;
  bool moving = false;  // the last frame's moveWindowNA is still unanswered
  Done done;
  std::unique_ptr<clock::TimerHandle> timer;
};

PopupVisibility::PopupVisibility(WindowLayoutService& layout, SettingsSource settings)
    : layout_(layout), window_(layout.window()), settings_(std::move(settings)) {}

PopupVisibility::~PopupVisibility() {
  // Unfinished futures are finished so that nobody waits on a destroyed service.
  for (auto& [generation, slide] : slides_) {
    if (!slide->done->future().isFinished()) {
      slide->done->finish();
    }
  }
}

QFuture<void> PopupVisibility::showOrFocusWindow() {
  try {
    // A visible window that is not being hidden only gets focus; during a hide, a show starts a
    // new transition that takes over.
    if (window_.isVisible() && !hidingNow()) {
      window_.focus();
      return readyFuture();
    }
  } catch (...) {
    return history::failedFuture<void>(std::current_exception());
  }
  return setWindowVisible(true);
}

QFuture<void> PopupVisibility::hideWindow() {
  return setWindowVisible(false);
}

QFuture<void> PopupVisibility::toggleWindow() {
  try {
    // During a hide this shows the window again rather than hiding it twice.
    if (window_.isVisible() && !hidingNow()) {
      return hideWindow();
    }
  } catch (...) {
    return history::failedFuture<void>(std::current_exception());
  }
  return showOrFocusWindow();
}

QFuture<void> PopupVisibility::setWindowVisible(bool show) {
  auto done = std::make_shared<QPromise<void>>();
  done->start();
  QFuture<void> result = done->future();
  // Every transition, with or without a slide, takes over from the one before.
  const int generation = ++generation_;
  // busy_ and currentShow_ always describe the newest transition; hidingNow reads both.
  busy_ = true;
  currentShow_ = show;
  layout_.cancelBoundsAnimation();

  Plan plan;
  plan.generation = generation;
  plan.show = show;
  // Settings are read once per transition; with no source, both are true.
  const PopupSettings settings = settings_ ? settings_() : PopupSettings{};
  plan.onRight = settings.windowOnRight;
  try {
    // The present width, clamped, carries the pop-up's width over to the new place; a width that
    // is not finite gives 400.
    plan.width = clampWindowWidth(window_.bounds().width());
  } catch (...) {
    end(generation, done, std::current_exception());
    return result;
  }
  whenFinished(layout_.frameBorders(), lifetime_.token(),
               [this, plan, slide = settings.slideAnimation,
                done](const QFuture<FrameBorders>& borders) mutable {
                 plan.borders = borders.result();
                 planned(plan, slide, done);
               });
  return result;
}

void PopupVisibility::planned(Plan plan, bool slide, const Done& done) {
  if (plan.generation != generation_) {
    end(plan.generation, done);  // a newer transition took over before this one began
    return;
  }
  try {
    plan.target = layout_.dockedBounds(plan.borders, plan.onRight, plan.width);
    const Rect off = offScreen(plan.target, plan.onRight, plan.borders);
    // A slide needs the setting and canSlideTo's consent for the off-screen rectangle; otherwise
    // the window shows or hides in place.
    if (slide && layout_.canSlideTo(off)) {
      if (plan.show) {
        showThenSlide(plan, done);
      } else {
        startSlide(plan, plan.target, off, done);
      }
    } else if (plan.show) {
      showInPlace(plan, done);
    } else {
      window_.hide();
      end(plan.generation, done);
    }
  } catch (...) {
    end(plan.generation, done, std::current_exception());
  }
}

Rect PopupVisibility::offScreen(const Rect& target, bool onRight,
                                const FrameBorders& borders) const {
  // Example: a 400-wide target with 16 physical border pixels at dpr 2 moves by 400 + 8 = 408, so
  // the visible frame lies wholly beyond the edge.
  const double distance =
      target.width() + horizontalFrameInset(borders, window_.devicePixelRatio());
  return target.movedBy(onRight ? distance : -distance);
}

void PopupVisibility::showThenSlide(const Plan& plan, const Done& done) {
  const double dpr = window_.devicePixelRatio();
  // Minimum and maximum height both equal the target's height, while the width stays within 280 to
  // 650.
  window_.setMinimumSize({kMinWindowWidth, plan.target.height()});
  window_.setMaximumSize({kMaxWindowWidth, plan.target.height()});
  const Rect from = offScreen(plan.target, plan.onRight, plan.borders);
  window_.setBounds(from);
  layout_.notePlaced(from);
  whenFinished(layout_.runner().showActivate(), lifetime_.token(),
               [this, plan = Plan(plan), dpr, from, done](const QFuture<bool>& shown) mutable {
                 try {
                   takeResult(shown);
                   if (plan.generation != generation_) {
                     end(plan.generation, done);
                     return;
                   }
                   Rect start = from;
                   if (window_.devicePixelRatio() != dpr) {
                     // Landed on a display with another scale: dock for that one.
                     plan.target = layout_.dockedBounds(plan.borders, plan.onRight, plan.width);
                     start = offScreen(plan.target, plan.onRight, plan.borders);
                     window_.setBounds(start);
                     layout_.notePlaced(start);
                   }
                   startSlide(plan, start, plan.target, done);
                 } catch (...) {
                   end(plan.generation, done, std::current_exception());
                 }
               });
}

void PopupVisibility::showInPlace(const Plan& plan, const Done& done) {
  const double dpr = window_.devicePixelRatio();
  window_.setMinimumSize({kMinWindowWidth, plan.target.height()});
  window_.setMaximumSize({kMaxWindowWidth, plan.target.height()});
  window_.setBounds(plan.target);
  layout_.notePlaced(plan.target);
  whenFinished(layout_.runner().showActivate(), lifetime_.token(),
               [this, plan, dpr, done](const QFuture<bool>& shown) {
                 try {
                   takeResult(shown);
                   if (plan.generation != generation_) {
                     end(plan.generation, done);
                     return;
                   }
                   if (window_.devicePixelRatio() != dpr) {
                     const Rect target =
                         layout_.dockedBounds(plan.borders, plan.onRight, plan.width);
                     window_.setBounds(target);
                     layout_.notePlaced(target);
                   }
                   window_.focus();
                   end(plan.generation, done);
                 } catch (...) {
                   end(plan.generation, done, std::current_exception());
                 }
               });
}

void PopupVisibility::startSlide(const Plan& plan, const Rect& from, const Rect& to,
                                 const Done& done) {
  auto slide = std::make_unique<Slide>();
  slide->plan = plan;
  slide->from = from;
  slide->to = to;
  slide->done = done;
  // Frames are timed from this start rather than counted, so skipped frames do not lengthen the
  // slide.
  slide->startMs = layout_.clock().monotonicMs();
  const int generation = plan.generation;
  slide->timer =
      layout_.clock().every(kFrameIntervalMs, [this, generation] { slideStep(generation); });
  // Keyed by generation, so a new transition's slide sits beside an older one until that one's
  // next frame removes it.
  slides_[generation] = std::move(slide);
}

void PopupVisibility::slideStep(int generation) {
  const auto it = slides_.find(generation);
  if (it == slides_.end()) {
    return;
  }
  Slide& slide = *it->second;
  // An outdated slide is removed and its caller's future finished without an error, leaving the
  // window where the last frame put it.
  if (generation != generation_) {
    const std::unique_ptr<Slide> ended = std::move(it->second);
    slides_.erase(it);
    end(generation, ended->done);
    return;
  }
  if (slide.moving) {
    return;  // one move at a time; this frame is skipped
  }
  // Example: 200 ms after the start, elapsed is 0.5 and the eased value sets x; from 400 ms on, t
  // stays at 1 and that frame is the last.
  const double elapsed =
      static_cast<double>(layout_.clock().monotonicMs() - slide.startMs) / kSlideMs;
  const double t = std::min(1.0, elapsed);
  const double e = slide.plan.show ? kSlideInEasing.valueAt(t) : kSlideOutEasing.valueAt(t);
  const double x = slide.from.left + (slide.to.left - slide.from.left) * e;
  // Only x moves; y and the size are the docked target's.
  const double y = slide.plan.target.top;
  const bool last = t >= 1;
  // Cleared by frameMoved when the runner answers, so at most one move is in flight.
  slide.moving = true;
  layout_.notePlaced({x, y, x + slide.plan.target.width(), y + slide.plan.target.height()});
  QFuture<bool> moved;
  try {
    moved = layout_.runner().moveWindowNA(x, y, window_.devicePixelRatio());
  } catch (...) {
    moved = history::failedFuture<bool>(std::current_exception());
  }
  // A frame whose move failed is lost; the slide goes on.
  whenFinished(moved, lifetime_.token(),
               [this, generation, last](const QFuture<bool>&) { frameMoved(generation, last); });
}

void PopupVisibility::frameMoved(int generation, bool last) {
  const auto it = slides_.find(generation);
  if (it == slides_.end()) {
    return;
  }
  it->second->moving = false;
  if (!last) {
    // Earlier frames only allow the next move; the last frame's answer ends the slide.
    return;
  }
  const std::unique_ptr<Slide> ended = std::move(it->second);
  slides_.erase(it);
  std::exception_ptr error;
  // An outdated slide's last frame leaves the window alone and only finishes the caller's future.
  if (generation == generation_) {
    try {
      if (ended->plan.show) {
        // The frames went to the runner; the window service sets the end place as well, so
        // that its own idea of the window's place (and any request it still has queued) is
        // the docked one.
        window_.setBounds(ended->plan.target);
        window_.focus();
      } else {
        window_.hide();
      }
    } catch (...) {
      error = std::current_exception();
    }
  }
  end(generation, ended->done, error);
}

void PopupVisibility::end(int generation, const Done& done, std::exception_ptr error) {
  // An older generation must not clear busy_ while a newer transition is still running.
  if (generation == generation_) {
    busy_ = false;
  }
  // A promise that is already finished is left as it is.
  if (done->future().isFinished()) {
    return;
  }
  if (error) {
    done->setException(error);
  }
  done->finish();
}

}  // namespace vellicor::window
