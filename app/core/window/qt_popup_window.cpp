#include "core/window/qt_popup_window.h"

#include <QEvent>
#include <QGuiApplication>

#include <cmath>
#include <stdexcept>

namespace vellicor::window {
namespace {

// The focus went to a pop-up window of this application (the tray icon's menu): the user is
// still working with it. Hiding the pop-up then would take the menu down with it.
bool focusInOwnPopup() {
  const QWindow* focus = QGuiApplication::focusWindow();
  return focus != nullptr && focus->type() == Qt::Popup;
}

// The window manager holds the pointer for a resize of the window's edge that the runner
// started (its resize band sets this property until the window is active again): the focus
// it takes meanwhile is no "blur".
bool inSystemResize(const QWindow& window) {
  return window.property("vellicorSystemResize").toBool();
}

int rounded(double v) {
  return static_cast<int>(std::lround(v));
}

QSize sizeOf(const Size& size) {
  return {rounded(size.width), rounded(size.height)};
}

}  // namespace

QtPopupWindow::QtPopupWindow(QWindow* window, QObject* parent) : QObject(parent), window_(window) {
  if (window_) {
    window_->installEventFilter(this);
    connect(window_, &QWindow::activeChanged, this, [this] {
      if (!window_) {
        return;
      }
      if (window_->isActive()) {
        window_->setProperty("vellicorSystemResize", false);
        report(WindowEvent::focus);
      } else if (!focusInOwnPopup() && !inSystemResize(*window_)) {
        report(WindowEvent::blur);
      }
    });
  }
}

QtPopupWindow::~QtPopupWindow() {
  if (window_) {
    window_->removeEventFilter(this);
  }
}

QWindow& QtPopupWindow::window() {
  if (!window_) {
    throw std::runtime_error("the pop-up window is gone");
  }
  return *window_;
}

Rect QtPopupWindow::bounds() {
  const QRect g = window().geometry();
  return {static_cast<double>(g.x()), static_cast<double>(g.y()),
          static_cast<double>(g.x() + g.width()), static_cast<double>(g.y() + g.height())};
}

void QtPopupWindow::setBounds(const Rect& bounds) {
  const int left = rounded(bounds.left);
  const int top = rounded(bounds.top);
  window().setGeometry(left, top, rounded(bounds.right) - left, rounded(bounds.bottom) - top);
}

void QtPopupWindow::setMinimumSize(const Size& size) {
  window().setMinimumSize(sizeOf(size));
}

void QtPopupWindow::setMaximumSize(const Size& size) {
  window().setMaximumSize(sizeOf(size));
}

bool QtPopupWindow::isVisible() {
  return window().isVisible();
}

void QtPopupWindow::focus() {
  QWindow& w = window();
  w.raise();
  w.requestActivate();
}

void QtPopupWindow::hide() {
  window().hide();
}

double QtPopupWindow::devicePixelRatio() {
  return window().devicePixelRatio();
}

void QtPopupWindow::setEventListener(Listener listener) {
  listener_ = std::move(listener);
}

void QtPopupWindow::setPreventClose(bool prevent) {
  window();  // throws when the window is gone
  preventClose_ = prevent;
}

void QtPopupWindow::reportShowRequest() {
  report(WindowEvent::show);
}

void QtPopupWindow::report(WindowEvent event) {
  if (listener_) {
    listener_(event);
  }
}

bool QtPopupWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    switch (event->type()) {
      case QEvent::Close:
        if (preventClose_) {
          event->ignore();
          report(WindowEvent::close);
          return true;
        }
        break;
      case QEvent::Move:
        report(WindowEvent::moved);
        break;
      case QEvent::Resize:
        report(WindowEvent::resized);
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vellicor::window
