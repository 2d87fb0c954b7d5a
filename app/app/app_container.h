#pragma once

#include "app/app_state.h"
#include "app/init_app.h"
#include "ui/qml/view_models.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QQmlComponent;
class QQmlEngine;
class QQuickItem;
class QWindow;

namespace quillet {
class StorageEngine;
}

namespace vellicor {
class RunnerHost;
namespace diagnostics {
class StoreDiagnostics;
}
namespace i18n {
class TranslationRegistry;
class TranslationScope;
}  // namespace i18n
namespace persistence {
class EngineLogBridge;
class HistoryStoreEngine;
}  // namespace persistence
namespace i18n {
class QtSystemLocaleSource;
}
namespace runner_api {
class WindowsChannelClient;
}
namespace securestore {
class SecureStore;
}
namespace clipboard {
class QtClipboard;
}
namespace clock {
class Clock;
}
namespace style {
class IconTable;
class PortalDarkPreference;
class RasterEffects;
class Theme;
class ThemeBinder;
}  // namespace style
namespace ui {
class QmlTranslations;
class QtTranslationLoader;
class AppRootController;
class CardTexts;
class HistoryController;
class HistoryListModel;
struct HistoryActions;
class ImageFailures;
class Navigator;
class SettingsModel;
class SettingsActions;
class VersionProvider;
class LicenceList;
}  // namespace ui
}  // namespace vellicor

namespace vellicor::app {

class DesktopIntegration;
class HiddenWindowMemory;
class HistoryTools;
class NoDesktopServices;
class SaveFileDialog;
class PopupServices;
struct DetachedRunner;

// The composition root: builds the program in start-up order, owns every part for the life of
// the process and hands each the parts it needs. Nothing else creates services; no part
// reaches another through a global. Read this class first.
//
// start() runs the start-up sequence (initApp) and then mounts the root view in the runner's
// window. Destroying the container releases everything in reverse order. UI thread only;
// needs a QGuiApplication.
class AppContainer : public QObject {
  Q_OBJECT

 public:
  // `host`: the runner's window and channel; null runs without a window (tests).
  AppContainer(QStringList arguments, RunnerHost* host, QObject* parent = nullptr);
  ~AppContainer() override;

  // Finishes once the root view is mounted; fails with StartupError at an unguarded step.
  QFuture<void> start();

  // Null until step 12 of start-up.
  AppState* state() const { return state_.get(); }
  QQmlEngine* qmlEngine() const { return engine_.get(); }
  QQuickItem* rootItem() const { return rootItem_.get(); }
  ui::Navigator* navigator() const { return navigator_.get(); }
  // The objects QML reaches, as registered on qmlEngine(); all null until the root view is
  // mounted.
  ui::ViewModels viewModels() const;
  // The export's file dialog, null until it was first asked for.
  SaveFileDialog* saveFileDialog() const { return saveFileDialog_.get(); }
  // The tray, hotkeys, notifications and window effect (from step 1 on).
  DesktopIntegration* desktopIntegration() const { return desktopIntegration_.get(); }
  // The UI language; the settings only store the choice.
  i18n::TranslationRegistry* languages() const { return languages_.get(); }

 signals:
  // The root view is mounted in the window.
  void mounted();

 private:
  InitAppSteps startupSteps();
  QFuture<void> initPersistence();
  QFuture<void> applyStoredWindowWidth();
  QFuture<void> buildStateContainer();
  void loadRootView();
  QFuture<void> rootViewLoaded();
  void mountRootView();
  void startDesktopServices();
  void chooseSaveFile(const QString& suggested, std::function<void(const QString&)> done);
  void showErrorSnackBar(const QString& message);
  // A store problem the user must know of: the error snack bar while the pop-up is shown (or
  // about to be), else a notification when they are on.
  void reportStoreProblem(const QString& message);
  ui::HistoryActions historyActions();
  void startStoreDiagnostics();
  void logOpenHistoryBox();
  static QString handOffFolder();

