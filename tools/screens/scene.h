#pragma once

#include "core/settings/theme_mode.h"
#include "i18n/app_locale.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QQuickItem;
class QQuickWindow;

namespace vellicor::app {
class AppContainer;
class AppState;
}  // namespace vellicor::app

namespace vellicor::screens {

// The history a scene starts from: the standard fixture (every kind of entry, ages spread, a
// favourite, the current entry) or none at all.
enum class Fixture { history, empty };

// A language a scene is drawn in.
struct Language {
  QString name;  // file-name part
  i18n::AppLocale locale;
};

// Every scene is drawn at each of these window widths (the narrowest the window may be, its
// default, its widest), in each of these languages (long words, right to left, no spaces
// between words, another script), each in light and in dark: <name>-<width>-<language>-
// <light|dark>.png. The layout check runs on each drawing.
inline const QList<int> kWidths{280, 400, 650};
inline const QList<Language> kLanguages{{QStringLiteral("en"), i18n::AppLocale::en},
                                        {QStringLiteral("de"), i18n::AppLocale::de},
                                        {QStringLiteral("ar"), i18n::AppLocale::ar},
                                        {QStringLiteral("ja"), i18n::AppLocale::ja},
                                        {QStringLiteral("ru"), i18n::AppLocale::ru}};

// What a scene can do to the running program before it is drawn.
class SceneContext {
 public:
  SceneContext(app::AppContainer& app, QQuickWindow& window) : app_(app), window_(window) {}

  app::AppContainer& app() const { return app_; }
  app::AppState& state() const;
  QQuickWindow& window() const { return window_; }
  QQuickItem* root() const;

  // Runs the event loop for `ms` milliseconds (animations, debounces, image loads).
  void wait(int ms) const;
  // The first item below the root whose objectName is `name`; null (and a failed run) when
  // there is none.
  QQuickItem* find(const QString& name) const;
  void push(const QString& page) const;

  // Input as a user gives it, in window coordinates or at an item's centre.
  void hover(QPointF at) const;
  void hover(QQuickItem* item) const;
  void click(QQuickItem* item) const;
  void key(int key, int modifiers = 0) const;
  void type(const QString& text) const;

 private:
  app::AppContainer& app_;
  QQuickWindow& window_;
};

// Drawn once per language, width and theme. `prepare` runs once per language, with the
// language applied, the history page shown and the window at the first width; the harness then
// waits `settleMs`, and for each width (resizing the window with the scene open) draws the
// window light and dark and checks its layout (layout_check.h; `mayElide` names further texts
// the scene lets be cut). Afterwards the harness returns to the history page (pops every
// pushed page and sends Escape twice) unless `reset` is given.
struct Scene {
  QString name;
  std::function<void(const SceneContext&)> prepare = [](const SceneContext&) {};
  Fixture fixture = Fixture::history;
  int settleMs = 700;
  std::function<void(const SceneContext&)> reset{};
  QStringList mayElide{};
};

// Each view area registers its scenes in a file of its own.
void addHistoryScenes(QList<Scene>& scenes);
void addSearchScenes(QList<Scene>& scenes);
void addSettingsScenes(QList<Scene>& scenes);

}  // namespace vellicor::screens
