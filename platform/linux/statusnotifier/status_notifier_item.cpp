/*
 * Publishes the tray icon as a StatusNotifierItem with a dbusmenu context menu. Two adaptors
 * expose the item and the menu on their own objects and read everything from the
 * StatusNotifierItem: icon name, pixmaps, tooltip, and a layout rebuilt from the stored menu items
 * on each call. The first setIcon after a destroy registers both objects and a unique service
 * name, then tells the watcher; later icon changes only emit NewIcon. Host presence comes from the
 * watcher's signals and its IsStatusNotifierHostRegistered property. Clicks reach the event
 * handlers on a later event-loop pass.
 */
#include "statusnotifier/status_notifier_item.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTimer>
#include <QtEndian>

#include <atomic>

namespace vellicor::platform::linux_desktop {

namespace sni {

// org.kde.StatusNotifierItem on the item's object.
class ItemAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
  Q_PROPERTY(QString Category READ category)
  Q_PROPERTY(QString Id READ id)
  Q_PROPERTY(QString Title READ title)
  Q_PROPERTY(QString Status READ status)
  Q_PROPERTY(int WindowId READ windowId)
  Q_PROPERTY(QString IconThemePath READ none)
  Q_PROPERTY(QString IconName READ iconName)
  Q_PROPERTY(vellicor::platform::linux_desktop::sni::IconPixmapList IconPixmap READ iconPixmap)
  Q_PROPERTY(QString OverlayIconName READ none)
  Q_PROPERTY(
      vellicor::platform::linux_desktop::sni::IconPixmapList OverlayIconPixmap READ noPixmaps)
  Q_PROPERTY(QString AttentionIconName READ none)
  Q_PROPERTY(
      vellicor::platform::linux_desktop::sni::IconPixmapList AttentionIconPixmap READ noPixmaps)
  Q_PROPERTY(QString AttentionMovieName READ none)
  Q_PROPERTY(vellicor::platform::linux_desktop::sni::ToolTip ToolTip READ toolTip)
  Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
  Q_PROPERTY(QDBusObjectPath Menu READ menu)

 public:
  ItemAdaptor(QObject* object, StatusNotifierItem& item)
      : QDBusAbstractAdaptor(object), item_(item) {}

  QString category() const { return QStringLiteral("ApplicationStatus"); }
  QString id() const { return QStringLiteral("vellicor"); }
  QString title() const { return item_.toolTip(); }
  QString status() const { return QStringLiteral("Active"); }
  int windowId() const { return 0; }
  QString none() const { return {}; }
  QString iconName() const { return item_.iconName(); }
  IconPixmapList iconPixmap() const { return item_.pixmaps(); }
  IconPixmapList noPixmaps() const { return {}; }
  // The tooltip carries the icon name and pixmaps, the tooltip text as its title and an empty
  // description.
  ToolTip toolTip() const { return {item_.iconName(), item_.pixmaps(), item_.toolTip(), {}}; }
  bool itemIsMenu() const { return false; }
  QDBusObjectPath menu() const {
    return QDBusObjectPath(QString::fromLatin1(StatusNotifierItem::kMenuPath));
  }

 public slots:
  // Only a primary activation is acted on; the other slots accept their calls and do nothing.
  void Activate(int, int) { item_.activate(); }
  void SecondaryActivate(int, int) {}
  void ContextMenu(int, int) {}
  void Scroll(int, const QString&) {}

 signals:
  void NewTitle();
  void NewIcon();
  void NewToolTip();
  void NewStatus(const QString& status);

 private:
  StatusNotifierItem& item_;
};

// com.canonical.dbusmenu on the menu's object: one level of standard items below the root 0.
class MenuAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
  Q_PROPERTY(uint Version READ version)
  Q_PROPERTY(QString TextDirection READ textDirection)
  Q_PROPERTY(QString Status READ status)
  Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

 public:
  MenuAdaptor(QObject* object, StatusNotifierItem& item)
      : QDBusAbstractAdaptor(object), item_(item) {}

