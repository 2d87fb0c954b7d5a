/*
 * Tests FreedesktopNotifications against three servers: a fake one in a child process, none at all
 * on a private bus, and a real desktop notification server. The fake server reports each Notify as
 * a JSON line on its standard output and emits clicks and closes on commands written to its
 * standard input; the ids it hands out start at 41. The tests wait on conditions with waitUntil
 * instead of fixed blocking calls.
 */
#include "notifications/freedesktop_notifications.h"
#include "testing/wait_until.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace vellicor::platform::linux_desktop {
namespace {

using notifications::Toast;
using testing::spin;
using testing::waitUntil;

// The fake server in a process of its own, read line by line.
class FakeServer {
 public:
  // FAKE_NOTIFICATION_SERVER names the server program; construction waits for "ready" so that the
  // bus name is owned before any call.
  explicit FakeServer(const QStringList& arguments = {}) {
    process_.start(FAKE_NOTIFICATION_SERVER, arguments);
    // The comma expression reads any new lines first, then checks them for "ready".
    EXPECT_TRUE(waitUntil([this] { return readLines(), lines_.contains("ready"); }));
  }
  ~FakeServer() {
    // Closing standard input makes the server quit; after 3 s it is killed.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(3000)) {
      process_.kill();
      process_.waitForFinished();
    }
  }
  void send(const QString& command) {
    process_.write((command + "\n").toUtf8());
    process_.waitForBytesWritten();
  }
  // The Notify calls seen so far.
  QList<QJsonObject> notifies() {
    // Only JSON lines with a summary are Notify records; "ready" parses to an empty object and
    // closed lines have no summary, so both are skipped.
    readLines();
    QList<QJsonObject> out;
    for (const QString& line : lines_) {
      const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
      if (object.contains("summary")) {
        out.append(object);
      }
    }
    return out;
  }
  QStringList lines() {
    readLines();
    return lines_;
  }

 private:
  // Reads whole lines only; a partial line stays in the process buffer until its newline arrives.
  void readLines() {
    while (process_.canReadLine()) {
      lines_.append(QString::fromUtf8(process_.readLine()).trimmed());
    }
  }
  QProcess process_;
  QStringList lines_;
};

notifications::NotificationIdentity identity() {
  notifications::NotificationIdentity id;
  id.iconPath = "/app/data/bundle/assets/img/app_icon-256.png";
  return id;
}

Toast toast(const QString& body, const QString& payload, bool silent = false) {
  Toast t;
  t.body = body;
  t.payload = payload;
  t.silent = silent;
  return t;
}

