/*
 * Sequences desktop start-up as a chain of futures: window effect, then hotkeys, then edge
 * trigger, then arming the one-second delayed start-up, installing the sleep/wake handler and
 * initialising notifications. When notifications are done, the promise behind initDesktopServices'
 * future is finished. Each step goes through callSafely, which turns throws into failed futures,
 * and thenLogged, which logs a failure and continues, so one failing service does not stop the
 * next. Continuations are registered with the lifetime_ token. Timer handles live in members and
 * are moved into a local when they fire.
 */
#include "core/desktop/desktop_startup.h"
#include "core/logging/error_text.h"

#include "core/logging/logger.h"

#include <QPromise>

#include <exception>

namespace vellicor::desktop {
namespace {

using history::whenFinished;

logging::Logger& initLog() {
  return logging::Logger::named(QStringLiteral("Init"));
}

QString describe(const std::exception_ptr& error) {
  return logging::errorText(error);
}

// The call's future; a call that throws gives a failed future, an empty one a finished one.
QFuture<void> callSafely(const std::function<QFuture<void>()>& call) {
  // An unset Calls entry becomes an already finished future, so it is skipped silently.
  if (!call) {
    return history::readyFuture();
  }
  try {
    return call();
  } catch (...) {
    return history::failedFuture<void>(std::current_exception());
  }
}

// Runs next once future has finished; a failure is logged on "Init" as prefix + error.
template <typename Next>
void thenLogged(const QFuture<void>& future, std::weak_ptr<void> alive, QString prefix, Next next) {
  whenFinished(future, std::move(alive),
               [prefix, next = std::move(next)](const QFuture<void>& finished) mutable {
                 // takeResult rethrows a stored failure. It is logged, and next() runs either way.
                 try {
                   history::takeResult(finished);
                 } catch (...) {
                   initLog().warning(prefix + describe(std::current_exception()));
                 }
                 next();
               });
}

}  // namespace

DesktopStartup::DesktopStartup(settings::HotkeyRegistrar& hotkeys,
                               settings::EdgeTriggerConfigurator& edge,
                               window::PopupWindowControl& popup,
                               autostart::StartAtLoginEntry& startAtLogin,
                               SleepWakeMonitor& sleepWake, clock::Clock& clock,
                               bool showWindowOnStart, Calls calls)
    : hotkeys_(hotkeys),
      edge_(edge),
      popup_(popup),
      startAtLogin_(startAtLogin),
      sleepWake_(sleepWake),
      clock_(clock),
      showWindowOnStart_(showWindowOnStart),
      calls_(std::move(calls)) {}

DesktopStartup::~DesktopStartup() {
  // The handler is cleared so the monitor no longer calls into this object. A pending init future
  // is finished so its waiters are not left hanging.
  sleepWake_.setHandler({});
  if (initDone_ && !initDone_->future().isFinished()) {
    initDone_->finish();
  }
}

QFuture<void> DesktopStartup::initDesktopServices() {
  // A repeated call returns a fresh finished future, not the first call's future.
  if (started_) {
    return history::readyFuture();
  }
  started_ = true;
  // The promise exists before the chain starts, so its future can be returned at once.
  initDone_ = std::make_shared<QPromise<void>>();
  initDone_->start();
  QFuture<void> result = initDone_->future();
  // The window effect needs the page's context; its failure does not stop the rest.
  thenLogged(callSafely(calls_.applyWindowEffect), lifetime_.token(),
             QStringLiteral("Initializing window effect failed: "), [this] { startServices(); });
  return result;
}

void DesktopStartup::startServices() {
  // Default settings are used when there is no call or reading throws.
  settings::SettingsState settings;
  try {
    if (calls_.currentSettings) {
      settings = calls_.currentSettings();
    }
  } catch (...) {
    initLog().warning(QStringLiteral("Reading settings failed: ") +
                      describe(std::current_exception()));
  }
  const auto alive = lifetime_.token();
  // callSafely runs the lambda before returning, so capturing settings by reference is enough
  // here; the later continuation copies it.
  const QFuture<void> hotkeys = callSafely([this, &settings] {
    return hotkeys_.registerHotkeys(settings.pastePreviousHotkey, settings.pasteSequentialHotkey,
                                    settings.showHotkeyMain);
  });
  thenLogged(
      hotkeys, alive, QStringLiteral("Initializing hotkeys failed: "), [this, settings, alive] {
        const QFuture<void> edge = callSafely([this, &settings] {
          return edge_.configureEdgeTrigger(settings.edgeTrigger, settings.windowOnRight);
        });
        thenLogged(edge, alive, QStringLiteral("Initializing edge trigger failed: "),
                   [this, alive] {
                     delayed_ = clock_.after(kDelayedStartupMs, [this] {
                       // delayed_ is emptied first, so delayedStartupPending() reports false
                       // during runDelayedStartup.
                       const std::unique_ptr<clock::TimerHandle> fired = std::move(delayed_);
                       runDelayedStartup();
                     });
                     sleepWake_.setHandler([this](const QString& name) { handleSleepEvent(name); });
                     thenLogged(callSafely(calls_.initNotifications), alive,
                                QStringLiteral("Initializing notifications failed: "), [this] {
                                  // The guard avoids finishing a promise that is already finished.
                                  if (!initDone_->future().isFinished()) {
                                    initDone_->finish();
                                  }
                                });
                   });
      });
}

void DesktopStartup::runDelayedStartup() {
  // The settings of this moment: a change made during the first second stands.
  settings::SettingsState settings;
  try {
    if (calls_.currentSettings) {
      settings = calls_.currentSettings();
    }
  } catch (...) {
    initLog().warning(QStringLiteral("Reading settings failed: ") +
                      describe(std::current_exception()));
  }
  syncAutostart(settings.autostart);
  if (!showWindowOnStart_) {
    return;  // started at login: stay hidden, no notification check
  }
  // For measurements with -v: the moment the delayed show is asked for.
  initLog().log(logging::Level::all, QStringLiteral("Showing window"));
  QFuture<void> shown = callSafely([this] { return popup_.showOrFocusWindow(); });
  // The setting is read now; the check runs after the show, whether or not the show succeeded.
  const bool check = settings.showNotifications;
  whenFinished(shown, lifetime_.token(), [this, check](const QFuture<void>&) {
    // The page must still be mounted when the show finishes.
    if (check && calls_.historyPageMounted && calls_.historyPageMounted()) {
      callSafely(calls_.checkNotificationsEnabled);
    }
  });
}

bool DesktopStartup::syncAutostart(bool enabled) {
  try {
    // A throw from applyStartAtLogin becomes a warning and a false result.
    autostart::applyStartAtLogin(enabled, startAtLogin_);
    return true;
  } catch (...) {
    logging::Logger::named(QStringLiteral("AutoStartHelper"))
        .warning(QStringLiteral("Failed to save auto start in registry"),
                 describe(std::current_exception()));
    return false;
  }
}

void DesktopStartup::handleSleepEvent(const QString& name) {
  // Names other than these two are ignored.
  if (name == QLatin1String("woke_up")) {
    logging::Logger::named(QStringLiteral("ClipboardInfo"))
        .log(logging::Level::all, QStringLiteral("System woke up: reading the clipboard"));
    if (calls_.readClipboard) {
      calls_.readClipboard();
    }
  } else if (name == QLatin1String("terminate_app")) {
    sleepWake_.terminateWindow();
  }
}

void DesktopStartup::refreshTrayAndEffectLater() {
  // Assigning refresh_ drops any earlier handle and cancels its refresh. For example, calls at 0
  // ms and 500 ms give one refresh, at 1500 ms.
  refresh_ = clock_.after(kRefreshDelayMs, [this] {
    const std::unique_ptr<clock::TimerHandle> fired = std::move(refresh_);
    const auto alive = lifetime_.token();
    // Whether or not initTray failed, the window effect is reapplied if the page is mounted.
    whenFinished(callSafely(calls_.initTray), alive, [this](const QFuture<void>&) {
      if (calls_.historyPageMounted && calls_.historyPageMounted()) {
        callSafely(calls_.applyWindowEffect);  // errors are swallowed
      }
    });
  });
}

}  // namespace vellicor::desktop