  uint version() const { return 3; }
  QString textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                 : QStringLiteral("ltr");
  }
  QString status() const { return QStringLiteral("normal"); }
  QStringList iconThemePath() const { return {}; }

 public slots:
  // Starts from the whole tree and swaps in the child whose id equals parentId, so asking for 5
  // gives that item alone, while an id no child has, such as the root's 0, gives the root with its
  // children; the current revision is returned with it.
  uint GetLayout(int parentId, int, const QStringList&,
                 vellicor::platform::linux_desktop::sni::MenuLayoutItem& layout) {
    const MenuLayoutItem root = item_.layout();
    layout = root;
    for (const MenuLayoutItem& child : root.children) {
      if (child.id == parentId) {
        layout = child;
      }
    }
    return item_.revision();
  }
  vellicor::platform::linux_desktop::sni::MenuItemPropertiesList GetGroupProperties(
      const QList<int>& ids, const QStringList&) {
    MenuItemPropertiesList answer;
    const MenuLayoutItem root = item_.layout();
    for (const MenuLayoutItem& child : root.children) {
      // An empty id list asks for every item; the root is never part of the answer.
      if (ids.isEmpty() || ids.contains(child.id)) {
        answer.append({child.id, child.properties});
      }
    }
    return answer;
  }
  QDBusVariant GetProperty(int id, const QString& name) {
    for (const MenuLayoutItem& child : item_.layout().children) {
      if (child.id == id) {
        return QDBusVariant(child.properties.value(name));
      }
    }
    // An id with no item answers with an empty string.
    return QDBusVariant(QVariant(QString()));
  }
  // The event's data and timestamp are ignored; only the id and the kind of event reach the item.
  void Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    item_.menuEvent(id, eventId);
  }
  // false tells the host the layout needs no refresh before the menu is shown.
  bool AboutToShow(int) { return false; }
  QList<int> AboutToShowGroup(const QList<int>&, QList<int>& idErrors) {
    idErrors.clear();
    return {};
  }

 signals:
  void LayoutUpdated(uint revision, int parent);
  void ItemsPropertiesUpdated(
      const vellicor::platform::linux_desktop::sni::MenuItemPropertiesList& updated,
      const vellicor::platform::linux_desktop::sni::MenuItemKeysList& removed);

 private:
  StatusNotifierItem& item_;
};

}  // namespace sni

namespace {

// Every picture of the file, as ARGB32 in network byte order.
sni::IconPixmapList readPixmaps(const QString& path) {
  sni::IconPixmapList pixmaps;
  QImageReader reader(path);
  do {
    // Reads the current frame as 32-bit ARGB; a frame that fails to read is null and is skipped,
    // because continue in a do-while still evaluates jumpToNextImage.
    const QImage frame = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (frame.isNull()) {
      continue;
    }
    // Four bytes per pixel: a 16 by 16 frame needs 1,024 bytes.
    QByteArray pixels(static_cast<qsizetype>(frame.width()) * frame.height() * 4,
                      Qt::Uninitialized);
    auto* out = reinterpret_cast<quint32*>(pixels.data());
    for (int y = 0; y < frame.height(); ++y) {
      // Rows are read through constScanLine, so any padding at the end of a scan line is left out,
      // and each pixel is written big-endian.
      const auto* row = reinterpret_cast<const quint32*>(frame.constScanLine(y));
      for (int x = 0; x < frame.width(); ++x) {
        *out++ = qToBigEndian(row[x]);
      }
    }
    pixmaps.append({frame.width(), frame.height(), pixels});
  } while (reader.jumpToNextImage());
  return pixmaps;
}

// Counts registrations in this process, so each one gets a new service name, even after an earlier
// item was destroyed.
std::atomic<int> itemCount{0};

}  // namespace

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, QString iconName)
    : bus_(std::move(bus)), iconName_(std::move(iconName)) {
  // The types are registered before the adaptors, whose properties and methods use them.
  sni::registerDBusTypes();
  item_ = new sni::ItemAdaptor(&itemObject_, *this);
  menu_ = new sni::MenuAdaptor(&menuObject_, *this);
  const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
  // Host registration sets the flag directly; unregistration re-reads the watcher's property
  // instead, since another host may still be registered.
  bus_.connect(QString::fromLatin1(kWatcher), watcherPath, QString::fromLatin1(kWatcher),
               QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(onHostRegistered()));
  bus_.connect(QString::fromLatin1(kWatcher), watcherPath, QString::fromLatin1(kWatcher),
               QStringLiteral("StatusNotifierHostUnregistered"), this, SLOT(readHostRegistered()));
}

StatusNotifierItem::~StatusNotifierItem() {
  destroy();
}

void StatusNotifierItem::destroy() {
  // Nothing is registered while serviceName_ is empty, so destroying twice, or before any setIcon,
  // does nothing.
  if (serviceName_.isEmpty()) {
    return;
  }
  bus_.unregisterObject(QString::fromLatin1(kItemPath));
  bus_.unregisterObject(QString::fromLatin1(kMenuPath));
  bus_.unregisterService(serviceName_);
  serviceName_.clear();
}