// A bus of its own without any service (the session bus can start a notification server).
class EmptyBus {
 public:
  // Starts a private bus daemon from a temporary config that lets anyone send and own names, and
  // reads the address it prints first.
  EmptyBus() {
    config_.open();
    config_.write(R"(<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>
      <auth>EXTERNAL</auth><policy context="default"><allow send_destination="*"/>
      <allow eavesdrop="true"/><allow own="*"/></policy>
      </busconfig>)");
    config_.flush();
    daemon_.start("dbus-daemon",
                  {"--config-file=" + config_.fileName(), "--print-address", "--nofork"});
    EXPECT_TRUE(daemon_.waitForReadyRead(5000));
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~EmptyBus() {
    // connectToBus reuses an open connection of the same name, so "empty" is dropped before the
    // daemon is stopped.
    QDBusConnection::disconnectFromBus("empty");
    daemon_.terminate();
    daemon_.waitForFinished(3000);
  }
  QDBusConnection connect() const { return QDBusConnection::connectToBus(address_, "empty"); }

 private:
  QTemporaryFile config_;
  QProcess daemon_;
  QString address_;
};

TEST(FreedesktopNotifications, WithoutAServerItIsNotReadyAndShowThrows) {
  EmptyBus empty;
  {
    FreedesktopNotifications notifications(empty.connect());
    // Nothing owns the notification name on this bus, so GetCapabilities fails and the future
    // gives false.
    QFuture<bool> ready = notifications.initialize(identity(), {});
    ASSERT_TRUE(waitUntil([&] { return ready.isFinished(); }));
    EXPECT_FALSE(ready.result());
    EXPECT_THROW(notifications.show(toast("x", "1")), notifications::NotificationError);
  }
}

TEST(FreedesktopNotifications, NotifyCarriesTheToastAndAClickOnOurIdReportsItsPayload) {
  FakeServer server;
  FreedesktopNotifications notifications;
  QStringList taps;
  QFuture<bool> ready = notifications.initialize(
      identity(), [&](const std::optional<QString>& p) { taps.append(p.value_or("none")); });
  ASSERT_TRUE(waitUntil([&] { return ready.isFinished(); }));
  ASSERT_TRUE(ready.result());

  notifications.show(toast("two words <b>&amp;</b>", "17"));
  notifications.show(toast("quiet", "18", true));
  // Both Notify calls go out without waiting; the fake server numbers them 41 and 42 in that
  // order.
  ASSERT_TRUE(waitUntil([&] { return server.notifies().size() == 2; }));
  const QJsonObject first = server.notifies()[0];
  EXPECT_EQ(first["appName"], "Vellicor");
  EXPECT_EQ(first["replacesId"], 0);
  EXPECT_EQ(first["appIcon"], "/app/data/bundle/assets/img/app_icon-256.png");
  EXPECT_EQ(first["summary"], "");
  // The fake server was started without markup, so the body arrives unescaped.
  EXPECT_EQ(first["body"], "two words <b>&amp;</b>");  // no markup: sent as it is
  EXPECT_EQ(first["actions"].toVariant().toStringList(), QStringList({"default", ""}));
  EXPECT_EQ(first["timeout"], 7000);
  EXPECT_EQ(first["hints"]["suppress-sound"], false);
  EXPECT_EQ(first["hints"]["sound-name"], "message-new-instant");
  const QJsonObject second = server.notifies()[1];
  EXPECT_EQ(second["hints"]["suppress-sound"], true);
  EXPECT_FALSE(second["hints"].toObject().contains("sound-name"));

  // show remembers an id only once its Notify reply is in, so the replies are given time to arrive
  // before any click.
  spin(100);                         // the replies with the ids
  // Of these three, only 42 with the default action is both ours and a click, so taps ends up
  // holding just the silent toast's payload.
  server.send("invoke 99 default");  // another application's notification
  server.send("invoke 41 other");    // not the click
  server.send("invoke 42 default");
  ASSERT_TRUE(waitUntil([&] { return !taps.isEmpty(); }));
  // Waits longer so that any wrongly reported click would also have arrived.
  spin(100);
  EXPECT_EQ(taps, QStringList({"18"}));
  // Once 41 is closed it is forgotten, so even its default action reports nothing.
  server.send("close 41");
  server.send("invoke 41 default");  // closed: forgotten
  spin(200);
  EXPECT_EQ(taps, QStringList({"18"}));
}

TEST(FreedesktopNotifications, AMarkupServerGetsTheBodyEscapedAndCancelAllClosesOurs) {
  FakeServer server({"markup"});
  FreedesktopNotifications notifications;
  QFuture<bool> ready = notifications.initialize(identity(), {});
  ASSERT_TRUE(waitUntil([&] { return ready.isFinished(); }));
  notifications.show(toast("a <i>b</i> & c", "1"));
  ASSERT_TRUE(waitUntil([&] { return server.notifies().size() == 1; }));
  // With body-markup listed, the tags and the ampersand are escaped.
  EXPECT_EQ(server.notifies()[0]["body"], "a &lt;i&gt;b&lt;/i&gt; &amp; c");
  // cancelAll only closes ids whose Notify reply has arrived.
  spin(100);
  notifications.cancelAll();
  // 41 is the first id the fake server hands out.
  EXPECT_TRUE(waitUntil([&] { return server.lines().contains("{\"closed\":41}"); }));
}

// With dunst, the desktop's notification server of the test session.
TEST(FreedesktopNotifications, DunstShowsTheToastAndItsDefaultActionReportsThePayload) {
  QProcess dunst;
  // An empty configuration file, so the server runs with its defaults.
  dunst.start("dunst", {"-config", "/dev/null"});
  ASSERT_TRUE(dunst.waitForStarted());
  // Asked before it owns the name, the bus would start a second one.
  ASSERT_TRUE(waitUntil([] {
    return QDBusConnection::sessionBus()
        .interface()
        ->isServiceRegistered(FreedesktopNotifications::kService)
        .value();
  }));
  FreedesktopNotifications notifications;
  QStringList taps;
  QFuture<bool> ready = notifications.initialize(
      identity(), [&](const std::optional<QString>& p) { taps.append(p.value_or("none")); });
  ASSERT_TRUE(waitUntil([&] { return ready.isFinished(); }));
  ASSERT_TRUE(ready.result());
  notifications.show(toast("from the test", "23"));
  // Polls the server's control tool until one notification is displayed.
  ASSERT_TRUE(waitUntil([] {
    QProcess count;
    count.start("dunstctl", {"count", "displayed"});
    count.waitForFinished();
    return count.readAllStandardOutput().trimmed() == "1";
  }));
  // Triggers the notification's action through the control tool; it must arrive as the payload
  // "23".
  QProcess::execute("dunstctl", {"action", "0"});
  EXPECT_TRUE(waitUntil([&] { return taps == QStringList({"23"}); }));
  dunst.terminate();
  dunst.waitForFinished(3000);
}

}  // namespace
}  // namespace vellicor::platform::linux_desktop

int main(int argc, char** argv) {
  // The D-Bus connections, the event loop and the child processes used by the tests all run inside
  // this application object.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
