// Desktop tier (own session bus): a settings portal served from this process.
#include "ui/style/portal_dark_preference.h"
#include "ui/style/theme.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace vellicor::style {
namespace {

// Must match the strings the preference uses, or its subscription and read would miss this portal.
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

// A minimal Settings portal: Read always answers 1 (prefer dark), and change emits SettingChanged
// on demand.
class SettingsPortal : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  SettingsPortal(QObject* parent, QDBusConnection bus)
      : QDBusAbstractAdaptor(parent), bus_(std::move(bus)) {}

  // Read wraps the value in one variant more than the setting's own.
  Q_SLOT QDBusVariant Read(const QString&, const QString&) {
    // Double wrapping mirrors the real portal's Read reply. It exercises the loop that unwraps
    // nested variants.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u))));
  }

  // Emits SettingChanged; call on the portal's thread.
  void change(const QString& group, const QString& key, const QVariant& value) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
    // One variant level, as SettingChanged carries it.
    signal << group << key << QVariant::fromValue(QDBusVariant(value));
    bus_.send(signal);
  }

 private:
  // The portal's own named connection, so its signals come from a different bus client than the
  // preference's session connection.
  QDBusConnection bus_;
};

// The portal on a connection and a thread of its own, as a separate process would be.
class PortalThread {
 public:
  // root_ moves to the thread before it starts, so calls through inThread run there.
  PortalThread() {
    root_.moveToThread(&thread_);
    thread_.start();
    inThread([this] {
      // A separate named connection, created on the portal thread, so the portal acts as its own
      // bus client.
      QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection);
      portal_ = new SettingsPortal(&root_, bus);  // owned by root_
      ok_ = bus.registerObject(kPath, &root_) && bus.registerService(kService);
    });
  }
  // Unregistering and moving root_ back must happen on the portal thread, because an object can
  // only be moved from its current thread. root_ is then destroyed on the test's thread after the
  // thread has stopped.
  ~PortalThread() {
    QThread* home = QThread::currentThread();
    inThread([this, home] {
      QDBusConnection bus(kConnection);
      bus.unregisterService(kService);
      bus.unregisterObject(kPath);
      root_.moveToThread(home);
    });
    QDBusConnection::disconnectFromBus(kConnection);
    thread_.quit();
    thread_.wait();
  }
  PortalThread(const PortalThread&) = delete;
  PortalThread& operator=(const PortalThread&) = delete;

  bool ok() const { return ok_; }
  // The key pointer and value are captured by value, which is enough because inThread blocks until
  // the call returns.
  void change(const char* key, uint value) {
    inThread([this, key, value] {
      portal_->change(QStringLiteral("org.freedesktop.appearance"), QString::fromLatin1(key),
                      QVariant::fromValue(value));
    });
  }

 private:
  template <class F>
  void inThread(F f) {
    // Blocks until the call has run on the portal thread. Calling it from that thread itself would
    // deadlock.
    QMetaObject::invokeMethod(&root_, f, Qt::BlockingQueuedConnection);
  }

  // Declared first, so it is initialised before the constructor body uses it.
  const QString kConnection = QStringLiteral("portal");
  QThread thread_;
  QObject root_;
  SettingsPortal* portal_ = nullptr;
  bool ok_ = false;
};

TEST(PortalDarkPreferenceTest, ReadsThePortalAndFollowsItsChanges) {
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  PortalThread portal;
  ASSERT_TRUE(portal.ok());

  PortalDarkPreference preference;
  // The blocking read found the portal registered and took its answer of 1.
  EXPECT_TRUE(preference.prefersDark());
  Theme theme(preference);
  EXPECT_TRUE(theme.isDark());

  QSignalSpy changed(&preference, &DarkPreference::changed);
  QSignalSpy themeChanged(&theme, &Theme::changed);
  portal.change("color-scheme", 2);
  // The signal comes from the preference's connection and is delivered through the event loop, so
  // the spy waits rather than checking at once.
  ASSERT_TRUE(changed.wait(5000));
  EXPECT_FALSE(preference.prefersDark());
  EXPECT_FALSE(theme.isDark());
  EXPECT_EQ(themeChanged.size(), 1);

  // Another setting, or a value that keeps the preference, changes nothing.
  portal.change("accent-color", 1);
  // Not dark either way: 2 and 0 both mean not dark, so this change keeps the answer and emits
  // nothing.
  portal.change("color-scheme", 0);
  portal.change("color-scheme", 1);
  // Signals from one sender arrive in order, so this wait ends on the third change. A count of 2
  // shows the previous two emitted nothing.
  ASSERT_TRUE(changed.wait(5000));
  EXPECT_EQ(changed.size(), 2);
  EXPECT_TRUE(preference.prefersDark());
}

TEST(PortalDarkPreferenceTest, ColorSchemeValues) {
  EXPECT_EQ(PortalDarkPreference::fromColorScheme(QVariant::fromValue(1u)), true);
  EXPECT_EQ(PortalDarkPreference::fromColorScheme(QVariant::fromValue(0u)), false);
  EXPECT_EQ(PortalDarkPreference::fromColorScheme(QVariant::fromValue(2u)), false);
  EXPECT_EQ(PortalDarkPreference::fromColorScheme(QVariant::fromValue(3u)), std::nullopt);
  // A signed 1 has the wrong D-Bus type and is rejected.
  EXPECT_EQ(PortalDarkPreference::fromColorScheme(QVariant::fromValue(1)), std::nullopt);
  EXPECT_EQ(PortalDarkPreference::fromColorScheme(QStringLiteral("dark")), std::nullopt);
  EXPECT_EQ(PortalDarkPreference::fromColorScheme(
                QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u)))),
            true);
}

TEST(PortalDarkPreferenceTest, WithoutAPortalThePaletteDecidesUntilOneStarts) {
  PortalDarkPreference preference;
  QSignalSpy changed(&preference, &DarkPreference::changed);
  // No portal was registered, so the constructor took the asynchronous path. The wait lets that
  // read fail without changing anything.
  QTest::qWait(50);  // the read that found no portal has failed
  EXPECT_FALSE(preference.prefersDark());  // Qt's default palette is light
  EXPECT_EQ(changed.size(), 0);

  PortalThread portal;
  ASSERT_TRUE(portal.ok());
  // The subscription made before this portal existed still receives its signal.
  portal.change("color-scheme", 1);
  ASSERT_TRUE(changed.wait(5000));
  EXPECT_TRUE(preference.prefersDark());
}

}  // namespace
}  // namespace vellicor::style

#include "portal_dark_preference_tests.moc"
