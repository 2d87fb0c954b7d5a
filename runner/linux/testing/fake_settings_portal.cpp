// A settings portal for tests: serves org.freedesktop.portal.Settings.Read on the session bus
// with the colour scheme given as the first argument (0 none, 1 dark, 2 light) and, when a
// second argument is given, the contrast (0 normal, 1 high). A line "scheme N" on standard
// input changes the scheme and emits SettingChanged.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSocketNotifier>

#include <unistd.h>
#include <cstdio>

namespace {

class SettingsAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  SettingsAdaptor(QObject* parent, uint scheme, int contrast)
      : QDBusAbstractAdaptor(parent), scheme_(scheme), contrast_(contrast) {}

 public slots:
  // Read answers the value wrapped in one more variant, as the portal does.
  QDBusVariant Read(const QString& nameSpace, const QString& key, const QDBusMessage& message) {
    if (nameSpace == QLatin1String("org.freedesktop.appearance") &&
        key == QLatin1String("contrast") && contrast_ >= 0) {
      return QDBusVariant(QVariant::fromValue(QDBusVariant(uint(contrast_))));
    }
    if (nameSpace != QLatin1String("org.freedesktop.appearance") ||
        key != QLatin1String("color-scheme")) {
      QDBusConnection::sessionBus().send(message.createErrorReply(
          QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("not found")));
      return {};
    }
    return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme_)));
  }

 public:
  void setScheme(uint scheme) {
    scheme_ = scheme;
    QDBusMessage changed = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
    changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
            << QVariant::fromValue(QDBusVariant(scheme));
    QDBusConnection::sessionBus().send(changed);
  }

 private:
  uint scheme_;
  int contrast_;  // none when negative
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const uint scheme = argc > 1 ? QString::fromLocal8Bit(argv[1]).toUInt() : 0;
  const int contrast = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : -1;
  QObject root;
  auto* settings = new SettingsAdaptor(&root, scheme, contrast);  // owned by root
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&input, settings] {
    char line[64] = {};
    const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
    if (n <= 0) {
      input.setEnabled(false);
      return;
    }
    unsigned next = 0;
    if (std::sscanf(line, "scheme %u", &next) == 1) {
      settings->setScheme(next);
    }
  });
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &root) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    return 1;
  }
  return QCoreApplication::exec();
}

#include "fake_settings_portal.moc"
