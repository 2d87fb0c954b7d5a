// DesktopSignals against a bus of its own: a dbus-daemon whose only activatable services are
// the ones a test writes, a notification server and a settings portal served from this process
// on connections of their own.
#include "desktop/desktop_signals.h"
#include "testing/wait_until.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vellicor::runner::desktop {
namespace {

using platform::linux_desktop::testing::spin;
using platform::linux_desktop::testing::waitUntil;

// A notification server with the "Inhibited" property some servers have.
class NotificationServer : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  Q_PROPERTY(bool Inhibited READ inhibited)

 public:
  NotificationServer(QObject* parent, QDBusConnection bus)
      : QDBusAbstractAdaptor(parent), bus_(std::move(bus)) {}

  bool inhibited() const { return inhibited_; }
  void setInhibited(bool on) {
    inhibited_ = on;
    QDBusMessage changed = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    changed << QStringLiteral("org.freedesktop.Notifications")
            << QVariantMap{{QStringLiteral("Inhibited"), on}} << QStringList{};
    bus_.send(changed);
  }

 public slots:
  QStringList GetCapabilities() { return {QStringLiteral("body")}; }

 private:
  QDBusConnection bus_;
  bool inhibited_ = false;
};

// The settings portal's Read and SettingChanged for "org.freedesktop.appearance" "contrast".
class SettingsPortal : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  SettingsPortal(QObject* parent, QDBusConnection bus, QVariant contrast)
      : QDBusAbstractAdaptor(parent), bus_(std::move(bus)), contrast_(std::move(contrast)) {}

  void setContrast(uint contrast) {
    contrast_ = contrast;
    QDBusMessage changed = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
    changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("contrast")
            << QVariant::fromValue(QDBusVariant(contrast));
    bus_.send(changed);
  }

 public slots:
  QDBusVariant Read(const QString& nameSpace, const QString& key, const QDBusMessage& message) {
    if (nameSpace != QLatin1String("org.freedesktop.appearance") ||
        key != QLatin1String("contrast") || !contrast_.isValid()) {
      message.setDelayedReply(true);
      bus_.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                         QStringLiteral("not found")));
      return {};
    }
    return QDBusVariant(QVariant::fromValue(QDBusVariant(contrast_)));
  }

 private:
  QDBusConnection bus_;
  QVariant contrast_;
};

