// A notification server for tests: owns org.freedesktop.Notifications on the session bus,
// prints each Notify as one JSON line on standard output, and reads commands from standard
// input: "invoke <id> <action>" emits ActionInvoked, "close <id>" NotificationClosed.
// Argument "markup" adds body-markup to the capabilities.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <unistd.h>
#include <cstdio>

namespace {

// Exported under the notification interface name: its public slots become the D-Bus methods and
// its signals the D-Bus signals a client subscribes to.
class NotificationsAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  NotificationsAdaptor(QObject* parent, bool markup)
      : QDBusAbstractAdaptor(parent), markup_(markup) {}

 public slots:
  // body-markup is listed only when the server was started with the "markup" argument, which makes
  // the client escape bodies.
  QStringList GetCapabilities() {
    QStringList caps{"actions", "body", "sound"};
    if (markup_) {
      caps.append("body-markup");
    }
    return caps;
  }
  uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
              const QString& summary, const QString& body, const QStringList& actions,
              const QVariantMap& hints, int timeout) {
    // lastId_ starts at 40 and is incremented first, so the ids handed out are 41, 42, and so on,
    // which the tests rely on.
    QJsonObject line{{"id", static_cast<int>(++lastId_)},
                     {"appName", appName},
                     {"replacesId", static_cast<int>(replacesId)},
                     {"appIcon", appIcon},
                     {"summary", summary},
                     {"body", body},
                     {"actions", QJsonArray::fromStringList(actions)},
                     {"timeout", timeout}};
    QJsonObject hintObject;
    // Hints arrive as variants; fromVariant turns the booleans and strings into JSON values that
    // tests can compare.
    for (auto it = hints.begin(); it != hints.end(); ++it) {
      hintObject.insert(it.key(), QJsonValue::fromVariant(it.value()));
    }
    line.insert("hints", hintObject);
    // Flushed after each line, because standard output is a pipe to the test and would otherwise
    // hold the line back.
    std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return lastId_;
  }
  void CloseNotification(uint id) {
    // Closing only prints the id; no NotificationClosed signal is emitted for it.
    std::printf("{\"closed\":%u}\n", id);
    std::fflush(stdout);
  }
  // The reference parameters become further D-Bus return values after the returned name.
  QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
    vendor = "tests";
    version = "1";
    specVersion = "1.2";
    return "fake";
  }

 signals:
  void ActionInvoked(uint id, const QString& actionKey);
  void NotificationClosed(uint id, uint reason);

 private:
  bool markup_;
  uint lastId_ = 40;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QObject root;
  // Only a first argument of exactly "markup" turns body-markup on; any other argument is ignored.
  auto* adaptor = new NotificationsAdaptor(&root, argc > 1 && QByteArray(argv[1]) == "markup");
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Exits with 1 when either the object path or the bus name cannot be registered.
  if (!bus.registerObject("/org/freedesktop/Notifications", &root) ||
      !bus.registerService("org.freedesktop.Notifications")) {
    return 1;
  }
  // The test waits for this line, so the name is owned before the client sends its first call.
  std::printf("ready\n");
  std::fflush(stdout);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray pending;
  // Input can arrive in pieces; the bytes gather in pending until a newline ends a command.
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // End of input, when the test closes the write channel, or a read error stops the server.
    if (n <= 0) {
      QCoreApplication::quit();
      return;
    }
    pending.append(buffer, n);
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
      const QStringList words = QString::fromUtf8(pending.left(end)).split(' ', Qt::SkipEmptyParts);
      pending.remove(0, end + 1);
      // Lines with another word count or an unknown command are dropped; a non-numeric id becomes
      // 0.
      if (words.size() == 3 && words[0] == "invoke") {
        emit adaptor->ActionInvoked(words[1].toUInt(), words[2]);
      } else if (words.size() == 2 && words[0] == "close") {
        emit adaptor->NotificationClosed(words[1].toUInt(), 2);
      }
    }
  });
  return QCoreApplication::exec();
}

#include "fake_notification_server.moc"
