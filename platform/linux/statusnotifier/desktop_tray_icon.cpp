/*
 * Forwards every tray call to whichever of two icons is active, and keeps the icon path, menu and
 * tooltip so they can be replayed on the other icon. Whether a watcher is present is learned from
 * an owner-change watcher and from one asynchronous NameHasOwner call. Both feed follow(), which
 * switches only on a real change.
 */
#include "statusnotifier/desktop_tray_icon.h"

#include "core/logging/logger.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

namespace vellicor::platform::linux_desktop {

namespace {
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
}  // namespace

DesktopTrayIcon::DesktopTrayIcon(std::unique_ptr<tray::TrayIcon> xembed,
                                 std::unique_ptr<tray::TrayIcon> statusNotifier,
                                 QDBusConnection bus)
    : xembed_(std::move(xembed)), statusNotifier_(std::move(statusNotifier)), bus_(std::move(bus)) {
  // Without a bus no watcher is set up, and the XEmbed icon stays active for good.
  if (!bus_.isConnected()) {
    return;
  }
  watcher_ =
      new QDBusServiceWatcher(kWatcher, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            // An empty new owner means the name was released.
            follow(!newOwner.isEmpty());
          });
  QDBusMessage owned = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
  owned << kWatcher;
  auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(owned), this);
  connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
    const QDBusMessage reply = done->reply();
    // An error reply leaves the current choice unchanged.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      follow(reply.arguments().constFirst().toBool());
    }
    done->deleteLater();
  });
}

DesktopTrayIcon::~DesktopTrayIcon() = default;

void DesktopTrayIcon::setEvents(Events events) {
  // Both icons get the events, so the callbacks keep working after a switch.
  xembed_->setEvents(events);
  statusNotifier_->setEvents(std::move(events));
}

void DesktopTrayIcon::destroy() {
  // Cleared so that a later switch does not bring the icon back.
  shown_ = false;
  active().destroy();
}

void DesktopTrayIcon::setIcon(const QString& path) {
  iconPath_ = path;
  shown_ = true;
  active().setIcon(path);
}

void DesktopTrayIcon::setContextMenu(const QList<tray::TrayMenuItem>& items) {
  items_ = items;
  active().setContextMenu(items);
}

void DesktopTrayIcon::setToolTip(const QString& text) {
  toolTip_ = text;
  active().setToolTip(text);
}

bool DesktopTrayIcon::hostAvailable() const {
  return active().hostAvailable();
}

void DesktopTrayIcon::follow(bool watcherPresent) {
  if (watcherPresent == watcherPresent_) {
    return;
  }
  // The old icon is destroyed before the flag changes, because active() chooses the icon from that
  // flag.
  active().destroy();
  watcherPresent_ = watcherPresent;
  if (shown_) {
    try {
      active().setIcon(iconPath_);
      active().setContextMenu(items_);
      active().setToolTip(toolTip_);
    } catch (const std::exception& error) {
      logging::Logger::named(QStringLiteral("TrayHelper"))
          .warning(QStringLiteral("Failed to init tray"), QString::fromStdString(error.what()));
    }
  }
  emit switched();
}

}  // namespace vellicor::platform::linux_desktop
