/*
 * Registers the scenes that show the search field, the type filter, the menu, its clear dialog and
 * the drop highlight on the history page. Each scene's `prepare` first tints the window, then
 * drives the running program through the SceneContext with clicks, typing, focus changes or direct
 * property and controller calls. Scenes that change state outside pushed pages supply their own
 * `reset`, because the harness's default of popping pages and sending Escape would not undo it.
 * The helpers are shared between scenes: `openMenu` opens the menu for two of them and
 * `closeSearch` is the reset for both search scenes.
 */
#include "app/app_container.h"
#include "app/app_state.h"
#include "core/windoweffect/window_effects.h"
#include "scene.h"
#include "ui/search/search_controller.h"
#include "ui/style/theme.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace vellicor::screens {
namespace {

// The window's tint as the window effect sets it without a compositor.
void tintWindow(const SceneContext& context) {
  // A missing theme counts as light, so the tint is always one of the two fixed colours.
  const style::Theme* theme = context.app().viewModels().theme;
  const bool dark = theme != nullptr && theme->isDark();
  QColor tint =
      QColor::fromRgba(dark ? windoweffect::kDarkTint.argb : windoweffect::kLightTint.argb);
  // The tint's own alpha is dropped so the window is drawn opaque.
  tint.setAlpha(255);
  context.window().setColor(tint);
}

void closeSearch(const SceneContext& context) {
  if (ui::search::SearchController* search = context.app().viewModels().search) {
    // Only called when a search controller exists; without one, only the filter reset, the hover
    // and the wait below take place.
    search->closeSearch(false);
  }
  context.state().filterProvider().resetFilterState();
  // Moves the pointer outside the window so that no item is left hovered in the next scene.
  context.hover(QPointF(-10, -10));
  context.wait(400);
}

void openMenu(const SceneContext& context) {
  tintWindow(context);
  context.click(context.find(QStringLiteral("menuButton")));
  context.wait(300);
}

}  // namespace

void addSearchScenes(QList<Scene>& scenes) {
  // Typed with the list focused: the search opens with the text; then the type filter "Text".
  scenes.append({.name = QStringLiteral("search-filter"),
                 .prepare =
                     [](const SceneContext& context) {
                       tintWindow(context);
                       // `find` returns null and fails the run when the list is missing, so this
                       // call relies on the name being present. Focusing the list makes the typed
                       // text go to it.
                       context.find(QStringLiteral("historyList"))->forceActiveFocus();
                       context.type(QStringLiteral("e"));
                       // Lets the search open before the type is chosen.
                       context.wait(100);
                       if (ui::search::SearchController* search =
                               context.app().viewModels().search) {
                         search->chooseType(0);
                       }
                       // Completes the query, "e" then "nt" giving "ent".
                       context.type(QStringLiteral("nt"));
                     },
                 .settleMs = 900,
                 .reset = closeSearch});
  // Opened from the bar: the empty field shows its hint beside the magnifier.
  scenes.append({.name = QStringLiteral("search-open"),
                 .prepare =
                     [](const SceneContext& context) {
                       tintWindow(context);
                       context.click(context.find(QStringLiteral("searchToggle")));
                     },
                 .reset = closeSearch});
  scenes.append({.name = QStringLiteral("search-menu"), .prepare = openMenu});
  scenes.append(
      {.name = QStringLiteral("search-clear-dialog"), .prepare = [](const SceneContext& context) {
         openMenu(context);
         context.click(context.find(QStringLiteral("clearMenuEntry")));
       }});
  scenes.append({.name = QStringLiteral("search-drop"),
                 .prepare =
                     [](const SceneContext& context) {
                       tintWindow(context);
                       // Sets the drop highlight directly, without any real drag.
                       context.find(QStringLiteral("historyPage"))->setProperty("dragOver", true);
                     },
                 .reset =
                     [](const SceneContext& context) {
                       // Needed because popping pages and sending Escape would leave the highlight
                       // set for the following scene.
                       context.find(QStringLiteral("historyPage"))->setProperty("dragOver", false);
                     }});
}

}  // namespace vellicor::screens
