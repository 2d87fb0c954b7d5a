#pragma once

#include "core/tray/tray_icon.h"
#include "core/tray/tray_menu_layout.h"
#include "core/tray/tray_menu_state.h"
#include "tray/tray_palette.h"

#include <QFont>
#include <QImage>
#include <QRasterWindow>
#include <QTimer>

#include <functional>
#include <optional>

namespace vellicor::platform::linux_desktop {

// The tray's context menu: a pop-up window (override-redirect, no window manager in between)
// that holds the pointer and the keyboard while it is open, so that a press outside it or
// Escape closes it. It lists the items' labels in the application's font and the palette's
// colours, greys disabled items, highlights the item under the pointer, moves the highlight
// with Up, Down, Home and End and chooses with Enter, Return or Space or a click (press and
// release on the same item, or a release on an item the pointer was moved to). It follows the
// application's layout direction: right to left it opens to the left of the pointer with its
// labels on the right. A choice closes the menu first; the key is handed over on the next
// pass of the event loop. UI thread only.
class TrayMenuWindow final : public QRasterWindow {
  Q_OBJECT

 public:
  explicit TrayMenuWindow(std::function<void(const QString& key)> chosen);
  ~TrayMenuWindow() override;

  // Shows the items beside `pointer`, kept inside the available area of the screen under it;
  // an open menu is shown afresh.
  void open(const QList<tray::TrayMenuItem>& items, QPoint pointer);
  // Closes without a choice.
  void dismiss();

  // For tests: the highlight, an item's box in window coordinates, the picture as painted and
  // whether the pointer and keyboard are held.
  std::optional<int> highlighted() const { return state_.highlighted(); }
  QRect itemGeometry(int index) const;
  QImage picture() const;
  bool holdsInput() const { return grabbed_; }

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void exposeEvent(QExposeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void paintMenu(QPainter& painter) const;
  void grabInput();
  void releaseInput();
  void close();
  void choose(std::optional<int> index);
  std::optional<int> itemAt(QPointF position) const;

  std::function<void(const QString& key)> chosen_;
  tray::TrayMenuState state_;
  tray::TrayMenuLayout layout_{{}, {}};
  TrayPalette palette_;
  QFont font_;
  Qt::LayoutDirection direction_ = Qt::LeftToRight;
  QTimer grabRetry_;
  int grabAttempts_ = 0;
  bool grabbed_ = false;
  std::optional<int> pressed_;
  bool pointerMoved_ = false;
};

}  // namespace vellicor::platform::linux_desktop
