/*
 * Shows the icon's tooltip in a frameless pop-up that takes neither focus nor input. showText
 * measures the text with the application's font, places the window beside the anchor on that
 * anchor's screen, shows it and restarts a single-shot timer that hides it after kHideAfterMs.
 * paintEvent draws background, border and centred text from the font and palette copied at that
 * showing.
 */
#include "tray/tray_tooltip_window.h"

#include "core/tray/tray_menu_layout.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace vellicor::platform::linux_desktop {

namespace {

constexpr int kPaddingX = 6;
constexpr int kPaddingY = 3;

}  // namespace

TrayToolTipWindow::TrayToolTipWindow() {
  setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
  hideTimer_.setSingleShot(true);
  hideTimer_.setInterval(kHideAfterMs);
  // Every showText restarts the timer, so the time counts from the last call.
  connect(&hideTimer_, &QTimer::timeout, this, &QWindow::hide);
}

void TrayToolTipWindow::showText(const QString& text, const QRect& anchor) {
  text_ = text;
  if (text_.isEmpty()) {
    hideTimer_.stop();
    hide();
    return;
  }
  font_ = QGuiApplication::font();
  palette_ = TrayPalette::from(QGuiApplication::palette());
  const QFontMetrics metrics(font_);
  // Text 80 px wide in a font 16 px high gives a box of 92 × 22.
  const QSize size(metrics.horizontalAdvance(text_) + 2 * kPaddingX,
                   metrics.height() + 2 * kPaddingY);
  QScreen* screen = QGuiApplication::screenAt(anchor.center());
  if (screen == nullptr) {
    screen = QGuiApplication::primaryScreen();
  }
  // With no screen at all, the window is shown at whatever geometry it already had.
  if (screen != nullptr) {
    setScreen(screen);
    setGeometry(tray::placeToolTip(size, anchor, screen->geometry()));
  }
  show();
  update();
  hideTimer_.start();
}

void TrayToolTipWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect frame(QPoint(0, 0), size());
  painter.fillRect(frame, palette_.toolTipBackground);
  painter.setPen(palette_.toolTipText);
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
  painter.setFont(font_);
  painter.drawText(frame, Qt::AlignCenter, text_);
}

}  // namespace vellicor::platform::linux_desktop
