// The StatusNotifierItem against a watcher and host of the test's own on the test's session
// bus: registration, the properties a host reads, Activate, the menu's layout and its clicks;
// and the desktop icon moving between the XEmbed icon and the item as the watcher comes and
// goes.
#include "core/assets/asset_path.h"
#include "core/tray/testing/fake_tray_icon.h"
#include "core/tray/tray_service.h"
#include "statusnotifier/dbus_types.h"
#include "statusnotifier/desktop_tray_icon.h"
#include "statusnotifier/status_notifier_item.h"
#include "testing/wait_until.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace vellicor::platform::linux_desktop {
namespace {

using testing::waitUntil;

// org.kde.StatusNotifierWatcher with a host registered: keeps the items that register.
class Watcher : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)

 public:
  explicit Watcher(QObject* parent) : QDBusAbstractAdaptor(parent) {}
  QStringList items() const { return items_; }
  // Always true, so any registered item sees a host; the first test's hostAvailable wait rests on
  // it.
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }

 public slots:
  // Names are appended as given, with no check for duplicates; the first test expects exactly one
  // entry.
  void RegisterStatusNotifierItem(const QString& service) { items_.append(service); }
  void RegisterStatusNotifierHost(const QString&) {}

 signals:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierHostRegistered();

 private:
  QStringList items_;
};

// The watcher on a connection of its own, for as long as the object lives.
class WatcherOnBus {
 public:
  // A connection of its own named "watcher", so the watcher has a unique name apart from the
  // item's default session connection and registration really crosses the bus.
  WatcherOnBus() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "watcher")) {
    watcher_ = new Watcher(&root_);  // owned by root_
    EXPECT_TRUE(bus_.registerObject("/StatusNotifierWatcher", &root_));
    EXPECT_TRUE(bus_.registerService("org.kde.StatusNotifierWatcher"));
  }
  // The name is released first; the second test waits for exactly that to see the watcher go.
  // Disconnecting "watcher" lets the next WatcherOnBus connect anew under the same name.
  ~WatcherOnBus() {
    bus_.unregisterService("org.kde.StatusNotifierWatcher");
    bus_.unregisterObject("/StatusNotifierWatcher");
    QDBusConnection::disconnectFromBus("watcher");
  }
  QStringList items() const { return watcher_->items(); }
  QDBusConnection& bus() { return bus_; }

 private:
  QDBusConnection bus_;
  QObject root_;
  Watcher* watcher_ = nullptr;
};

QString trayIcon() {
  return assets::assetFilePath(tray::TrayService::iconAsset(true));
}

// A call from the host's side to the item.
QDBusMessage hostCall(QDBusConnection& bus, const QString& service, const QString& path,
                      const QString& interface, const QString& method,
                      const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
  call.setArguments(arguments);
  // The item answers on this thread: the wait must go on serving its calls.
  return bus.call(call, QDBus::BlockWithGui, 5000);
}

// Reads a property through org.freedesktop.DBus.Properties.Get, whose single reply argument is a
// variant; structured values come back as a QDBusArgument to stream out. A failed call yields an
// empty QVariant after the EXPECT has recorded it.
QVariant property(QDBusConnection& bus, const QString& service, const QString& name) {
  const QDBusMessage reply =
      hostCall(bus, service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
               {"org.kde.StatusNotifierItem", name});
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << name.toStdString();
  return reply.arguments().isEmpty()
             ? QVariant()
             : reply.arguments().constFirst().value<QDBusVariant>().variant();
}

