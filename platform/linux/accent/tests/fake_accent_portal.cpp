// A settings portal for tests that answers "org.freedesktop.appearance" "accent-color".
// Arguments: three fractions ("0.24 0.68 0.91"), "string" (a value of another type) or
// nothing (the setting does not exist).
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <cstdio>

namespace {

// Exported on the root object as the org.freedesktop.portal.Settings interface. Its only method is
// Read, and what Read answers depends only on the arguments given at start.
class SettingsAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  // `arguments` are the command-line arguments without the program name. Their count picks the
  // answer: none means NotFound, three a struct of doubles, any other count a string.
  SettingsAdaptor(QObject* parent, QStringList arguments)
      : QDBusAbstractAdaptor(parent), arguments_(std::move(arguments)) {}

 public slots:
  QDBusVariant Read(const QString& nameSpace, const QString& key, const QDBusMessage& message) {
    // The message is taken as last parameter and the reply is delayed, so the returned value is
    // dropped and each path sends its own reply. That lets this slot answer with a D-Bus error.
    message.setDelayedReply(true);
    if (nameSpace != QLatin1String("org.freedesktop.appearance") ||
        key != QLatin1String("accent-color") || arguments_.isEmpty()) {
      QDBusConnection::sessionBus().send(message.createErrorReply(
          QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("not found")));
      return {};
    }
    QVariant inner;
    if (arguments_.size() == 3) {
      QDBusArgument rgb;
      rgb.beginStructure();
      rgb << arguments_[0].toDouble() << arguments_[1].toDouble() << arguments_[2].toDouble();
      rgb.endStructure();
      inner = QVariant::fromValue(rgb);
    } else {
      inner = QStringLiteral("#3daee9");
    }
    // Read wraps the setting's own variant in one more.
    const QVariant value =
        QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(inner))));
    QDBusConnection::sessionBus().send(message.createReply(value));
    return {};
  }

 private:
  QStringList arguments_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  QObject root;
  new SettingsAdaptor(&root, arguments);  // owned by root
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &root) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    return 1;
  }
  // Printed only after the object and name are registered, and flushed because stdout to a pipe is
  // buffered, so a reader of this line can call Read at once.
  std::printf("ready\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
}

#include "fake_accent_portal.moc"
