/*
 * Connects the tray icon's events to the pop-up control and to the application's exit. The
 * constructor registers the click, menu and menu-item handlers. initTray destroys the old icon,
 * asks the runner about the taskbar colour, and builds the icon in a callback registered with
 * lifetime_'s token; it finishes its promise after errors as well. quitApp removes the icon, then
 * quits at once or polls every 10 ms while history writes are pending, up to kQuitDrainLimit.
 */
#include "core/tray/tray_service.h"

#include "core/logging/logger.h"

#include <QElapsedTimer>
#include <QPromise>
#include <QTimer>

#include <memory>

namespace vellicor::tray {

namespace {

constexpr int kDrainPollMs = 10;

logging::Logger& log() {
  return logging::Logger::named(QStringLiteral("TrayHelper"));
}

void warnInitFailed(const QString& error) {
  log().warning(QStringLiteral("Failed to init tray"), error);
}

}  // namespace

TrayService::TrayService(Services services) : services_(std::move(services)) {
  services_.icon.setEvents({[this] { handleTrayClick(); }, [this] { showTrayMenu(); },
                            [this](const QString& key) { handleTrayMenuClick(key); }});
}

QString TrayService::iconAsset(bool darkTaskbar) {
  return darkTaskbar ? QStringLiteral("assets/img/tray_icon_white.ico")
                     : QStringLiteral("assets/img/tray_icon_black.ico");
}

QFuture<void> TrayService::initTray() {
  // Shared so that the callback below can finish the same promise after initTray has returned.
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> done = promise->future();
  QFuture<bool> dark;
  try {
    services_.icon.destroy();
    dark = services_.system.isDarkTaskbar();
  } catch (const std::exception& error) {
    warnInitFailed(QString::fromStdString(error.what()));
    promise->finish();
    return done;
  }
  history::whenFinished(dark, lifetime_.token(), [this, promise](QFuture<bool> reply) {
    try {
      reply.waitForFinished();  // rethrows a failed call
      // A call that ended without a reply counts as a light taskbar.
      buildTray(reply.resultCount() > 0 && reply.result());
    } catch (const std::exception& error) {
      warnInitFailed(QString::fromStdString(error.what()));
    }
    promise->finish();
  });
  return done;
}

void TrayService::buildTray(bool darkTaskbar) {
  services_.icon.setIcon(services_.assetFilePath(iconAsset(darkTaskbar)));
  const i18n::TrayTexts& texts = services_.translations().tray();
  services_.icon.setContextMenu({
      {services_.icon.nextMenuItemId(), trayEntryName(TrayEntry::open), texts.show()},
      {services_.icon.nextMenuItemId(), trayEntryName(TrayEntry::close), texts.quit()},
  });
  setTrayToolTip();
  // The check comes after the icon, menu and tooltip are set, so they stay in place for a
  // notification area that starts later; the TrayError it throws is caught and logged in
  // initTray's callback.
  if (!services_.icon.hostAvailable()) {
    throw TrayError("no notification area is running");
  }
}

void TrayService::setTrayToolTip() {
  services_.icon.setToolTip(QStringLiteral("Vellicor"));
}

void TrayService::handleTrayClick() {
  if (!services_.window.windowTransitionBusy()) {
    services_.window.toggleWindow();
  }
}

void TrayService::showTrayMenu() {
  services_.icon.popUpContextMenu();
}

void TrayService::handleTrayMenuClick(const QString& key) {
  const std::optional<TrayEntry> entry = trayEntryForKey(key);
  if (entry == TrayEntry::open) {
    services_.window.showOrFocusWindow();
  } else if (entry == TrayEntry::close) {
    quitApp();
  }
}

void TrayService::quitApp() {
  if (quitting_) {
    return;
  }
  // Set before anything else, so a second quit during the drain returns at once.
  quitting_ = true;
  try {
    services_.icon.destroy();
  } catch (const std::exception& error) {
    log().warning(QStringLiteral("Failed to remove the tray icon"),
                  QString::fromStdString(error.what()));
  }
  if (!services_.hasPendingWrites()) {
    finishQuit();
    return;
  }
  // Writes still on their way are finished first: a quit must not drop what was copied.
  drainTimer_ = std::make_unique<QTimer>();
  drainTimer_->setInterval(kDrainPollMs);
  auto waited = std::make_shared<QElapsedTimer>();
  waited->start();
  // The timer is the connection's context, so the connection goes with drainTimer_; the shared
  // QElapsedTimer keeps the start time across ticks.
  QObject::connect(drainTimer_.get(), &QTimer::timeout, drainTimer_.get(), [this, waited] {
    // Goes on waiting only while writes are pending and less than 2000 ms have passed; a write
    // still pending at 2005 ms no longer delays the exit.
    if (services_.hasPendingWrites() && waited->elapsed() < kQuitDrainLimit.count()) {
      return;
    }
    drainTimer_->stop();
    finishQuit();
  });
  drainTimer_->start();
}

void TrayService::finishQuit() {
  services_.exit(0);
}

}  // namespace vellicor::tray
