/*
 * Runs the tray's context menu as a raster pop-up. open() copies the application's font, palette
 * and layout direction, builds the menu state from the items and the layout from the measured
 * label widths, places the window on the screen under the pointer and shows it. The first exposure
 * then grabs the keyboard and pointer; grabRetry_ tries again while another client still holds
 * them. Mouse and key events move the highlight in state_ and repaint. choose() asks state_ for
 * the key, closes (drop the grab, hide, emit closed) and calls chosen_ on a later pass. paintMenu
 * serves both paintEvent and picture(), so the test image is the painted one.
 */
#include "tray/tray_menu_window.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace vellicor::platform::linux_desktop {

namespace {

// A grab fails while another client still holds the pointer (the tray's button press): tried
// again every 20 ms for a second.
constexpr int kGrabRetryMs = 20;
// 50 attempts of 20 ms each make the one second of retries.
constexpr int kGrabAttempts = 50;

// Item height is the font's line height plus 12 px, e.g. 18 + 12 = 30. Label padding is twice the
// average character width but never under 12 px, so a font 5 px wide still gets 12.
tray::TrayMenuMetrics metricsFor(const QFontMetrics& font) {
  tray::TrayMenuMetrics metrics;
  metrics.itemHeight = font.height() + 12;
  metrics.labelPadding = std::max(12, font.averageCharWidth() * 2);
  return metrics;
}

}  // namespace

TrayMenuWindow::TrayMenuWindow(std::function<void(const QString& key)> chosen)
    : chosen_(std::move(chosen)) {
  setFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
           Qt::NoDropShadowWindowHint);
  grabRetry_.setInterval(kGrabRetryMs);
  connect(&grabRetry_, &QTimer::timeout, this, &TrayMenuWindow::grabInput);
}

TrayMenuWindow::~TrayMenuWindow() {
  releaseInput();
}

void TrayMenuWindow::open(const QList<tray::TrayMenuItem>& items, QPoint pointer) {
  // Closing first releases a held grab and emits closed(), so a reopened menu starts with no grab
  // and grabs afresh on exposure.
  if (isVisible()) {
    close();
  }
  // Taken at each opening, so a change of the desktop's scheme shows the next time the menu opens;
  // paintMenu uses these copies, not the live application values.
  font_ = QGuiApplication::font();
  palette_ = TrayPalette::from(QGuiApplication::palette());
  direction_ = QGuiApplication::layoutDirection();
  const QFontMetrics metrics(font_);
  QList<int> widths;
  for (const tray::TrayMenuItem& item : items) {
    widths.append(metrics.horizontalAdvance(item.label));
  }
  // Rebuilt each time, so no highlight or press from an earlier opening survives; a release
  // without a press counts as a drag only once the pointer has reached an item in this opening.
  state_ = tray::TrayMenuState(items);
  layout_ = tray::TrayMenuLayout(metricsFor(metrics), widths);
  pressed_.reset();
  pointerMoved_ = false;
  // A pointer off every screen falls back to the primary screen; with no screen at all, the area
  // is only the menu's own box at the pointer.
  QScreen* screen = QGuiApplication::screenAt(pointer);
  if (screen == nullptr) {
    screen = QGuiApplication::primaryScreen();
  }
  const QRect available =
      screen != nullptr ? screen->availableGeometry() : QRect(pointer, layout_.size());
  setScreen(screen);
  setGeometry(tray::placeMenu(layout_.size(), pointer, available, direction_));
  // Each opening gets the full set of retries; the grab itself waits for the exposure.
  grabAttempts_ = 0;
  show();
  update();
}

void TrayMenuWindow::dismiss() {
  if (isVisible()) {
    close();
  }
}

QRect TrayMenuWindow::itemGeometry(int index) const {
  return layout_.itemRect(index);
}

QImage TrayMenuWindow::picture() const {
  QImage image(layout_.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paintMenu(painter);
  return image;
}

void TrayMenuWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintMenu(painter);
}

void TrayMenuWindow::paintMenu(QPainter& painter) const {
  const QRect frame(QPoint(0, 0), layout_.size());
  painter.fillRect(frame, palette_.menuBackground);
  painter.setPen(palette_.menuBorder);
  // A one-pixel rectangle covers one pixel more than its size, so shrinking it by one keeps the
  // right and bottom lines inside the window.
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
  painter.setFont(font_);
  painter.setLayoutDirection(direction_);
  const QFontMetrics metrics(font_);
  // With AlignAbsolute, left and right mean the screen's sides, so the side for right to left is
  // picked here by hand.
  const Qt::Alignment side = direction_ == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
  const QList<tray::TrayMenuItem>& items = state_.items();
  for (int i = 0; i < items.size(); ++i) {
    const bool highlighted = state_.highlighted() == i;
    if (highlighted) {
      painter.fillRect(layout_.itemRect(i), palette_.highlight);
    }
    // The highlight wins over the enabled state: a highlighted disabled item is drawn in the
    // highlighted text colour.
    painter.setPen(highlighted        ? palette_.highlightedText
                   : items[i].enabled ? palette_.text
                                      : palette_.disabledText);
    const QRect label = layout_.labelRect(i);
    painter.drawText(label, Qt::AlignVCenter | side | Qt::AlignAbsolute,
                     metrics.elidedText(items[i].label, Qt::ElideRight, label.width()));
  }
}

