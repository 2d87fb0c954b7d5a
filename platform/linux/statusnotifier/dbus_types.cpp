/*
 * Registers the status notifier and dbusmenu structures with QtDBus and marshals each one as a
 * D-Bus structure, with its fields written and read in the order of its signature.
 */
#include "statusnotifier/dbus_types.h"

#include <QDBusMetaType>
#include <QDBusVariant>

namespace vellicor::platform::linux_desktop::sni {

void registerDBusTypes() {
  // A function-local static is initialised once, so registerDBusTypes can be called by every item
  // and registers only on the first call.
  static const bool registered = [] {
    qDBusRegisterMetaType<IconPixmap>();
    qDBusRegisterMetaType<IconPixmapList>();
    qDBusRegisterMetaType<ToolTip>();
    qDBusRegisterMetaType<MenuLayoutItem>();
    qDBusRegisterMetaType<MenuItemProperties>();
    qDBusRegisterMetaType<MenuItemPropertiesList>();
    qDBusRegisterMetaType<MenuItemKeys>();
    qDBusRegisterMetaType<MenuItemKeysList>();
    return true;
  }();
  (void)registered;
}

QDBusArgument& operator<<(QDBusArgument& out, const IconPixmap& value) {
  out.beginStructure();
  out << value.width << value.height << value.pixels;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, IconPixmap& value) {
  in.beginStructure();
  in >> value.width >> value.height >> value.pixels;
  in.endStructure();
  return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const ToolTip& value) {
  out.beginStructure();
  out << value.iconName << value.pixmaps << value.title << value.description;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ToolTip& value) {
  in.beginStructure();
  in >> value.iconName >> value.pixmaps >> value.title >> value.description;
  in.endStructure();
  return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const MenuLayoutItem& value) {
  out.beginStructure();
  out << value.id << value.properties;
  // Children form an array of variants (av), each holding a whole MenuLayoutItem marshalled
  // through this same operator, so a tree of any depth nests one variant per level.
  out.beginArray(qMetaTypeId<QDBusVariant>());
  for (const MenuLayoutItem& child : value.children) {
    out << QDBusVariant(QVariant::fromValue(child));
  }
  out.endArray();
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, MenuLayoutItem& value) {
  in.beginStructure();
  in >> value.id >> value.properties;
  // Cleared first, so reading into an item already in use replaces its children instead of
  // appending to them.
  value.children.clear();
  in.beginArray();
  while (!in.atEnd()) {
    QDBusVariant child;
    in >> child;
    // Each variant arrives holding the child as a QDBusArgument, which this operator then reads
    // recursively.
    const QDBusArgument nested = child.variant().value<QDBusArgument>();
    MenuLayoutItem item;
    nested >> item;
    value.children.append(item);
  }
  in.endArray();
  in.endStructure();
  return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const MenuItemProperties& value) {
  out.beginStructure();
  out << value.id << value.properties;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, MenuItemProperties& value) {
  in.beginStructure();
  in >> value.id >> value.properties;
  in.endStructure();
  return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const MenuItemKeys& value) {
  out.beginStructure();
  // Same layout as MenuItemProperties, id then properties, but here the properties are a string
  // list, giving (ias).
  out << value.id << value.properties;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, MenuItemKeys& value) {
  in.beginStructure();
  in >> value.id >> value.properties;
  in.endStructure();
  return in;
}

}  // namespace vellicor::platform::linux_desktop::sni
