// Draws the program's screens to PNG files and checks their layout: the composition root on a
// fixture history, one scene after another, at the window's narrowest, default and widest
// width, in five languages, light and dark. Exits 1 when a scene fails, a layout breaks
// (layout_check.h) or QML reports any warning.
//   vellicor_screens OUT_DIR [NAME_PREFIX...]
#include "fixture.h"
#include "keyboard_check.h"
#include "layout_check.h"
#include "scene.h"

#include "app/app_container.h"
#include "app/app_state.h"
#include "app/runner_host.h"
#include "app/testing/quick_items.h"
#include "core/windoweffect/window_effects.h"
#include "desktop/quick_renderer.h"
#include "i18n/translation_registry.h"
#include "platform/channel/local_messenger.h"
#include "ui/root/navigator.h"
#include "ui/search/search_controller.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace vellicor::screens {

namespace {

using app::testing::findItem;
using app::testing::pump;
using app::testing::waitFor;

int qmlWarnings = 0;
QtMessageHandler previousHandler = nullptr;

bool fromQml(const QMessageLogContext& context, const QString& message) {
  const QString file = QString::fromUtf8(context.file ? context.file : "");
  const QString category = QString::fromUtf8(context.category ? context.category : "");
  return file.endsWith(QStringLiteral(".qml")) || file.startsWith(QStringLiteral("qrc:")) ||
         category.startsWith(QStringLiteral("qt.qml")) || category == QStringLiteral("qml") ||
         category == QStringLiteral("js") || message.contains(QStringLiteral(".qml:"));
}

void countQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && fromQml(context, message)) {
    ++qmlWarnings;
  }
  previousHandler(type, context, message);
}

int failures = 0;

constexpr int kWindowHeight = 720;
constexpr int kDockedMs = 1500;
// After a resize with the scene open, and after the theme changes: bindings, layouts and the
// colour animations of the controls.
constexpr int kResizeSettleMs = 250;
constexpr int kThemeSettleMs = 250;

void fail(const QString& what) {
  std::fprintf(stderr, "screens: %s\n", qPrintable(what));
  ++failures;
}

}  // namespace

app::AppState& SceneContext::state() const {
  return *app_.state();
}

QQuickItem* SceneContext::root() const {
  return app_.rootItem();
}

void SceneContext::wait(int ms) const {
  pump(ms);
}

QQuickItem* SceneContext::find(const QString& name) const {
  QQuickItem* item = findItem(window_.contentItem(), name);
  if (item == nullptr) {
    fail(QStringLiteral("no item named \"%1\"").arg(name));
  }
  return item;
}

void SceneContext::push(const QString& page) const {
  app_.navigator()->push(page);
}

void SceneContext::hover(QPointF at) const {
  QTest::mouseMove(&window_, at.toPoint());
}

