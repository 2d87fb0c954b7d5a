/*
 * Registers the history page's scenes for the screen harness. Each scene's prepare step first
 * tints the window for the current theme, then may scroll the history list, type into it or hover
 * a card before the drawings are made. Helpers find rows in the entries of the filtered history
 * provider and call the list's QML methods by name. Scenes that scroll, type or hover pass
 * backToTop as their reset, so the next scene starts from the list's top with no search, filter or
 * hover left over. Scenes without a reset fall back to the runner's Escape-driven return.
 * "history-empty" runs on the empty fixture.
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

// The window's tint as the window effect sets it without a compositor, so that the page's
// translucent surface is drawn over what the program shows.
void tintWindow(const SceneContext& context) {
  // Without a theme view model the window is tinted as light.
  const style::Theme* theme = context.app().viewModels().theme;
  const bool dark = theme != nullptr && theme->isDark();
  QColor tint =
      QColor::fromRgba(dark ? windoweffect::kDarkTint.argb : windoweffect::kLightTint.argb);
  // The window is made opaque whatever alpha the tint constant carries, so the grabbed image has
  // no see-through background.
  tint.setAlpha(255);
  context.window().setColor(tint);
}

QQuickItem* historyList(const SceneContext& context) {
  return context.find(QStringLiteral("historyList"));
}

// The list positioned with the card of `row` at its top.
void showRow(const SceneContext& context, int row) {
  if (QQuickItem* list = historyList(context)) {
    // Called by name because it is a QML method; with no list found nothing moves. The second
    // argument 0 is ListView.Beginning, which puts the row at the list's top.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 0));
  }
}

// Index of the first filtered entry whose text starts with `start`. Entries without text are
// skipped. With no match the result is 0, so the list shows its top.
int rowOfText(const SceneContext& context, const QString& start) {
  const auto& entries = context.state().filteredHistoryProvider().value().entries;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    if (entries[i].text && entries[i].text->startsWith(start)) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

// Index of the first filtered entry that holds an image file, or 0 when none does.
int rowOfImage(const SceneContext& context) {
  const auto& entries = context.state().filteredHistoryProvider().value().entries;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    if (entries[i].imageFile) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

// Undoes what the scenes do, in order: scroll back, close the search, clear the filter state, move
// the pointer off the window so no card stays hovered, then wait 700 ms for the list and controls
// to settle.
void backToTop(const SceneContext& context) {
  if (QQuickItem* list = historyList(context)) {
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
  }
  if (ui::search::SearchController* search = context.app().viewModels().search) {
    search->closeSearch(false);
  }
  context.state().filterProvider().resetFilterState();
  context.hover(QPointF(-10, -10));
  context.wait(700);
}

}  // namespace

void addHistoryScenes(QList<Scene>& scenes) {
  scenes.append({.name = QStringLiteral("history"), .prepare = tintWindow});
  scenes.append(
      {.name = QStringLiteral("history-empty"), .prepare = tintWindow, .fixture = Fixture::empty});
  scenes.append({.name = QStringLiteral("history-no-matching"),
                 .prepare =
                     [](const SceneContext& context) {
                       tintWindow(context);
                       // The list gets the active focus so the typed characters reach the history
                       // page and not an item that kept the focus.
                       historyList(context)->forceActiveFocus();
                       context.type(QStringLiteral("nothing like this"));
                     },
                 .settleMs = 1200,
                 .reset = backToTop});
  scenes.append({.name = QStringLiteral("history-long-text"),
                 .prepare =
                     [](const SceneContext& context) {
                       tintWindow(context);
                       // One row earlier, so the card before the long text sits at the top and the
                       // long card is seen below it.
                       showRow(context, rowOfText(context, QStringLiteral("Paragraph 1.")) - 1);
                     },
                 .reset = backToTop});
  scenes.append({.name = QStringLiteral("history-image"),
                 .prepare =
                     [](const SceneContext& context) {
                       tintWindow(context);
                       showRow(context, rowOfImage(context));
                     },
                 .reset = backToTop});
  scenes.append({.name = QStringLiteral("history-hovered"),
                 .prepare =
                     [](const SceneContext& context) {
                       tintWindow(context);
                       // The pointer is put on the middle of the card named "entryCard1". settleMs
                       // gives the hover state time to show before the drawing.
                       context.hover(context.find(QStringLiteral("entryCard1")));
                     },
                 .settleMs = 1200,
                 .reset = backToTop});
}

}  // namespace vellicor::screens
