// A settings portal for tests: serves org.freedesktop.portal.Settings.Read on the session bus
// with the colour scheme given as the first argument (0 none, 1 dark, 2 light).
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

class SettingsAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  SettingsAdaptor(QObject* parent, uint scheme) : QDBusAbstractAdaptor(parent), scheme_(scheme) {}

 public slots:
  // Read answers the value wrapped in one more variant, as the portal does.
  QDBusVariant Read(const QString& nameSpace, const QString& key, const QDBusMessage& message) {
    if (nameSpace != QLatin1String("org.freedesktop.appearance") ||
        key != QLatin1String("color-scheme")) {
      QDBusConnection::sessionBus().send(message.createErrorReply(
          QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("not found")));
      return {};
    }
    return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme_)));
  }

 private:
  uint scheme_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const uint scheme = argc > 1 ? QString::fromLocal8Bit(argv[1]).toUInt() : 0;
  QObject root;
  new SettingsAdaptor(&root, scheme);  // owned by root
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &root) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    return 1;
  }
  return QCoreApplication::exec();
}

#include "fake_settings_portal.moc"