void TrayMenuWindow::exposeEvent(QExposeEvent* event) {
  QRasterWindow::exposeEvent(event);
  // An X grab needs a viewable window, so it is first tried when the window is exposed, and not
  // again once held.
  if (isExposed() && !grabbed_) {
    grabInput();
  }
}

void TrayMenuWindow::grabInput() {
  // Timer ticks that arrive after the menu closed, or after the grab succeeded, only stop the
  // retries.
  if (!isVisible() || grabbed_) {
    grabRetry_.stop();
    return;
  }
  const bool keyboard = setKeyboardGrabEnabled(true);
  const bool pointer = setMouseGrabEnabled(true);
  // Only both grabs together count; otherwise the next attempt asks for both again.
  grabbed_ = keyboard && pointer;
  if (grabbed_) {
    grabRetry_.stop();
  } else if (++grabAttempts_ < kGrabAttempts) {
    grabRetry_.start();
  } else {
    grabRetry_.stop();  // open without the grab: an item, Escape or the focus still close it
  }
}

void TrayMenuWindow::releaseInput() {
  grabRetry_.stop();
  if (grabbed_) {
    setMouseGrabEnabled(false);
    setKeyboardGrabEnabled(false);
    grabbed_ = false;
  }
}

void TrayMenuWindow::close() {
  releaseInput();
  hide();
  state_.hover(std::nullopt);
  emit closed();
}

void TrayMenuWindow::choose(std::optional<int> index) {
  // With no key to choose, the menu stays open and unchanged.
  const std::optional<QString> key = state_.keyToChoose(index);
  if (!key) {
    return;
  }
  close();
  // The key is copied into the call, which runs after close() and the closed() signal have been
  // handled; with this window as context, Qt drops the call if the window is deleted first.
  QTimer::singleShot(0, this, [this, key = *key] {
    if (chosen_) {
      chosen_(key);
    }
  });
}

std::optional<int> TrayMenuWindow::itemAt(QPointF position) const {
  return layout_.itemAt(position.toPoint());
}

void TrayMenuWindow::mouseMoveEvent(QMouseEvent* event) {
  const std::optional<int> index = itemAt(event->position());
  // Only motion over an item counts as moving, so sliding across the border alone does not turn a
  // release into a drag.
  if (index) {
    pointerMoved_ = true;
  }
  // Repaints only when the highlight changes; leaving all items clears it.
  if (index != state_.highlighted()) {
    state_.hover(index);
    update();
  }
}

void TrayMenuWindow::mousePressEvent(QMouseEvent* event) {
  // The grab sends presses anywhere on the screen here.
  if (!QRect(QPoint(0, 0), size()).contains(event->position().toPoint())) {
    close();
    return;
  }
  // A press inside but not on an item (the border) leaves pressed_ empty, so the release that
  // follows chooses nothing.
  pressed_ = itemAt(event->position());
  state_.hover(pressed_);
  update();
}

void TrayMenuWindow::mouseReleaseEvent(QMouseEvent* event) {
  const std::optional<int> index = itemAt(event->position());
  const bool clicked = pressed_ && pressed_ == index;
  // A press on the icon that opened the menu, dragged onto an item and released there.
  const bool dragged = !pressed_ && pointerMoved_ && index;
  // Cleared so that every press is judged by one release only.
  pressed_.reset();
  if (clicked || dragged) {
    choose(index);
  }
}

void TrayMenuWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      close();
      return;
    case Qt::Key_Down:
      state_.highlightNext();
      break;
    case Qt::Key_Up:
      state_.highlightPrevious();
      break;
    case Qt::Key_Home:
    case Qt::Key_PageUp:
      state_.highlightFirst();
      break;
    case Qt::Key_End:
    case Qt::Key_PageDown:
      state_.highlightLast();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      choose(state_.highlighted());
      return;
    default:
      // Other keys change nothing and need no repaint.
      return;
  }
  update();
}

}  // namespace vellicor::platform::linux_desktop