  QStringList arguments_;
  // False when started at login ("/startup"): set by start-up step 9, read from the mount on.
  bool showWindowOnStart_ = true;
  QPointer<RunnerHost> host_;

  // Platform parts, made before start-up needs them.
  std::unique_ptr<clock::Clock> clock_;
  // The image files at rest; outlives every view and worker that reads them.
  std::unique_ptr<storedimages::StoredImages> storedImages_;
  std::unique_ptr<persistence::EngineLogBridge> engineLog_;
  bool reportingStart_ = false;
  std::unique_ptr<persistence::HistoryStoreEngine> historyEngine_;
  quillet::StorageEngine* storeEngine_ = nullptr;  // the one inside historyEngine_
  // Debug builds: the store's diagnostics (null in release builds); goes before the store.
  std::shared_ptr<diagnostics::StoreDiagnostics> storeDiagnostics_;
  std::unique_ptr<securestore::SecureStore> secureStore_;
  std::unique_ptr<i18n::QtSystemLocaleSource> systemLocales_;
  std::unique_ptr<i18n::TranslationRegistry> languages_;
  std::unique_ptr<clipboard::QtClipboard> clipboard_;
  std::unique_ptr<DetachedRunner> detachedRunner_;
  std::unique_ptr<runner_api::WindowsChannelClient> runner_;
  std::unique_ptr<NoDesktopServices> desktop_;
  std::int64_t imageCacheBytes_ = 0;

  // State (step 12) and views (after start-up).
  std::shared_ptr<persistence::PersistenceService> persistence_;
  std::optional<settings::ArgbColor> accentColor_;
  // The pop-up's window and desktop services (step 6; only with the runner's window). The
  // settings' side effects use them, so they outlive the state.
  std::unique_ptr<PopupServices> popupServices_;
  std::unique_ptr<AppState> state_;
  std::unique_ptr<ui::Navigator> navigator_;
  std::unique_ptr<i18n::TranslationScope> translationScope_;
  std::unique_ptr<ui::HistoryListModel> historyModel_;
  std::unique_ptr<ui::SettingsModel> settingsModel_;
  std::unique_ptr<HistoryTools> historyTools_;
  std::unique_ptr<ui::VersionProvider> version_;
  std::unique_ptr<ui::LicenceList> licences_;
  std::unique_ptr<ui::SettingsActions> settingsActions_;
  using CurrentEntrySubscription = state::Notifier<records::ClipboardState>::Subscription;
  std::unique_ptr<CurrentEntrySubscription> currentEntrySubscription_;
  std::unique_ptr<ui::HistoryController> historyController_;
  std::unique_ptr<ui::CardTexts> cardTexts_;
  std::unique_ptr<style::PortalDarkPreference> darkPreference_;
  std::unique_ptr<style::Theme> theme_;
  std::unique_ptr<style::ThemeBinder> themeBinder_;
  std::unique_ptr<style::IconTable> icons_;
  std::unique_ptr<ui::QmlTranslations> texts_;
  std::unique_ptr<ui::QtTranslationLoader> qtTexts_;
  std::unique_ptr<ui::AppRootController> rootController_;
  // Made at step 1; it watches the state and the theme, so it goes before them.
  std::unique_ptr<DesktopIntegration> desktopIntegration_;
  // Before the engine: its image provider records failures here until the engine is gone.
  std::unique_ptr<ui::ImageFailures> imageFailures_;
  // Before the engine, which asks it for every file it loads (software renderer only).
  std::unique_ptr<style::RasterEffects> rasterEffects_;
  std::unique_ptr<QQmlEngine> engine_;
  // Compiled on the engine's loader thread from step 1 on, while start-up goes on.
  std::unique_ptr<QQmlComponent> rootComponent_;
  std::unique_ptr<QQuickItem> rootItem_;
  std::unique_ptr<HiddenWindowMemory> hiddenWindowMemory_;
  // The export's file dialog, made on first use; its window lives in the engine.
  std::unique_ptr<SaveFileDialog> saveFileDialog_;
};

}  // namespace vellicor::app
