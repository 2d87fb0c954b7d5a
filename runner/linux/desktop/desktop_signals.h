#pragma once

#include <QDBusConnection>
#include <QObject>

#include <optional>

class QDBusServiceWatcher;
class QDBusVariant;

namespace vellicor::runner::desktop {

// What the desktop says about notifications and contrast, kept up to date from the session
// bus without ever waiting for it: every question is answered from what the last replies and
// signals said, and every look is an asynchronous call.
//
// - Notifications are allowed unless no one owns org.freedesktop.Notifications and the bus
//   cannot start a server for that name, or the server's "Inhibited" property (where it has
//   one) is true (do not disturb). Looked at on construction, again whenever the name's owner
//   changes, and on the server's PropertiesChanged.
// - High contrast: the settings portal's "org.freedesktop.appearance" "contrast" is 1 (high);
//   0, another value, no portal or no such key: not high. Read on construction and whenever
//   the portal's name gets an owner, and followed through the portal's SettingChanged.
//
// Until the first replies arrive both answer their defaults (allowed, not high). UI thread.
class DesktopSignals : public QObject {
  Q_OBJECT

 public:
  explicit DesktopSignals(QDBusConnection bus = QDBusConnection::sessionBus(),
                          QObject* parent = nullptr);
  ~DesktopSignals() override;

  bool notificationsAllowed() const;
  bool highContrast() const { return highContrast_; }
  // Every look asked so far has been answered (for tests).
  bool settled() const { return pending_ == 0; }

 signals:
  void changed();

 private slots:
  void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
  void onServerPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                 const QStringList& invalidated);

 private:
  void lookAtNotificationServer();
  void readContrast();
  void setContrast(const QVariant& value);
  void update(bool& field, bool value);

  QDBusConnection bus_;
  QDBusServiceWatcher* serverWatcher_ = nullptr;  // child
  int pending_ = 0;
  unsigned generation_ = 0;  // of the notification server's look; older replies are dropped
  bool serverOwned_ = true;
  bool serverActivatable_ = true;
  bool serverInhibited_ = false;
  bool highContrast_ = false;
};

}  // namespace vellicor::runner::desktop
