#pragma once

#include "core/window/window_events.h"
#include "core/window/window_host.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace vellicor::window {

// The window-management service on the runner's QWindow: bounds through QWindow geometry
// (logical pixels), size limits, visibility, activation; events from the window's move,
// resize, activation and close events. The "show" event is reported by the owner
// (reportShowRequest) when the runner relays a second start. A destroyed window throws
// std::runtime_error. UI thread only.
class QtPopupWindow final : public QObject, public PopupWindowHost, public WindowEventSource {
  Q_OBJECT

 public:
  explicit QtPopupWindow(QWindow* window, QObject* parent = nullptr);
  ~QtPopupWindow() override;

  Rect bounds() override;
  void setBounds(const Rect& bounds) override;
  void setMinimumSize(const Size& size) override;
  void setMaximumSize(const Size& size) override;
  bool isVisible() override;
  void focus() override;
  void hide() override;
  double devicePixelRatio() override;

  void setEventListener(Listener listener) override;
  void setPreventClose(bool prevent) override;

  void reportShowRequest();
  // The window itself; null once it is gone.
  QWindow* qwindow() const { return window_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWindow& window();
  void report(WindowEvent event);

  QPointer<QWindow> window_;
  Listener listener_;
  bool preventClose_ = false;
};

}  // namespace vellicor::window
