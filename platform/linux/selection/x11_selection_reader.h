#pragma once

#include "core/clipboard/clipboard_content.h"

#include <QAbstractNativeEventFilter>
#include <QThreadPool>

#include <memory>

namespace vellicor::platform::linux_desktop {

// Reads the CLIPBOARD selection on a worker thread over an X connection of its own, so that
// a slow or silent owner never holds up the UI thread. One read asks the owner for TARGETS,
// for TIMESTAMP when offered, then for the chosen targets (INCR transfers included), and
// checks that the same owner with the same selection timestamp held the selection before and
// after: when it changed hands in between, the read starts over (at most five times). A
// request the owner leaves unanswered for `timeoutMs` (counted from the last sign of
// progress) fails the read with ClipboardNotAnswered, as does a refused required format.
// Of each value no more than its format's `maxBytes` is kept (a cut value is listed in
// `ClipboardContent::cut`).
// Reads run one at a time; the object may be destroyed on the UI thread with a read pending
// (it ends within a few milliseconds).
class X11SelectionReader : public clipboard::ClipboardContentSource {
 public:
  static constexpr int kDefaultTimeoutMs = 1500;

  class Connection;

  // None when the display ($DISPLAY) cannot be opened.
  static std::unique_ptr<X11SelectionReader> open(int timeoutMs = kDefaultTimeoutMs);
  // Through open().
  X11SelectionReader(std::shared_ptr<Connection> connection, int timeoutMs);
  ~X11SelectionReader() override;
  X11SelectionReader(const X11SelectionReader&) = delete;
  X11SelectionReader& operator=(const X11SelectionReader&) = delete;

  QFuture<clipboard::ClipboardContent> read(Choose choose) override;

  // Reports the XFixes selection events for CLIPBOARD that reach the application's own xcb
  // connection (the platform plugin selects them); needs the XFIXES extension and a
  // QCoreApplication. An empty function stops the reports.
  bool watch(std::function<void()> changed) override;

 private:
  class ChangeFilter;

  std::shared_ptr<Connection> connection_;
  int timeoutMs_;
  std::unique_ptr<ChangeFilter> filter_;
  QThreadPool pool_;
};

}  // namespace vellicor::platform::linux_desktop