// A dbus-daemon of its own; `activatable` names get a service file (that never starts).
class PrivateBus {
 public:
  explicit PrivateBus(const QStringList& activatable = {}) {
    const QString services = dir_.filePath("services");
    QDir().mkpath(services);
    for (const QString& name : activatable) {
      QFile file(services + "/" + name + ".service");
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("[D-BUS Service]\nName=" + name.toUtf8() + "\nExec=/bin/false\n");
    }
    QFile config(dir_.filePath("bus.conf"));
    EXPECT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
        "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:dir=" +
        dir_.path().toUtf8() + "</listen><servicedir>" + services.toUtf8() +
        "</servicedir><policy context=\"default\"><allow send_destination=\"*\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    config.close();
    daemon_.start("dbus-daemon",
                  {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
    EXPECT_TRUE(daemon_.waitForReadyRead(5000));
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    for (const QString& name : names_) {
      QDBusConnection::disconnectFromBus(name);
    }
    daemon_.terminate();
    daemon_.waitForFinished(3000);
  }

  // A new connection of its own (a unique name of its own) to this bus.
  QDBusConnection connect() {
    const QString name = QStringLiteral("test-%1").arg(names_.size());
    names_.append(name);
    return QDBusConnection::connectToBus(address_, name);
  }

 private:
  QTemporaryDir dir_;
  QProcess daemon_;
  QString address_;
  QStringList names_;
};

bool settledWith(const DesktopSignals& signals_, bool allowed) {
  return waitUntil([&] { return signals_.settled() && signals_.notificationsAllowed() == allowed; },
                   5000);
}

TEST(DesktopSignals, NotificationsNeedAServerThatRunsOrCanBeStarted) {
  struct Case {
    const char* name;
    bool activatable;
    bool running;
    bool allowed;
  };
  for (const Case& c : {Case{"no server, none to start", false, false, false},
                        Case{"a server the bus can start", true, false, true},
                        Case{"a running server", false, true, true}}) {
    SCOPED_TRACE(c.name);
    PrivateBus bus(c.activatable ? QStringList{"org.freedesktop.Notifications"} : QStringList{});
    QObject root;
    QDBusConnection serverBus = bus.connect();
    if (c.running) {
      new NotificationServer(&root, serverBus);  // owned by root
      ASSERT_TRUE(serverBus.registerObject("/org/freedesktop/Notifications", &root));
      ASSERT_TRUE(serverBus.registerService("org.freedesktop.Notifications"));
    }
    DesktopSignals desktop(bus.connect());
    EXPECT_TRUE(settledWith(desktop, c.allowed));
    EXPECT_FALSE(desktop.highContrast()) << "no portal";
  }
}

// The server's do-not-disturb switch, and the server going away and coming back.
TEST(DesktopSignals, FollowsTheServersInhibitedPropertyAndItsComingAndGoing) {
  PrivateBus bus;
  QObject root;
  QDBusConnection serverBus = bus.connect();
  auto* server = new NotificationServer(&root, serverBus);  // owned by root
  ASSERT_TRUE(serverBus.registerObject("/org/freedesktop/Notifications", &root));
  server->setInhibited(true);
  ASSERT_TRUE(serverBus.registerService("org.freedesktop.Notifications"));

  DesktopSignals desktop(bus.connect());
  EXPECT_TRUE(settledWith(desktop, false)) << "inhibited from the start";
  server->setInhibited(false);
  EXPECT_TRUE(settledWith(desktop, true));
  server->setInhibited(true);
  EXPECT_TRUE(settledWith(desktop, false));
  server->setInhibited(false);
  EXPECT_TRUE(settledWith(desktop, true));

  ASSERT_TRUE(serverBus.unregisterService("org.freedesktop.Notifications"));
  EXPECT_TRUE(settledWith(desktop, false)) << "the server stopped";
  ASSERT_TRUE(serverBus.registerService("org.freedesktop.Notifications"));
  EXPECT_TRUE(settledWith(desktop, true)) << "the server is back";
}

TEST(DesktopSignals, HighContrastIsThePortalsContrastOne) {
  struct Case {
    const char* name;
    QVariant contrast;
    bool high;
  };
  for (const Case& c : {Case{"high", QVariant(1u), true}, Case{"normal", QVariant(0u), false},
                        Case{"no such key", QVariant(), false},
                        Case{"another type", QVariant(QStringLiteral("1")), false}}) {
    SCOPED_TRACE(c.name);
    PrivateBus bus;
    QObject root;
    QDBusConnection portalBus = bus.connect();
    new SettingsPortal(&root, portalBus, c.contrast);  // owned by root
    ASSERT_TRUE(portalBus.registerObject("/org/freedesktop/portal/desktop", &root));
    ASSERT_TRUE(portalBus.registerService("org.freedesktop.portal.Desktop"));
    DesktopSignals desktop(bus.connect());
    ASSERT_TRUE(waitUntil([&] { return desktop.settled(); }, 5000));
    spin(50);
    EXPECT_EQ(desktop.highContrast(), c.high);
  }
}

TEST(DesktopSignals, FollowsTheContrastSettingAsItChanges) {
  PrivateBus bus;
  QObject root;
  QDBusConnection portalBus = bus.connect();
  auto* portal = new SettingsPortal(&root, portalBus, QVariant(0u));  // owned by root
  ASSERT_TRUE(portalBus.registerObject("/org/freedesktop/portal/desktop", &root));
  ASSERT_TRUE(portalBus.registerService("org.freedesktop.portal.Desktop"));
  DesktopSignals desktop(bus.connect());
  ASSERT_TRUE(waitUntil([&] { return desktop.settled(); }, 5000));
  int changes = 0;
  QObject::connect(&desktop, &DesktopSignals::changed, [&] { ++changes; });
  portal->setContrast(1);
  EXPECT_TRUE(waitUntil([&] { return desktop.highContrast(); }, 5000));
  portal->setContrast(0);
  EXPECT_TRUE(waitUntil([&] { return !desktop.highContrast(); }, 5000));
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace vellicor::runner::desktop

#include "desktop_signals_tests.moc"
