/*
 * Answers whether the desktop prefers dark, taken from the freedesktop settings portal over the
 * session bus. The answer falls back to the application palette while no usable portal value is
 * known. The constructor first subscribes to SettingChanged, then reads color-scheme. The read
 * blocks only when the portal is already on the bus; otherwise it is sent asynchronously and
 * handled when it returns. The only state is portal_: the last recognised portal value, or empty.
 * Both the asynchronous answer and each SettingChanged update compare prefersDark before and after
 * updating portal_, and emit changed only when the effective answer flips.
 */
#include "ui/style/portal_dark_preference.h"

#include <QColor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPalette>

namespace vellicor::style {
namespace {

// Log category shared by this file's warnings about following the desktop scheme.
Q_LOGGING_CATEGORY(lcTheme, "Theme")

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
// These five strings must match the portal's object path, interface, namespace and key exactly. A
// mismatch yields no reply or no matching signal, and the palette then decides.
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// A window colour below this HSL lightness counts as a dark palette.
constexpr int kDarkLightness = 128;

// The portal's Read wraps the setting in a variant inside the reply's variant, and a signal
// carries one level. The loop strips any depth. For example, QDBusVariant(QDBusVariant(1u))
// unwraps to the plain 1u.
QVariant unwrap(QVariant value) {
  while (value.userType() == qMetaTypeId<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  return value;
}

}  // namespace

// Without a session bus the constructor returns early, leaving portal_ empty, so the palette
// answers for the object's whole life.
PortalDarkPreference::PortalDarkPreference(int timeoutMs, QObject* parent)
    : DarkPreference(parent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    return;
  }
  // The slot's argument type must be known by name before the connection resolves it.
  qRegisterMetaType<QDBusVariant>();
  // Subscribing before the read means a change sent just after the read still arrives. A failed
  // subscription is logged but the read still goes ahead.
  if (!bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                   SLOT(onSettingChanged(QString, QString, QDBusVariant)))) {
    qCWarning(lcTheme) << "Cannot follow the desktop's colour scheme:" << bus.lastError().message();
  }
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
  call << kGroup << kKey;
  // isServiceRegistered is itself a blocking call to the bus daemon. When the service is present,
  // the read blocks for at most timeoutMs. A timeout, an error reply or empty arguments leave
  // portal_ empty, with no asynchronous retry.
  if (bus.interface() != nullptr && bus.interface()->isServiceRegistered(kService).value()) {
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      portal_ = fromColorScheme(reply.arguments().constFirst());
    }
    return;
  }
  // Not running (yet): the call starts the portal where the bus can activate it; its answer
  // arrives later and counts as a change.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  // The watcher is parented to this object, so an answer arriving after destruction is never
  // delivered.
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusMessage reply = w->reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
      return;
    }
    // Compared against the palette's answer, so the signal fires only when the portal's answer
    // differs. For example, with a light palette and a portal answer of 0, prefersDark stays false
    // and nothing is emitted.
    const bool before = prefersDark();
    portal_ = fromColorScheme(reply.arguments().constFirst());
    if (prefersDark() != before) {
      emit changed();
    }
  });
}

bool PortalDarkPreference::prefersDark() const {
  return portal_.has_value() ? *portal_ : fromPalette();
}

// Only an unsigned 32-bit value is accepted, matching the D-Bus type u. A signed 1 or the string
// "dark" gives no preference.
std::optional<bool> PortalDarkPreference::fromColorScheme(const QVariant& value) {
  const QVariant scheme = unwrap(value);
  if (scheme.userType() != QMetaType::UInt) {
    return std::nullopt;
  }
  switch (scheme.toUInt()) {
    case 0:
    case 2:
      return false;
    case 1:
      return true;
    default:
      return std::nullopt;
  }
}

// The signal is broadcast for every appearance setting, so changes to other keys, such as
// accent-color, are ignored here.
void PortalDarkPreference::onSettingChanged(const QString& group, const QString& key,
                                            const QDBusVariant& value) {
  if (group != kGroup || key != kKey) {
    return;
  }
  const bool before = prefersDark();
  // An unrecognised value clears portal_ rather than keeping the old one, which hands the decision
  // back to the palette.
  portal_ = fromColorScheme(QVariant::fromValue(value));
  if (prefersDark() != before) {
    emit changed();
  }
}

bool PortalDarkPreference::fromPalette() const {
  // Without a QGuiApplication, for example under a plain QCoreApplication, there is no palette to
  // read, and the answer is light.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    return false;
  }
  // QColor lightness runs from 0 to 255. For example, a window colour of #303030 has lightness 48,
  // below 128, so it counts as dark.
  return QGuiApplication::palette().color(QPalette::Window).lightness() < kDarkLightness;
}

}  // namespace vellicor::style
