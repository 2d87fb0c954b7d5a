/*
 * Reads the portal's colour-scheme setting with one blocking session-bus call limited by
 * kPortalTimeoutMs, then peels variant layers off the reply until the plain unsigned value
 * remains.
 */
#include "desktop/desktop_preferences.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace vellicor::runner::desktop {

namespace {

constexpr int kPortalTimeoutMs = 1000;

}  // namespace

std::optional<bool> portalPrefersDark() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    return std::nullopt;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.portal.Desktop"),
      QStringLiteral("/org/freedesktop/portal/desktop"),
      QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
  call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
  // QDBus::Block waits for the reply, so the caller is held for up to a second when no portal
  // answers.
  const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    return std::nullopt;
  }
  // Read wraps the value in one variant more than the setting's own.
  QVariant value = reply.arguments().constFirst();
  // Loops rather than unwrapping once, so replies with one or several variant layers all reach the
  // inner value.
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  if (value.userType() != QMetaType::UInt) {
    return std::nullopt;
  }
  return value.toUInt() == 1;
}

}  // namespace vellicor::runner::desktop
