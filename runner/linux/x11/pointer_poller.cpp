/*
 * Reads the pointer position with XQueryPointer. PointerPoller does so on a precise 16 ms timer
 * and reports only positions that differ from the last one. primaryScreenNativeGeometry gives the
 * offset that both this poller and PointerMotion subtract from root coordinates.
 */
#include "x11/pointer_poller.h"

#include <QGuiApplication>
#include <QScreen>

#include <X11/Xlib.h>

#include <cmath>

namespace vellicor::runner::x11 {

QRect primaryScreenNativeGeometry() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, the empty rectangle's top-left is (0, 0), so positions pass
  // unshifted.
  if (screen == nullptr) {
    return {};
  }
  const QRect logical = screen->geometry();
  const qreal ratio = screen->devicePixelRatio();
  // Example: a 1280 x 720 logical screen at ratio 1.5 gives 1920 x 1080.
  return {logical.topLeft(), QSize(static_cast<int>(std::lround(logical.width() * ratio)),
                                   static_cast<int>(std::lround(logical.height() * ratio)))};
}

std::optional<QPoint> pointerPosition(const X11Connection& x11) {
  Window root = 0;
  Window child = 0;
  int rootX = 0;
  int rootY = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned int mask = 0;
  if (XQueryPointer(x11.display(), x11.root(), &root, &child, &rootX, &rootY, &windowX, &windowY,
                    &mask) == 0) {
    return std::nullopt;
  }
  return QPoint(rootX, rootY);
}

PointerPoller::PointerPoller(const X11Connection& x11, std::function<void(QPoint)> onMove)
    : x11_(x11), onMove_(std::move(onMove)) {
  timer_.setInterval(kIntervalMs);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
}

bool PointerPoller::start() {
  if (!pointerPosition(x11_)) {
    return false;
  }
  // Clearing the last position makes the first poll report the pointer even when it has not moved.
  last_.reset();
  timer_.start();
  return true;
}

void PointerPoller::stop() {
  timer_.stop();
  last_.reset();
}

void PointerPoller::poll() {
  const auto position = pointerPosition(x11_);
  if (!position || position == last_) {
    return;
  }
  last_ = position;
  onMove_(*position - primaryScreenNativeGeometry().topLeft());
}

}  // namespace vellicor::runner::x11