TEST(StatusNotifierItem, RegistersAndServesItsIconTooltipActivateAndMenu) {
  // Needed before the sni structs can be streamed out of replies below.
  sni::registerDBusTypes();
  WatcherOnBus watcher;
  StatusNotifierItem item;
  QStringList clicked;
  int activated = 0;
  item.setEvents({.leftMouseDown = [&] { ++activated; },
                  .rightMouseDown = {},
                  .menuItemClicked = [&](const QString& key) { clicked.append(key); }});
  item.setIcon(trayIcon());
  // The item pre-increments lastItemId_ from 0, so these are 1 and 2, the ids the menu layout
  // reports.
  const int open = item.nextMenuItemId();
  const int close = item.nextMenuItemId();
  item.setContextMenu(
      {{open, "open", "Vellicor anzeigen", true}, {close, "close", "Beenden", true}});
  item.setToolTip("Vellicor");
  // The registration is answered on the event loop, so the test waits for exactly one name, the
  // item's own.
  ASSERT_TRUE(waitUntil([&] { return watcher.items() == QStringList{item.serviceName()}; }));
  // hostAvailable reads the watcher's property without waiting; its answer only arrives through
  // the event loop.
  EXPECT_TRUE(waitUntil([&] { return item.hostAvailable(); }));

  QDBusConnection& bus = watcher.bus();
  const QString service = item.serviceName();
  EXPECT_EQ(property(bus, service, "Title").toString(), "Vellicor");
  EXPECT_EQ(property(bus, service, "Status").toString(), "Active");
  EXPECT_EQ(property(bus, service, "Category").toString(), "ApplicationStatus");
  EXPECT_EQ(property(bus, service, "Menu").value<QDBusObjectPath>().path(), "/MenuBar");
  EXPECT_FALSE(property(bus, service, "ItemIsMenu").toBool());

  // The pictures: every size of the .ico, ARGB32 in network byte order.
  sni::IconPixmapList pixmaps;
  property(bus, service, "IconPixmap").value<QDBusArgument>() >> pixmaps;
  ASSERT_FALSE(pixmaps.isEmpty());
  QList<int> sizes;
  for (const sni::IconPixmap& p : pixmaps) {
    // Four bytes a pixel: a 16x16 picture holds 1024 bytes.
    EXPECT_EQ(p.pixels.size(), p.width * p.height * 4);
    sizes.append(p.width);
  }
  EXPECT_TRUE(sizes.contains(16) && sizes.contains(32)) << sizes.size();
  // QImage reads one picture of the file; its width selects the pixmap of that size to inspect.
  const QImage frame = QImage(trayIcon()).convertToFormat(QImage::Format_ARGB32);
  bool opaqueSeen = false;
  for (const sni::IconPixmap& p : pixmaps) {
    if (p.width == frame.width()) {
      const uchar* bytes = reinterpret_cast<const uchar*>(p.pixels.constData());
      for (int i = 0; i < p.pixels.size(); i += 4) {
        // Each pixel's first byte in network order is alpha, so an opaque pixel shows 0xFF there;
        // in a little-endian host's ARGB32 memory that byte would be blue.
        opaqueSeen = opaqueSeen || bytes[i] == 0xFF;  // alpha first
      }
    }
  }
  EXPECT_TRUE(opaqueSeen) << "alpha is not the first byte";
  sni::ToolTip tip;
  property(bus, service, "ToolTip").value<QDBusArgument>() >> tip;
  EXPECT_EQ(tip.title, "Vellicor");

  hostCall(bus, service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", {0, 0});
  // The left press is handed over through the event loop, hence the wait.
  EXPECT_TRUE(waitUntil([&] { return activated == 1; })) << "Activate is the toggle";

  // GetLayout(parent 0, depth -1 for every level, no property filter) answers with the revision
  // and the layout, the layout second.
  const QDBusMessage layoutReply = hostCall(bus, service, "/MenuBar", "com.canonical.dbusmenu",
                                            "GetLayout", {0, -1, QStringList{}});
  ASSERT_EQ(layoutReply.type(), QDBusMessage::ReplyMessage)
      << layoutReply.errorMessage().toStdString();
  ASSERT_EQ(layoutReply.arguments().size(), 2);
  sni::MenuLayoutItem root;
  layoutReply.arguments().at(1).value<QDBusArgument>() >> root;
  ASSERT_EQ(root.children.size(), 2);
  EXPECT_EQ(root.children[0].properties.value("label").toString(), "Vellicor anzeigen");
  EXPECT_EQ(root.children[1].properties.value("label").toString(), "Beenden");

  // Each entry is clicked by the id the layout reports; the "hovered" event and unknown id 999
  // that follow are no clicks and must add nothing.
  for (const sni::MenuLayoutItem& entry : root.children) {
    hostCall(bus, service, "/MenuBar", "com.canonical.dbusmenu", "Event",
             {entry.id, "clicked", QVariant::fromValue(QDBusVariant(QString())), 0u});
  }
  hostCall(bus, service, "/MenuBar", "com.canonical.dbusmenu", "Event",
           {open, "hovered", QVariant::fromValue(QDBusVariant(QString())), 0u});
  hostCall(bus, service, "/MenuBar", "com.canonical.dbusmenu", "Event",
           {999, "clicked", QVariant::fromValue(QDBusVariant(QString())), 0u});
  EXPECT_TRUE(waitUntil([&] { return clicked.size() >= 2; }));
  // Gives any stray key from the hover or id 999 time to arrive before the exact list is compared.
  testing::spin(100);
  EXPECT_EQ(clicked, (QStringList{"open", "close"}));

  // After destroy the item has no name and reports no host.
  item.destroy();
  EXPECT_TRUE(item.serviceName().isEmpty());
  EXPECT_FALSE(item.hostAvailable());
}

TEST(DesktopTrayIcon, MovesBetweenXEmbedAndTheItemAsAWatcherComesAndGoes) {
  // References kept before ownership moves, so both icons can still be inspected.
  auto xembedOwned = std::make_unique<tray::FakeTrayIcon>();
  tray::FakeTrayIcon& xembed = *xembedOwned;
  auto itemOwned = std::make_unique<StatusNotifierItem>();
  StatusNotifierItem& item = *itemOwned;
  DesktopTrayIcon icon(std::move(xembedOwned), std::move(itemOwned));
  const int id = icon.nextMenuItemId();
  icon.setIcon(trayIcon());
  icon.setContextMenu({{id, "close", "Quit", true}});
  icon.setToolTip("Vellicor");
  // No watcher is on the bus, so the XEmbed icon stays and the item is never registered.
  testing::spin(200);  // the look for a watcher: none
  EXPECT_FALSE(icon.usesStatusNotifier());
  EXPECT_TRUE(xembed.exists);
  EXPECT_TRUE(item.serviceName().isEmpty());

  {
    WatcherOnBus watcher;
    ASSERT_TRUE(waitUntil([&] { return icon.usesStatusNotifier(); }));
    EXPECT_FALSE(xembed.exists) << "the XEmbed icon goes";
    ASSERT_TRUE(waitUntil([&] { return watcher.items().contains(item.serviceName()); }));
    // The menu and tooltip set before the switch are carried over to the item.
    EXPECT_EQ(item.items().size(), 1);
    EXPECT_EQ(item.toolTip(), "Vellicor");
  }
  // Once the watcher's name is gone, the XEmbed icon returns with the same menu and tooltip, and
  // the item is unregistered.
  ASSERT_TRUE(waitUntil([&] { return !icon.usesStatusNotifier(); }));
  EXPECT_TRUE(xembed.exists) << "back in the notification area";
  EXPECT_EQ(xembed.menu.size(), 1);
  EXPECT_EQ(xembed.toolTip, "Vellicor");
  EXPECT_TRUE(item.serviceName().isEmpty());
}

}  // namespace
}  // namespace vellicor::platform::linux_desktop

int main(int argc, char** argv) {
  // Provides the event loop the waits process, and the image support that QImage and QPainter use.
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "status_notifier_tests.moc"
