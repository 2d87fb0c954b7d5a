#pragma once

// The D-Bus structures of a StatusNotifierItem and of its com.canonical.dbusmenu menu, with
// their marshalling. registerDBusTypes() once before any of them crosses the bus.
#include <QByteArray>
#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vellicor::platform::linux_desktop::sni {

// One picture of the icon: ARGB32 pixels in network byte order, row by row: (iiay).
struct IconPixmap {
  int width = 0;
  int height = 0;
  QByteArray pixels;
};
using IconPixmapList = QList<IconPixmap>;

// (sa(iiay)ss): icon name, pictures, title, description.
struct ToolTip {
  QString iconName;
  IconPixmapList pixmaps;
  QString title;
  QString description;
};

// (ia{sv}av): an item of the menu's layout, its properties and its children (each in a variant).
struct MenuLayoutItem {
  int id = 0;
  QVariantMap properties;
  QList<MenuLayoutItem> children;
};

// (ia{sv}): an item's properties, as GetGroupProperties answers.
struct MenuItemProperties {
  int id = 0;
  QVariantMap properties;
};
using MenuItemPropertiesList = QList<MenuItemProperties>;

// (ias): the names of the properties an item no longer has.
struct MenuItemKeys {
  int id = 0;
  QStringList properties;
};
using MenuItemKeysList = QList<MenuItemKeys>;

void registerDBusTypes();

QDBusArgument& operator<<(QDBusArgument& out, const IconPixmap& value);
const QDBusArgument& operator>>(const QDBusArgument& in, IconPixmap& value);
QDBusArgument& operator<<(QDBusArgument& out, const ToolTip& value);
const QDBusArgument& operator>>(const QDBusArgument& in, ToolTip& value);
QDBusArgument& operator<<(QDBusArgument& out, const MenuLayoutItem& value);
const QDBusArgument& operator>>(const QDBusArgument& in, MenuLayoutItem& value);
QDBusArgument& operator<<(QDBusArgument& out, const MenuItemProperties& value);
const QDBusArgument& operator>>(const QDBusArgument& in, MenuItemProperties& value);
QDBusArgument& operator<<(QDBusArgument& out, const MenuItemKeys& value);
const QDBusArgument& operator>>(const QDBusArgument& in, MenuItemKeys& value);

}  // namespace vellicor::platform::linux_desktop::sni

Q_DECLARE_METATYPE(vellicor::platform::linux_desktop::sni::IconPixmap)
Q_DECLARE_METATYPE(vellicor::platform::linux_desktop::sni::ToolTip)
Q_DECLARE_METATYPE(vellicor::platform::linux_desktop::sni::MenuLayoutItem)
Q_DECLARE_METATYPE(vellicor::platform::linux_desktop::sni::MenuItemProperties)
Q_DECLARE_METATYPE(vellicor::platform::linux_desktop::sni::MenuItemKeys)
