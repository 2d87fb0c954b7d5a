// Test helper: owns the clipboard with the given content until another client takes it (or
// 30 s pass). Usage: clipboard_test_owner [--text T] [--html H]. Prints "ready" once it owns it.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  auto data = std::make_unique<QMimeData>();
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--text") {
      data->setText(args[i + 1]);
    } else if (args[i] == "--html") {
      data->setHtml(args[i + 1]);
    }
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setMimeData(data.release());
  QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard] {
    if (!clipboard->ownsClipboard()) {
      QCoreApplication::quit();
    }
  });
  QTimer::singleShot(30000, &app, &QCoreApplication::quit);
  std::puts("ready");
  std::fflush(stdout);
  return app.exec();
}
