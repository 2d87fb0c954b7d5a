// The floor to measure the application's start against: a Qt Quick window with the Material
// style and a 200-row list, shown at once. Prints "first-frame <epoch ms>" when its first frame
// is on screen, then keeps running until it is terminated.
#include <QDateTime>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Material"));
  QQmlApplicationEngine engine;
  engine.loadData(R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 400; height: 1040; visible: true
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
  QObject::connect(
      window, &QQuickWindow::frameSwapped, &app,
      [] {
        std::printf("first-frame %lld\n",
                    static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        std::fflush(stdout);
      },
      Qt::SingleShotConnection);
  return QGuiApplication::exec();
}