void SceneContext::hover(QQuickItem* item) const {
  if (item != nullptr) {
    hover(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
  }
}

void SceneContext::click(QQuickItem* item) const {
  if (item != nullptr) {
    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
  }
}

void SceneContext::key(int key, int modifiers) const {
  QTest::keyClick(&window_, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
}

void SceneContext::type(const QString& text) const {
  // Printable ASCII keys carry their upper-case code, as a keyboard sends them.
  for (const QChar c : text) {
    const auto code = c.unicode() >= 32 && c.unicode() < 127 ? c.toUpper().unicode()
                                                             : static_cast<int>(Qt::Key_unknown);
    QTest::sendKeyEvent(QTest::Click, &window_, static_cast<Qt::Key>(code), QString(c),
                        Qt::NoModifier);
  }
}

namespace {

void applyTheme(app::AppContainer& container, QQuickWindow& window, settings::ThemeMode mode) {
  container.state()->settingsProvider().setThemeMode(mode);
  // The window's tint as the window effect sets it without a compositor, so that the pages'
  // translucent surfaces are drawn over what the program shows.
  QColor tint = QColor::fromRgba(mode == settings::ThemeMode::dark ? windoweffect::kDarkTint.argb
                                                                   : windoweffect::kLightTint.argb);
  tint.setAlpha(255);
  window.setColor(tint);
}

void applyLanguage(app::AppContainer& container, i18n::AppLocale locale) {
  container.state()->settingsProvider().setLocaleSetting(locale);
  container.languages()->setLocale(locale);
}

void resizeWindow(QQuickWindow& window, int width) {
  window.resize(width, window.height());
  if (!waitFor([&] { return window.width() == width; }, 2000)) {
    fail(QStringLiteral("the window is %1 px wide, not %2").arg(window.width()).arg(width));
  }
}

bool searchOpen(const SceneContext& context) {
  const ui::search::SearchController* search = context.app().viewModels().search;
  return search != nullptr && search->searchOpen();
}

// The keys must reach the page on top after the scene's steps.
void checkKeyboard(const SceneContext& context, const QString& when) {
  if (const QString fault = keyboardFault(context.window()); !fault.isEmpty()) {
    fail(QStringLiteral("%1: %2").arg(when, fault));
  }
}

// Back as a user goes back: Escape closes the menu or dialog on top, then the pushed page, then
// the search (never the window). What Escape leaves open is reported and closed directly.
void backToHistory(const SceneContext& context, const QString& scene) {
  QQuickWindow& window = context.window();
  const auto open = [&] {
    return keyboardPopupOpen(window) || context.app().navigator()->depth() > 1 ||
           searchOpen(context);
  };
  const auto where = [&] {
    return std::tuple(keyboardPopupOpen(window), context.app().navigator()->depth(),
                      searchOpen(context));
  };
  for (int i = 0; i < 8 && open(); ++i) {
    // One Escape per step, each once the last has acted: a second one too early would reach
    // the history page and hide the window.
    const auto before = where();
    context.key(Qt::Key_Escape);
    waitFor([&] { return where() != before; }, 1500);
    waitFor([&] { return !pageStackBusy(window); }, 2000);
    context.wait(150);
  }
  if (open()) {
    fail(QStringLiteral("%1: Escape does not lead back to the history page").arg(scene));
  }
  for (int i = 0; i < 8 && context.app().navigator()->depth() > 1; ++i) {
    context.app().navigator()->maybePop();
    context.wait(400);
  }
  context.hover(QPointF(-10, -10));
}

// Runs every scene of one fixture in a fresh program on a fresh data folder.
void runFixture(Fixture fixture, const QList<Scene>& scenes, const QDir& out) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", QDir(data.path()).filePath(QStringLiteral("data")).toUtf8());
  try {
    writeFixture(fixture, QDir(data.path()).filePath(QStringLiteral("files")));
  } catch (const std::exception& error) {
    fail(QStringLiteral("fixture: %1").arg(QString::fromUtf8(error.what())));
    return;
  }

  // Nothing left on the clipboard from an earlier fixture: the program captures it at start.
  QGuiApplication::clipboard()->clear();
  QQuickWindow window;
  window.resize(kWidths.first(), kWindowHeight);
  channel::LocalMessengerPair messengers;  // the runner's end answers nothing
  RunnerHost host(&window, messengers.second());
  app::AppContainer container({QStringLiteral("/startup")}, &host);
  QFuture<void> started = container.start();
  if (!waitFor([&] { return started.isFinished(); }, 30000) || started.isCanceled() ||
      container.rootItem() == nullptr) {
    QString why;
    try {
      started.waitForFinished();
    } catch (const std::exception& error) {
      why = QStringLiteral(": %1").arg(QString::fromUtf8(error.what()));
    }
    fail(QStringLiteral("the program did not start%1").arg(why));
    return;
  }
  window.show();
  if (!waitFor([&] { return window.isExposed(); }, 10000)) {
    fail(QStringLiteral("the window was not shown"));
    return;
  }
  // The program docks its window (stored width, the work area's height) once it has shown its
  // first frame: the scenes' widths are set after that.
  pump(kDockedMs);
  if (fixture == Fixture::history) {
    // The current entry: what the clipboard holds now, captured like any copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("Copied a moment ago"));
    const auto size = container.state()->historyProvider().value().size();
    waitFor([&] { return container.state()->historyProvider().value().size() > size; }, 5000);
  }

  const SceneContext context(container, window);
  QElapsedTimer clock;
  clock.start();
  int drawings = 0;
  for (const Scene& scene : scenes) {
    for (const Language& language : kLanguages) {
      resizeWindow(window, kWidths.first());
      applyTheme(container, window, settings::ThemeMode::light);
      applyLanguage(container, language.locale);
      context.wait(300);
      const int warningsBefore = qmlWarnings;
      scene.prepare(context);
      context.wait(scene.settleMs);
      for (const int width : kWidths) {
        if (width != window.width()) {
          resizeWindow(window, width);
          context.wait(kResizeSettleMs);
        }
        for (const settings::ThemeMode mode :
             {settings::ThemeMode::light, settings::ThemeMode::dark}) {
          const bool dark = mode == settings::ThemeMode::dark;
          if (dark) {
            applyTheme(container, window, mode);
            context.wait(kThemeSettleMs);
          }
          const int failuresBefore = failures;
          const QString file = out.filePath(QStringLiteral("%1-%2-%3-%4.png")
                                                .arg(scene.name)
                                                .arg(width)
                                                .arg(language.name, dark ? "dark" : "light"));
          const QImage image = window.grabWindow();
          ++drawings;
          if (image.isNull() || !image.save(file)) {
            fail(QStringLiteral("cannot draw %1").arg(file));
          }
          // Colours do not move anything: the light drawing is the one checked.
          if (!dark) {
            for (const QString& problem : checkLayout(window, scene.mayElide)) {
              fail(QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), problem));
            }
          }
          std::printf("%s%s\n", qPrintable(file), failures != failuresBefore ? "  FAILED" : "");
        }
        applyTheme(container, window, settings::ThemeMode::light);
      }
      if (qmlWarnings != warningsBefore) {
        fail(QStringLiteral("QML warnings in %1 (%2)").arg(scene.name, language.name));
      }
      checkKeyboard(context, scene.name + QStringLiteral(" (shown)"));
      if (scene.reset) {
        scene.reset(context);
      } else {
        backToHistory(context, scene.name);
      }
      checkKeyboard(context, scene.name + QStringLiteral(" (closed)"));
    }
  }
  std::printf("screens: %d drawings in %.1f s\n", drawings, clock.elapsed() / 1000.0);
  window.hide();
}

}  // namespace

