#include "app/save_file_dialog.h"

#include "core/logging/logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

namespace vellicor::app {

namespace {

// Qt's QML file dialog: a pop-up whose item lives in the window's overlay and is owned by it.
QObject* findFileDialog(QQuickItem* item) {
  for (QQuickItem* child : item->childItems()) {
    if (child->inherits("QQuickPopupItem") && child->parent() != nullptr &&
        child->parent()->inherits("QQuickFileDialogImpl")) {
      return child->parent();
    }
    if (QObject* found = findFileDialog(child)) {
      return found;
    }
  }
  return nullptr;
}

// The dialog is a pop-up of its own size in the middle of its window: it is made to fill the
// window instead, as a desktop's dialog window is filled.
// Returns false while the dialog's pop-up is not there yet.
bool fillWindow(QQuickWindow& window) {
  QObject* dialog = findFileDialog(window.contentItem());
  if (dialog == nullptr) {
    return false;
  }
  const auto fit = [dialog, &window] {
    dialog->setProperty("x", 0);
    dialog->setProperty("y", 0);
    dialog->setProperty("width", window.width());
    dialog->setProperty("height", window.height());
  };
  fit();
  QObject::connect(&window, &QWindow::widthChanged, dialog, fit);
  QObject::connect(&window, &QWindow::heightChanged, dialog, fit);
  return true;
}

}  // namespace

SaveFileDialog::SaveFileDialog(QQmlEngine& engine) : engine_(engine) {}

SaveFileDialog::~SaveFileDialog() {
  if (done_) {
    const auto done = std::exchange(done_, {});
    window_.reset();
    done({});
  }
}

void SaveFileDialog::choose(const QString& title, const QString& suggestedPath,
                            const QStringList& nameFilters,
                            std::function<void(const QString& path)> done) {
  if (window_) {
    window_->raise();
    window_->requestActivate();
    done({});
    return;
  }
  const QFileInfo suggested(suggestedPath);
  // A folder that does not exist yet (a fresh home without Documents) shows an empty list.
  const QString folder =
      suggested.absoluteDir().exists() ? suggested.absolutePath() : QDir::homePath();
  QQmlComponent component(&engine_,
                          QUrl(QStringLiteral("qrc:/Vellicor/dialogs/SaveFileWindow.qml")));
  std::unique_ptr<QObject> created(component.createWithInitialProperties({
      {QStringLiteral("request"), QVariant::fromValue(static_cast<QObject*>(this))},
      {QStringLiteral("dialogTitle"), title},
      // Qt's own text for the button, in the language its translations are loaded for.
      {QStringLiteral("acceptText"), QCoreApplication::translate("QPlatformTheme", "Save")},
      {QStringLiteral("folder"), QUrl::fromLocalFile(folder)},
      {QStringLiteral("suggestedFile"),
       QUrl::fromLocalFile(QDir(folder).filePath(suggested.fileName()))},
      {QStringLiteral("nameFilters"), nameFilters},
  }));
  auto* window = qobject_cast<QQuickWindow*>(created.get());
  if (window == nullptr) {
    logging::Logger::named(QStringLiteral("Init"))
        .warning(QStringLiteral("Cannot open the save dialog: ") + component.errorString());
    done({});
    return;
  }
  created.release();
  window_.reset(window);
  done_ = std::move(done);
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
  const QSize size = available.isEmpty() ? kWindowSize : kWindowSize.boundedTo(available.size());
  window_->resize(size);
  if (!available.isEmpty()) {
    window_->setPosition(available.center() - QPoint(size.width() / 2, size.height() / 2));
  }
  window_->show();
  window_->requestActivate();
  // The pop-up is made once the window is shown; looked for over the first second (another
  // implementation, a native dialog, places itself).
  auto* fill = new QTimer(window_.get());  // owned by the window
  fill->setInterval(20);
  connect(fill, &QTimer::timeout, window_.get(), [fill, window, tries = 0]() mutable {
    if (fillWindow(*window) || ++tries >= 50) {
      fill->stop();
    }
  });
  fill->start();
}

void SaveFileDialog::finish(const QUrl& file) {
  if (!done_) {
    return;  // answered already (the dialog's own answer, then the window's close)
  }
  const auto done = std::exchange(done_, {});
  // Called from the window's own handlers: it goes once they have returned.
  window_->hide();
  window_.release()->deleteLater();
  // Qt 6.4's dialog gives a typed name as a bare absolute path, a picked file as a file URL.
  const QString path = file.isLocalFile()                                       ? file.toLocalFile()
                       : file.scheme().isEmpty() && file.path().startsWith('/') ? file.path()
                                                                                : QString();
  logging::Logger::named(QStringLiteral("Init"))
      .log(logging::Level::all,
           QStringLiteral("Save dialog: %1").arg(path.isEmpty() ? QStringLiteral("none") : path));
  done(path);
}

}  // namespace vellicor::app
