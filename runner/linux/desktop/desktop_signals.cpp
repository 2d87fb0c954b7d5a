/*
 * Tracks whether desktop notifications may be shown and whether high contrast is on, using only
 * asynchronous D-Bus calls whose replies set boolean fields through update, which emits changed
 * once per real change. The constructor subscribes to owner changes and to property and setting
 * signals, then starts the first looks. lookAtNotificationServer sends three independent queries
 * tagged with a generation so replies from an older round are ignored. whenAnswered keeps pending_
 * in step with outstanding calls for settled().
 */
#include "desktop/desktop_signals.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <functional>

namespace vellicor::runner::desktop {

namespace {

const QString kServer = QStringLiteral("org.freedesktop.Notifications");
const QString kServerPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Builds a call to the bus daemon itself, used for NameHasOwner and ListActivatableNames.
QDBusMessage busCall(const QString& method) {
  return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                        QStringLiteral("/org/freedesktop/DBus"),
                                        QStringLiteral("org.freedesktop.DBus"), method);
}

// A value inside any number of variants (the portal's Read adds one of its own).
QVariant unwrapped(QVariant value) {
  while (value.userType() == qMetaTypeId<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  return value;
}

// Sends `call` and hands its reply to `done` on the UI thread, unless `self` is gone by then;
// `pending` counts the calls not answered yet.
void whenAnswered(QObject* self, QDBusConnection& bus, const QDBusMessage& call, int& pending,
                  std::function<void(const QDBusMessage&)> done) {
  ++pending;
  // Watcher and connection both belong to self, so once self is destroyed its children go with it
  // and no reply handler runs.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), self);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, self,
                   [&pending, done = std::move(done)](QDBusPendingCallWatcher* finished) {
                     --pending;
                     done(finished->reply());
                     // deleteLater rather than delete, because the watcher is still inside its own
                     // finished emission.
                     finished->deleteLater();
                   });
}

}  // namespace

DesktopSignals::DesktopSignals(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
  // Without a connection nothing is subscribed and the fields keep their defaults: allowed and not
  // high contrast.
  if (!bus_.isConnected()) {
    return;
  }
  serverWatcher_ =
      new QDBusServiceWatcher(kServer, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(serverWatcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this] { lookAtNotificationServer(); });
  bus_.connect(kServer, kServerPath, kProperties, QStringLiteral("PropertiesChanged"), this,
               SLOT(onServerPropertiesChanged(QString, QVariantMap, QStringList)));
  bus_.connect(kPortal, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
               SLOT(onSettingChanged(QString, QString, QDBusVariant)));
  // A portal that starts (or restarts) later is read again.
  auto* portalWatcher =
      new QDBusServiceWatcher(kPortal, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(portalWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& owner) {
            // An empty new owner means the portal left the bus, so contrast falls back to not high
            // instead of keeping a stale value.
            if (owner.isEmpty()) {
              update(highContrast_, false);
            } else {
              readContrast();
            }
          });
  lookAtNotificationServer();
  readContrast();
}

DesktopSignals::~DesktopSignals() = default;

bool DesktopSignals::notificationsAllowed() const {
  // A live owner or an activatable name counts as a server, and Inhibited vetoes both; e.g. owned
  // false, activatable true, inhibited false gives allowed.
  return (serverOwned_ || serverActivatable_) && !serverInhibited_;
}

void DesktopSignals::update(bool& field, bool value) {
  // Emits only on a real change, so repeated identical replies raise no signal.
  if (field != value) {
    field = value;
    emit changed();
  }
}

void DesktopSignals::lookAtNotificationServer() {
  // Each look bumps the generation; a reply whose captured generation no longer matches was
  // overtaken by a newer look and is dropped. Contrast reads carry no generation.
  const unsigned generation = ++generation_;
  const auto current = [this, generation] { return generation == generation_; };

  QDBusMessage owned = busCall(QStringLiteral("NameHasOwner"));
  owned << kServer;
  whenAnswered(this, bus_, owned, pending_, [this, current](const QDBusMessage& reply) {
    if (current() && reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      update(serverOwned_, reply.arguments().constFirst().toBool());
    }
  });

  whenAnswered(this, bus_, busCall(QStringLiteral("ListActivatableNames")), pending_,
               [this, current](const QDBusMessage& reply) {
                 if (current() && reply.type() == QDBusMessage::ReplyMessage &&
                     !reply.arguments().isEmpty()) {
                   update(serverActivatable_,
                          reply.arguments().constFirst().toStringList().contains(kServer));
                 }
               });

  // Never starts a server only to ask it: a name without an owner has nothing inhibited.
  QDBusMessage inhibited =
      QDBusMessage::createMethodCall(kServer, kServerPath, kProperties, QStringLiteral("Get"));
  inhibited << kServer << QStringLiteral("Inhibited");
  inhibited.setAutoStartService(false);
  whenAnswered(this, bus_, inhibited, pending_, [this, current](const QDBusMessage& reply) {
    if (!current()) {
      return;
    }
    // A failed Get, such as one to a name with no owner or a server without the property, counts
    // as not inhibited, whereas the other two queries keep their last value on error.
    const bool on = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                    unwrapped(reply.arguments().constFirst()).toBool();
    update(serverInhibited_, on);
  });
}

void DesktopSignals::onServerPropertiesChanged(const QString& interface,
                                               const QVariantMap& changedValues,
                                               const QStringList& invalidated) {
  if (interface != kServer) {
    return;
  }
  const QString key = QStringLiteral("Inhibited");
  if (changedValues.contains(key)) {
    // A changed value is applied directly; a property listed only as invalidated has no known new
    // value, so the whole server state is looked at again.
    update(serverInhibited_, unwrapped(changedValues.value(key)).toBool());
  } else if (invalidated.contains(key)) {
    lookAtNotificationServer();
  }
}

void DesktopSignals::readContrast() {
  QDBusMessage read =
      QDBusMessage::createMethodCall(kPortal, kPortalPath, kPortalSettings, QStringLiteral("Read"));
  read << kAppearance << QStringLiteral("contrast");
  whenAnswered(this, bus_, read, pending_, [this](const QDBusMessage& reply) {
    // An error reply leaves highContrast_ as it was.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      setContrast(reply.arguments().constFirst());
    }
  });
}

void DesktopSignals::setContrast(const QVariant& value) {
  const QVariant contrast = unwrapped(value);
  // Only an unsigned 1 counts; a signed 1 or any other type gives false.
  update(highContrast_, contrast.userType() == QMetaType::UInt && contrast.toUInt() == 1);
}

void DesktopSignals::onSettingChanged(const QString& nameSpace, const QString& key,
                                      const QDBusVariant& value) {
  // Other appearance keys, such as color-scheme, are ignored here.
  if (nameSpace == kAppearance && key == QLatin1String("contrast")) {
    setContrast(value.variant());
  }
}

}  // namespace vellicor::runner::desktop
