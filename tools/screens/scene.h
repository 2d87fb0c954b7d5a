#pragma once

#include "core/settings/theme_mode.h"
#include "i18n/app_locale.h"

#include <QList>
#include <QPointF>
#include <QString>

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

// The theme and language a scene is drawn in.
struct Look {
  QString name;  // file-name suffix
  settings::ThemeMode mode;
  i18n::AppLocale locale;
};

const Look kLight{QStringLiteral("light"), settings::ThemeMode::light, i18n::AppLocale::en};
const Look kDark{QStringLiteral("dark"), settings::ThemeMode::dark, i18n::AppLocale::en};
const Look kArabic{QStringLiteral("arabic"), settings::ThemeMode::light, i18n::AppLocale::ar};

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

// One screenshot per look: <name>-<look>.png. `prepare` runs after the look is applied with the
// history page shown; the harness then waits `settleMs` and draws the window. After the drawing
// the harness returns to the history page (pops every pushed page and sends Escape twice)
// unless `reset` is given.
struct Scene {
  QString name;
  std::function<void(const SceneContext&)> prepare = [](const SceneContext&) {};
  Fixture fixture = Fixture::history;
  QList<Look> looks{kLight, kDark, kArabic};
  int settleMs = 700;
  std::function<void(const SceneContext&)> reset{};
};

// Each view area registers its scenes in a file of its own.
void addHistoryScenes(QList<Scene>& scenes);
void addSearchScenes(QList<Scene>& scenes);
void addSettingsScenes(QList<Scene>& scenes);

}  // namespace vellicor::screens
