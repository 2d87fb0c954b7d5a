#pragma once

#include "tray/tray_palette.h"

#include <QFont>
#include <QRasterWindow>
#include <QTimer>

namespace vellicor::platform::linux_desktop {

// The icon's tooltip: a small window without focus or input under the icon (above it at the
// bottom of the screen), in the application's font and the palette's tooltip colours. It
// hides by itself after a while, as the desktop's tooltips do. UI thread only.
class TrayToolTipWindow final : public QRasterWindow {
  Q_OBJECT

 public:
  static constexpr int kHideAfterMs = 10000;

  TrayToolTipWindow();

  // Shows `text` beside `anchor` (the icon's box on the screen); an empty text hides it.
  void showText(const QString& text, const QRect& anchor);
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QFont font_;
  TrayPalette palette_;
  QTimer hideTimer_;
};

}  // namespace vellicor::platform::linux_desktop
