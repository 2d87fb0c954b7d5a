/*
 * Keeps the pop-up docked at one side of the primary work area. updateWindowBounds reads the
 * current bounds and stored side, clamps the width, waits for frameBorders to answer from the
 * runner, then in that callback computes the docked rect and either finishes at once, sets it
 * directly, or starts an Animation whose clock timer calls animationStep each frame. At most one
 * Animation lives in animation_; its promise is finished on completion, error, cancellation or
 * replacement. Each rect the service sets goes into lastPlaced_, which isOwnPlacement compares
 * against, and callbacks are tied to lifetime_.
 */
#include "core/window/window_layout_service.h"

#include "core/logging/logger.h"
#include "core/window/slide_easing.h"

#include <QPromise>

#include <algorithm>
#include <exception>

namespace vellicor::window {

using history::failedFuture;
using history::readyFuture;
using history::takeResult;
using history::whenFinished;

// from is the start rect, already at the target size; startMs is the clock reading at the start;
// done is the caller's promise; the timer handle is owned here and goes away with the animation.
struct WindowLayoutService::Animation {
  Rect from;
  Rect to;
  std::int64_t startMs = 0;
  std::shared_ptr<QPromise<void>> done;
  std::unique_ptr<clock::TimerHandle> timer;
};

namespace {

// Linear blend of each edge by the eased fraction: left 700 to 1420 at e = 0.5 gives 1060.
Rect interpolate(const Rect& from, const Rect& to, double e) {
  const auto mix = [e](double a, double b) { return a + (b - a) * e; };
  return {mix(from.left, to.left), mix(from.top, to.top), mix(from.right, to.right),
          mix(from.bottom, to.bottom)};
}

// The check makes a second finish on an already finished promise do nothing.
void finish(const std::shared_ptr<QPromise<void>>& promise) {
  if (!promise->future().isFinished()) {
    promise->finish();
  }
}

}  // namespace

WindowLayoutService::WindowLayoutService(PopupWindowHost& window, DisplayInfoSource& displays,
                                         runner_api::RunnerWindowApi& runner,
                                         WindowSizeStore& sizes, clock::Clock& clock)
    : window_(window), displays_(displays), runner_(runner), sizes_(sizes), clock_(clock) {}

// Finishes a running animation's future so it does not stay pending after the service is gone.
WindowLayoutService::~WindowLayoutService() {
  cancelBoundsAnimation();
}

// The promise is started before any answer; a synchronous throw from getDwmBounds answers empty
// borders at once instead of failing.
QFuture<FrameBorders> WindowLayoutService::frameBorders() {
  auto promise = std::make_shared<QPromise<FrameBorders>>();
  promise->start();
  QFuture<FrameBorders> result = promise->future();
  QFuture<std::int64_t> reply;
  try {
    reply = runner_.getDwmBounds();
  } catch (...) {
    promise->addResult(FrameBorders{});
    promise->finish();
    return result;
  }
  whenFinished(reply, lifetime_.token(), [promise](const QFuture<std::int64_t>& finished) {
    FrameBorders borders;
    try {
      borders = FrameBorders::fromPacked(takeResult(finished));
    } catch (...) {
      // A failed or missing reply counts as no borders.
    }
    promise->addResult(borders);
    promise->finish();
  });
  return result;
}

Rect WindowLayoutService::dockedBounds(const FrameBorders& borders, bool onRight, double width) {
  return dockedWindowBounds(displays_.primaryDisplay(), window_.devicePixelRatio(), borders,
                            onRight, width);
}

// An empty display list answers false; an unknown primary scale counts as 1.0.
bool WindowLayoutService::canSlideTo(const Rect& r) {
  try {
    const std::vector<DisplayInfo> all = displays_.allDisplays();
    if (all.empty()) {
      return false;
    }
    const double primaryScale = displays_.primaryDisplay().scaleFactor.value_or(1.0);
    return isOffEveryDisplay(r, all, primaryScale);
  } catch (const std::exception& error) {
    logging::Logger::named(QStringLiteral("TrayHelper"))
        .warning(QStringLiteral("Failed to resolve display for slide animation"),
                 QString::fromUtf8(error.what()));
    // A display error still allows the slide, after one warning.
    return true;
  }
}

QFuture<void> WindowLayoutService::updateWindowBounds(std::optional<double> width, bool animate) {
  auto done = std::make_shared<QPromise<void>>();
  done->start();
  QFuture<void> result = done->future();
  Rect current;
  bool onRight = true;
  // A throw while reading the bounds or side fails the returned future instead of escaping the
  // call.
  try {
    current = window_.bounds();
    onRight = sizes_.loadWindowOnRight();
  } catch (...) {
    return failedFuture<void>(std::current_exception());
  }
  // No width keeps the current one, still clamped: a 1000-wide window becomes 650.
  const double w = clampWindowWidth(width.value_or(current.width()));
  whenFinished(frameBorders(), lifetime_.token(),
               [this, done, current, onRight, w, animate](const QFuture<FrameBorders>& borders) {
                 try {
                   const Rect docked = dockedBounds(borders.result(), onRight, w);
                   // During an animation the skip is bypassed so that applyDocked cancels it;
                   // otherwise the old animation would keep moving to a stale target. The
                   // comparison uses the bounds read before the borders reply.
                   if (!placementInProgress() &&
                       sameDevicePixels(docked, current, window_.devicePixelRatio())) {
                     finish(done);
                     return;
                   }
                   applyDocked(docked, animate, done);
                 } catch (...) {
                   done->setException(std::current_exception());
                   finish(done);
                 }
               });
  return result;
}

void WindowLayoutService::applyDocked(const Rect& docked, bool animate,
                                      std::shared_ptr<QPromise<void>> done) {
  const double height = docked.height();
  // Both limits take the docked height, so the window's height is pinned to the work area while
  // its width may range 280 to 650.
  window_.setMinimumSize({kMinWindowWidth, height});
  window_.setMaximumSize({kMaxWindowWidth, height});
  // Any previous animation's future finishes here, before a new placement starts.
  cancelBoundsAnimation();
  // The bounds are read again because the window may have moved since updateWindowBounds captured
  // them.
  const Rect from = window_.bounds();
  if (!animate || sameDevicePixels(from, docked, window_.devicePixelRatio())) {
    window_.setBounds(docked);
    lastPlaced_ = docked;
    finish(done);
    return;
  }
  // The size changes at once (only the position is animated), so that the view is not laid
  // out again on every frame.
  const Rect start{from.left, from.top, from.left + docked.width(), from.top + docked.height()};
  auto animation = std::make_unique<Animation>();
  animation->from = start;
  animation->to = docked;
  // Elapsed time is measured from here, not counted in frames, so late timer ticks do not slow the
  // animation.
  animation->startMs = clock_.monotonicMs();
  animation->done = std::move(done);
  window_.setBounds(start);
  lastPlaced_ = start;
  animation_ = std::move(animation);
  // animation_ is assigned first so the first tick finds the animation.
  animation_->timer = clock_.every(kFrameIntervalMs, [this] { animationStep(); });
}

void WindowLayoutService::animationStep() {
  if (!animation_) {
    return;
  }
  // After 48 ms t is 0.24; after 208 ms it is 1.04, clamped to 1.
  const double t = std::min(
      1.0, static_cast<double>(clock_.monotonicMs() - animation_->startMs) / kBoundsAnimationMs);
  // The last frame uses the target itself rather than the eased value, so it ends exactly on the
  // docked rect.
  const Rect at = t >= 1 ? animation_->to
                         : interpolate(animation_->from, animation_->to, kSlideInEasing.valueAt(t));
  try {
    window_.setBounds(at);
    lastPlaced_ = at;
  } catch (...) {
    // Taking the animation out of animation_ ends it before the promise fails, so
    // placementInProgress is false by the time the caller sees the error.
    std::unique_ptr<Animation> ended = std::move(animation_);
    ended->done->setException(std::current_exception());
    finish(ended->done);
    return;
  }
  if (t >= 1) {
    std::unique_ptr<Animation> ended = std::move(animation_);
    finish(ended->done);
  }
}

void WindowLayoutService::cancelBoundsAnimation() {
  if (animation_) {
    // The window stays where the last frame put it and the future finishes without an error.
    std::unique_ptr<Animation> ended = std::move(animation_);
    finish(ended->done);
  }
}

// False until the service has placed the window once.
bool WindowLayoutService::isOwnPlacement(const Rect& current) {
  return lastPlaced_ && sameDevicePixels(*lastPlaced_, current, window_.devicePixelRatio());
}

void WindowLayoutService::saveWindowSize(const Size& size) {
  sizes_.saveWindowWidth(size.width);
}

Size WindowLayoutService::getWindowSize() {
  return window_.bounds().size();
}

// A missing stored width means 400; a store error fails the future; the move is never animated.
QFuture<void> applyStoredWindowWidth(WindowLayoutService& layout, WindowSizeStore& sizes) {
  double width = kDefaultWindowWidth;
  try {
    width = sizes.loadWindowWidth().value_or(kDefaultWindowWidth);
  } catch (...) {
    return failedFuture<void>(std::current_exception());
  }
  return layout.updateWindowBounds(width, false);
}

}  // namespace vellicor::window
