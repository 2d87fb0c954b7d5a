// The Linux runner: enforces the single instance, owns the Qt application object, the hidden
// pop-up window and the in-process channel "vellicor/windows", hands them with the arguments
// after the program name to the application library and runs the event loop.
#include "app/app_container.h"
#include "app/app_main.h"
#include "desktop/core_dumps.h"
#include "desktop/quick_renderer.h"
#include "desktop/quit_on_signal.h"
#include "platform/channel/local_messenger.h"
#include "services/windows_channel_server.h"
#include "x11/instance_message_filter.h"
#include "x11/popup_window.h"
#include "x11/single_instance.h"
#include "x11/x11_connection.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

using namespace vellicor::runner::x11;

int main(int argc, char** argv) {
  // Before anything is read from the clipboard or the keyring.
  if (!vellicor::runner::disableCoreDumps()) {
    std::fputs("vellicor: could not turn core dumps off\n", stderr);
  }
  const std::unique_ptr<X11Connection> x11 = X11Connection::open();
  if (!x11) {
    std::fputs("vellicor: no X display (set DISPLAY or install Xvfb)\n", stderr);
    return 1;
  }
  if (const auto running = findRunnerWindow(*x11)) {
    postInstanceMessage(*x11, *running, kInstanceShow);
    return 0;
  }

  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("vellicor"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Vellicor"));
  QGuiApplication::setApplicationVersion(QStringLiteral(VELLICOR_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("app.vellicor.Vellicor"));
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // Before the window: its native surface (and so the OpenGL driver, or none) follows the
  // renderer.
  vellicor::runner::applyQuickRenderer();
  QStringList arguments = QGuiApplication::arguments();
  arguments.removeFirst();

  PopupWindow window(*x11);
  const InstanceMessageFilter instanceMessages(
      static_cast<std::uint32_t>(window.nativeWindow()),
      static_cast<std::uint32_t>(x11->atom(kInstanceMessageType)),
      [&window](long command) { window.handleInstanceCommand(command); });
  vellicor::channel::LocalMessengerPair messengers;
  const WindowsChannelServer channelServer(*x11, window, messengers.first());
  vellicor::RunnerHost host(&window, messengers.second());
  QObject::connect(&window, &PopupWindow::showRequested, &host,
                   &vellicor::RunnerHost::showRequested);
  QObject::connect(&window, &PopupWindow::destroyRequested, &app, [&window] {
    window.destroy();
    QCoreApplication::exit(0);
  });

  const vellicor::runner::QuitOnSignal quitOnSignal;
  // Ends the loop with code 1 when start-up stops; lives until the loop has ended.
  std::unique_ptr<vellicor::app::AppContainer> application =
      vellicor::startApplication(arguments, &host);
  const int code = QGuiApplication::exec();
  // Stores the history and ends the application's threads.
  application.reset();
  // Work still under way as the application closed (a keyring call answered during its
  // teardown, a clipboard read its worker gave up) holds continuations into the objects just
  // destroyed; tearing down the Qt application would run them, from its queued events and
  // their promises. Nothing of the program is left to keep, so the process ends here, after
  // its output is flushed.
  std::fflush(nullptr);
  std::_Exit(code);
}
