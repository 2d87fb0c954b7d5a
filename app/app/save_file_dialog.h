#pragma once

#include <QObject>
#include <QSize>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace vellicor::app {

// The file-save dialog without widgets: Qt Quick Dialogs' FileDialog (Qt's own QML dialog
// where the platform offers no native one) in a window of its own
// (qrc:/Vellicor/dialogs/SaveFileWindow.qml, made in the engine's root context, so it has the
// theme and the texts), of kWindowSize or the screen's available area if that is smaller,
// centred on the screen. One dialog at a time: a request while one is open brings that one
// to the front and is answered with none at once. UI thread only; the engine must outlive
// the object.
class SaveFileDialog final : public QObject {
  Q_OBJECT

 public:
  static constexpr QSize kWindowSize{760, 560};

  explicit SaveFileDialog(QQmlEngine& engine);
  // An open dialog is closed and answered with none.
  ~SaveFileDialog() override;

  // Opens the dialog titled `title` in save mode, in the folder of `suggestedPath` with its
  // file name filled in. `done` is called once: with the chosen absolute path, or with an
  // empty string for Cancel, a closed window or a dialog that could not be made (logged on
  // Init).
  void choose(const QString& title, const QString& suggestedPath, const QStringList& nameFilters,
              std::function<void(const QString& path)> done);

  // For tests: the open dialog's window, null when none is open.
  QQuickWindow* window() const { return window_.get(); }

  // From the window: the chosen file, an empty URL when none.
  Q_INVOKABLE void finish(const QUrl& file);

 private:
  QQmlEngine& engine_;
  std::unique_ptr<QQuickWindow> window_;
  std::function<void(const QString& path)> done_;
};

}  // namespace vellicor::app