void StatusNotifierItem::registerItem() {
  if (!serviceName_.isEmpty()) {
    return;
  }
  if (!bus_.isConnected()) {
    throw tray::TrayError("no session bus");
  }
  // With process id 4242 and this as the third registration, the name is
  // org.kde.StatusNotifierItem-4242-3.
  const QString name = QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(++itemCount);
  if (!bus_.registerObject(QString::fromLatin1(kItemPath), &itemObject_,
                           QDBusConnection::ExportAdaptors) ||
      !bus_.registerObject(QString::fromLatin1(kMenuPath), &menuObject_,
                           QDBusConnection::ExportAdaptors) ||
      !bus_.registerService(name)) {
    // Both paths are unregistered after any refusal, so a later attempt can register them again;
    // serviceName_ stays empty.
    bus_.unregisterObject(QString::fromLatin1(kItemPath));
    bus_.unregisterObject(QString::fromLatin1(kMenuPath));
    throw tray::TrayError("the bus refused the status notifier item");
  }
  serviceName_ = name;
}

void StatusNotifierItem::registerWithWatcher() {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kWatcher), QStringLiteral("/StatusNotifierWatcher"),
      QString::fromLatin1(kWatcher), QStringLiteral("RegisterStatusNotifierItem"));
  call << serviceName_;
  bus_.asyncCall(call);  // the answer tells nothing the watcher's signals do not
  // The host flag is read again after each registration with the watcher.
  readHostRegistered();
}

void StatusNotifierItem::setIcon(const QString& path) {
  sni::IconPixmapList pixmaps = readPixmaps(path);
  // A path with no readable image throws before the stored pixmaps or the registration change.
  if (pixmaps.isEmpty()) {
    throw tray::TrayError("no readable image in " + path.toStdString());
  }
  pixmaps_ = std::move(pixmaps);
  // Read before registerItem fills serviceName_, so only the first setIcon since a destroy
  // registers with the watcher and later calls emit NewIcon.
  const bool fresh = serviceName_.isEmpty();
  registerItem();
  if (fresh) {
    registerWithWatcher();
  } else {
    emit item_->NewIcon();
  }
}

void StatusNotifierItem::setContextMenu(const QList<tray::TrayMenuItem>& items) {
  items_ = items;
  // The revision grows with every menu change and is what GetLayout returns; parent 0 tells the
  // host that the whole menu below the root changed.
  ++revision_;
  emit menu_->LayoutUpdated(revision_, 0);
}

void StatusNotifierItem::setToolTip(const QString& text) {
  toolTip_ = text;
  emit item_->NewTitle();
  emit item_->NewToolTip();
}

bool StatusNotifierItem::hostAvailable() const {
  return !serviceName_.isEmpty() && hostRegistered_;
}

void StatusNotifierItem::readHostRegistered() {
  QDBusMessage get = QDBusMessage::createMethodCall(
      QString::fromLatin1(kWatcher), QStringLiteral("/StatusNotifierWatcher"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << QString::fromLatin1(kWatcher) << QStringLiteral("IsStatusNotifierHostRegistered");
  // Keeps the call from making the bus start a watcher; without one the call fails and the flag
  // keeps its value.
  get.setAutoStartService(false);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
  connect(
      watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusMessage reply = finished->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
          // The property arrives wrapped in a variant, which is unwrapped before the bool is read.
          hostRegistered_ = reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
        }
        finished->deleteLater();
      });
}

void StatusNotifierItem::onHostRegistered() {
  hostRegistered_ = true;
}

sni::MenuLayoutItem StatusNotifierItem::layout() const {
  sni::MenuLayoutItem root;
  root.id = 0;
  root.properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
  for (const tray::TrayMenuItem& entry : items_) {
    sni::MenuLayoutItem child;
    child.id = entry.id;
    child.properties.insert(QStringLiteral("label"), entry.label);
    child.properties.insert(QStringLiteral("enabled"), entry.enabled);
    child.properties.insert(QStringLiteral("visible"), true);
    root.children.append(child);
  }
  return root;
}

void StatusNotifierItem::activate() {
  // Deferred to the next event-loop pass, so the handler runs after the adaptor's D-Bus slot has
  // returned.
  QTimer::singleShot(0, this, [this] {
    if (events_.leftMouseDown) {
      events_.leftMouseDown();
    }
  });
}

void StatusNotifierItem::menuEvent(int id, const QString& eventId) {
  // Only "clicked" events act; any other kind of event is ignored.
  if (eventId != QLatin1String("clicked")) {
    return;
  }
  for (const tray::TrayMenuItem& entry : items_) {
    if (entry.id == id && entry.enabled) {
      // The key is copied before deferring, so the callback does not depend on items_, which
      // setContextMenu may replace before it runs; a disabled or unknown id does nothing.
      const QString key = entry.key;
      QTimer::singleShot(0, this, [this, key] {
        if (events_.menuItemClicked) {
          events_.menuItemClicked(key);
        }
      });
      return;
    }
  }
}

}  // namespace vellicor::platform::linux_desktop

#include "status_notifier_item.moc"
