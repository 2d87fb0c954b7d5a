/*
 * Builds and tears down the pop-up's window services. The constructor wires the window, displays,
 * size store, layout, popup visibility and edge trigger in member order, each taking references to
 * earlier members. watchWindow and startDesktopServices add the watcher and the desktop services
 * later, each only once; startDesktopServices calls watchWindow itself, so it may come first. The
 * slide settings and the watcher's hold-open check read settings through currentSettings_, which
 * may yield nothing. Destruction stops the desktop services and then the watcher before the
 * remaining members go.
 */
#include "app/popup_services.h"

#include "core/runner_api/windows_channel_client.h"
#include "platform/linux/autostart/xdg_autostart_entry.h"
#include "platform/linux/sleepwake/logind_sleep_wake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QPointer>
#include <QWindow>

#include <cstdlib>
#include <stdexcept>

namespace vellicor::app {
namespace {

// Start at login without a home folder to keep the entry in.
class NoStartAtLogin final : public autostart::StartAtLoginEntry {
 public:
  // Every call throws, so create and remove report the same error as exists.
  bool exists() override { throw std::runtime_error("no XDG_CONFIG_HOME or HOME folder"); }
  void create() override { exists(); }
  void remove() override { exists(); }
};

// Calls `changed` for every theme change event of the watched object.
class ThemeChangeWatch final : public QObject {
 public:
  ThemeChangeWatch(QObject* watched, std::function<void()> changed)
      : watched_(watched), changed_(std::move(changed)) {
    watched_->installEventFilter(this);
  }
  // The QPointer is null when the window was destroyed first, and then there is no filter left to
  // remove.
  ~ThemeChangeWatch() override {
    if (watched_) {
      watched_->removeEventFilter(this);
    }
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == watched_ && event->type() == QEvent::ThemeChange) {
      changed_();
    }
    // Returning false lets every event, theme changes included, still reach the window as usual.
    return false;
  }

 private:
  QPointer<QObject> watched_;
  std::function<void()> changed_;
};

}  // namespace

// Initialisers run in declaration order: layout_ uses window_, displays_ and sizes_, and popup_
// uses layout_, so the header's member order must stay as it is.
PopupServices::PopupServices(QWindow* window, runner_api::WindowsChannelClient& runner,
                             clock::Clock& clock, settings::SettingsPreferences& preferences,
                             CurrentSettings currentSettings)
    : clock_(clock),
      currentSettings_(std::move(currentSettings)),
      window_(window),
      sizes_(preferences),
      layout_(window_, displays_, runner, sizes_, clock),
      popup_(layout_,
             [this] {
               // Both true while no settings are reachable.
               window::PopupSettings settings;
               if (const auto current = currentSettings_()) {
                 settings.windowOnRight = current->windowOnRight;
                 settings.slideAnimation = current->slideAnimation;
               }
               return settings;
             }),
      edgeTrigger_(runner, popup_, clock, [&runner](runner_api::EdgeTriggerHandler handler) {
        runner.setEdgeTriggerHandler(std::move(handler));
      }) {}

PopupServices::~PopupServices() {
  // The services that listen go before what they listen to.
  stopDesktopServices();
  watcher_.reset();
}

void PopupServices::stopDesktopServices() {
  // The theme watch goes first because its callback calls into desktopStartup_.
  themeWatch_.reset();
  desktopStartup_.reset();
}

void PopupServices::watchWindow() {
  // A second call keeps the existing watcher.
  if (watcher_) {
    return;
  }
  watcher_ =
      std::make_unique<desktop::WindowWatcher>(window_, window_, popup_, layout_, clock_, [this] {
        // Evaluated on each call, so a change of keep on top or of setHeldOpen takes effect
        // without rebuilding the watcher.
        const auto current = currentSettings_();
        return heldOpen_ || (current && current->keepOnTop);
      });
}

void PopupServices::startDesktopServices(settings::HotkeyRegistrar& hotkeys, bool showWindowOnStart,
                                         desktop::DesktopStartup::Calls calls) {
  // Only the first call starts the services; later calls change nothing.
  if (desktopStartup_) {
    return;
  }
  watchWindow();
  watcher_->enableClosePrevention();
  using namespace platform::linux_desktop;
  // When no autostart file is yielded, NoStartAtLogin makes every start-at-login operation throw.
  if (const auto file = defaultAutostartFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))) {
    startAtLogin_ = std::make_unique<XdgAutostartEntry>(
        *file, QCoreApplication::applicationFilePath().toStdString(), "Vellicor");
  } else {
    startAtLogin_ = std::make_unique<NoStartAtLogin>();
  }
  // Ending the loop destroys the window and every service in order.
  sleepWake_ = std::make_unique<LogindSleepWakeMonitor>(QDBusConnection::systemBus(),
                                                        [] { QCoreApplication::exit(0); });
  desktopStartup_ = std::make_unique<desktop::DesktopStartup>(hotkeys, edgeTrigger_, popup_,
                                                              *startAtLogin_, *sleepWake_, clock_,
                                                              showWindowOnStart, std::move(calls));
  // qwindow() may be null; then theme changes are not watched.
  if (QWindow* window = window_.qwindow()) {
    themeWatch_ = std::make_unique<ThemeChangeWatch>(
        window, [this] { desktopStartup_->refreshTrayAndEffectLater(); });
  }
  desktopStartup_->initDesktopServices();
}

}  // namespace vellicor::app