int run(int argc, char** argv) {
  // No keyring: the fixture and the program use the plain box, and no unlock prompt can wait.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vellicor-screens");
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("vellicor"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Vellicor"));
  QGuiApplication::setApplicationVersion(QStringLiteral(VELLICOR_VERSION));
  // The renderer the program itself would draw with here.
  runner::applyQuickRenderer();
  QStringList arguments = QGuiApplication::arguments();
  if (arguments.size() < 2) {
    std::fputs("usage: vellicor_screens OUT_DIR [NAME_PREFIX...]\n", stderr);
    return 2;
  }
  const QDir out(arguments[1]);
  if (!QDir().mkpath(out.path())) {
    std::fprintf(stderr, "screens: cannot make %s\n", qPrintable(out.path()));
    return 1;
  }
  const QStringList prefixes = arguments.mid(2);
  previousHandler = qInstallMessageHandler(countQmlWarnings);

  QList<Scene> all;
  addHistoryScenes(all);
  addSearchScenes(all);
  addSettingsScenes(all);
  for (const Fixture fixture : {Fixture::history, Fixture::empty}) {
    QList<Scene> chosen;
    for (const Scene& scene : all) {
      const bool named = prefixes.isEmpty() ||
                         std::any_of(prefixes.begin(), prefixes.end(), [&](const QString& prefix) {
                           return scene.name.startsWith(prefix);
                         });
      if (scene.fixture == fixture && named) {
        chosen.append(scene);
      }
    }
    if (!chosen.isEmpty()) {
      runFixture(fixture, chosen, out);
    }
  }
  if (qmlWarnings > 0) {
    std::fprintf(stderr, "screens: %d QML warning(s)\n", qmlWarnings);
  }
  return failures == 0 && qmlWarnings == 0 ? 0 : 1;
}

}  // namespace vellicor::screens

int main(int argc, char** argv) {
  return vellicor::screens::run(argc, argv);
}
