// The Linux runner: owns the process and the Qt application object, hands the arguments
// after the program name to the application library and runs the event loop.
#include "core/startup/app_main.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("vellicor"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Vellicor"));
  QGuiApplication::setApplicationVersion(QStringLiteral("1.0.5"));
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QStringList arguments = QGuiApplication::arguments();
  arguments.removeFirst();
  if (!vellicor::startApplication(arguments)) {
    return 1;
  }
  return QGuiApplication::exec();
}
