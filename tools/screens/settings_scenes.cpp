/*
 * Registers the scenes of the settings page, its dialogs, the about page and the licences page.
 * Most scenes push a page by name, wait out its transition and then scroll or click items found by
 * objectName. `rowDialog` builds a dialog scene from a row name: it scrolls the row into view
 * before clicking it, so that the click at its centre lands inside the window. No scene sets
 * `reset`, so the harness pops every pushed page and sends Escape afterwards.
 */
#include "scene.h"

#include <QQuickItem>
#include <QVariant>

#include <algorithm>

namespace vellicor::screens {
namespace {

void openSettings(const SceneContext& context) {
  // The 450 ms wait lets the push transition finish before items are looked up or clicked.
  context.push(QStringLiteral("SettingsPage"));
  context.wait(450);
}

// Scrolls the settings list so that the item sits in its upper third.
void scrollTo(const SceneContext& context, QQuickItem* item) {
  QQuickItem* scroller = context.find(QStringLiteral("settingsScroller"));
  if (scroller == nullptr || item == nullptr) {
    return;
  }
  // The item's top edge in the scroller's coordinates, measured from the visible area.
  const qreal top = item->mapToItem(scroller, QPointF(0, 0)).y();
  const qreal maxY =
      std::max<qreal>(0, scroller->property("contentHeight").toReal() - scroller->height());
  // For example, contentY 100, top 500 and height 600 give 100 + 500 - 200 = 400. With
  // contentHeight 900, maxY is 300, so the clamp stops at 300 and never scrolls past the list's
  // end.
  const qreal y = scroller->property("contentY").toReal() + top - scroller->height() / 3;
  scroller->setProperty("contentY", std::clamp<qreal>(y, 0, maxY));
  context.wait(50);
}

// A scene of one settings dialog, opened by tapping its row.
Scene rowDialog(const QString& name, const QString& row) {
  // `row` is captured by value, because the lambda runs after rowDialog has returned.
  return {.name = name, .prepare = [row](const SceneContext& context) {
            openSettings(context);
            QQuickItem* item = context.find(row);
            scrollTo(context, item);
            context.click(item);
          }};
}

}  // namespace

void addSettingsScenes(QList<Scene>& scenes) {
  scenes.append({.name = QStringLiteral("settings-top"), .prepare = openSettings});
  scenes.append(
      {.name = QStringLiteral("settings-bottom"), .prepare = [](const SceneContext& context) {
         openSettings(context);
         scrollTo(context, context.find(QStringLiteral("versionLine")));
       }});
  scenes.append(rowDialog(QStringLiteral("settings-language-dialog"), "languageRow"));
  scenes.append(rowDialog(QStringLiteral("settings-color-dialog"), "colorRow"));
  scenes.append(rowDialog(QStringLiteral("settings-depth-dialog"), "historyDepthRow"));
  scenes.append(rowDialog(QStringLiteral("settings-hotkey-dialog"), "pastePreviousHotkeyRow"));
  scenes.append(rowDialog(QStringLiteral("settings-encryption-dialog"), "encryptionRow"));
  scenes.append({.name = QStringLiteral("settings-notifications-dialog"),
                 .prepare = [](const SceneContext& context) {
                   openSettings(context);
                   // Opens the dialog through the page's `openDialog` method, called by name, with
                   // a component name, an empty map and an empty variant, rather than by tapping a
                   // row.
                   QMetaObject::invokeMethod(
                       context.find(QStringLiteral("settingsPage")), "openDialog",
                       Q_ARG(QVariant, QStringLiteral("NotificationsDisabledDialog")),
                       Q_ARG(QVariant, QVariantMap()), Q_ARG(QVariant, QVariant()));
                 }});
  scenes.append({.name = QStringLiteral("about"), .prepare = [](const SceneContext& context) {
                   context.push(QStringLiteral("AboutPage"));
                   context.wait(450);
                 }});
  scenes.append({.name = QStringLiteral("licences"), .prepare = [](const SceneContext& context) {
                   context.push(QStringLiteral("LicencesPage"));
                   context.wait(450);
                   // The licence item is clicked only after the push has settled.
                   context.click(context.find(QStringLiteral("licence_1")));
                 }});
}

}  // namespace vellicor::screens
