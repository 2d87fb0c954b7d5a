/*
 * Turns Qt's screens into DisplayInfo values. The full geometry gives the size, and the available
 * geometry (the screen without panels and taskbars) gives the visible position and size. The
 * device pixel ratio becomes the scale factor. All values stay in Qt's device-independent pixels.
 */
#include "core/window/qt_display_info.h"

#include <QGuiApplication>
#include <QScreen>

#include <stdexcept>

namespace vellicor::window {
namespace {

DisplayInfo displayOf(const QScreen& screen) {
  const QRect full = screen.geometry();
  const QRect available = screen.availableGeometry();
  DisplayInfo info;
  info.scaleFactor = screen.devicePixelRatio();
  info.size = {static_cast<double>(full.width()), static_cast<double>(full.height())};
  info.visiblePosition =
      Point{static_cast<double>(available.x()), static_cast<double>(available.y())};
  info.visibleSize =
      Size{static_cast<double>(available.width()), static_cast<double>(available.height())};
  return info;
}

}  // namespace

DisplayInfo QtDisplayInfo::primaryDisplay() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // primaryScreen answers null when no screen is connected. The throw hands that case to callers
  // as an error.
  if (screen == nullptr) {
    throw std::runtime_error("no primary display");
  }
  return displayOf(*screen);
}

std::vector<DisplayInfo> QtDisplayInfo::allDisplays() {
  std::vector<DisplayInfo> displays;
  // With no screens this loop adds nothing, and the result is an empty vector rather than a throw.
  for (const QScreen* screen : QGuiApplication::screens()) {
    displays.push_back(displayOf(*screen));
  }
  return displays;
}

}  // namespace vellicor::window
