// The floor to measure the application's start against: a Qt Quick window with the Material
// style and a 200-row list, shown at once. Prints "first-frame <epoch ms>" when its first frame
// is on screen, then keeps running until it is terminated. With --hidden the window is created
// (native window included) but not shown, and "hidden-ready <epoch ms>" is printed once the
// scene is built: the floor of a start that ends with the window made and hidden.
#include <QDateTime>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const bool hidden = QCoreApplication::arguments().contains(QStringLiteral("--hidden"));
  QQuickStyle::setStyle(QStringLiteral("Material"));
  QQmlApplicationEngine engine;
  engine.loadData(QByteArray(R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 400; height: 1040; visible: )") +
                  (hidden ? "false" : "true") + R"(
    ListView {
        anchors.fill: parent
        model: 200
        delegate: ItemDelegate { width: ListView.view.width; text: "Entry " + index }
    }
})");
  if (engine.rootObjects().isEmpty()) {
    return 1;
  }
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  const auto print = [](const char* what) {
    std::printf("%s %lld\n", what, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stdout);
  };
  if (hidden) {
    window->create();
    print("hidden-ready");
    return QGuiApplication::exec();
  }
  QObject::connect(
      window, &QQuickWindow::frameSwapped, &app, [print] { print("first-frame"); },
      Qt::SingleShotConnection);
  return QGuiApplication::exec();
}
