#include "app/app_container.h"

#include "app/desktop_integration.h"
#include "app/hidden_window_memory.h"
#include "app/history_tools.h"
#include "app/no_desktop_services.h"
#include "app/popup_services.h"
#include "app/runner_host.h"
#include "app/save_file_dialog.h"
#include "core/clipboard/qt_clipboard.h"
#include "core/clock/system_clock.h"
#include "core/logging/logger.h"
#include "core/logging/qt_messages.h"
#include "core/persistence/desktop_persistence.h"
#include "core/persistence/engine_log_bridge.h"
#include "core/persistence/quillet_history_engine.h"
#include "core/runner_api/windows_channel_client.h"
#include "core/startup/arguments.h"
#include "core/storedimages/stored_images.h"
#include "i18n/system_locale_source.h"
#include "i18n/translation_registry.h"
#include "i18n/translation_scope.h"
#include "platform/channel/local_messenger.h"
#include "securestore/secret_service_store.h"
#include "selection/x11_selection_reader.h"
#include "ui/about/licence_list.h"
#include "ui/about/version_provider.h"
#include "ui/history/card_texts.h"
#include "ui/history/history_controller.h"
#include "ui/images/cached_image_provider.h"
#include "ui/images/image_failures.h"
#include "ui/models/history_list_model.h"
#include "ui/models/settings_model.h"
#include "ui/qml/view_models.h"
#include "ui/root/app_root_controller.h"
#include "ui/root/navigator.h"
#include "ui/settings/settings_actions.h"
#include "ui/style/icon_table.h"
#include "ui/style/portal_dark_preference.h"
#include "ui/style/raster_effects.h"
#include "ui/style/theme.h"
#include "ui/style/theme_binder.h"
#include "ui/texts/qml_translations.h"
#include "ui/texts/qt_translation_loader.h"

#ifdef VELLICOR_DIAGNOSTICS
#include "store_diagnostics.h"
#endif

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <unistd.h>

Q_IMPORT_QML_PLUGIN(VellicorPlugin)

namespace vellicor::app {

namespace {
logging::Logger& initLog() {
  return logging::Logger::named(QStringLiteral("Init"));
}
}  // namespace

// The channel's other end when no runner hosts the application: every call is answered
// "not implemented", which the callers treat as the runner's failure reply.
struct DetachedRunner {
  channel::LocalMessengerPair pair;
};

AppContainer::AppContainer(QStringList arguments, RunnerHost* host, QObject* parent)
    : QObject(parent), arguments_(std::move(arguments)), host_(host) {}

AppContainer::~AppContainer() {
  // A window move still running finishes first, while everything its continuations reach
  // (the edge trigger, the models that wait for the setter) is alive.
  if (popupServices_) {
    popupServices_->layout().cancelBoundsAnimation();
  }
  // Views first: they watch the models and the state. Then the desktop start-up, which waits
  // on the desktop integration's services.
  saveFileDialog_.reset();
  rootItem_.reset();
  rootComponent_.reset();
  engine_.reset();
  if (popupServices_) {
    popupServices_->stopDesktopServices();
  }
}

QFuture<void> AppContainer::start() {
  return initApp(arguments_, startupSteps())
      .then(this, [this] { return rootViewLoaded(); })
      .unwrap()
      .then(this, [this] { mountRootView(); });
}

InitAppSteps AppContainer::startupSteps() {
  InitAppSteps steps;
  steps.initBindings = [this] {
    if (QQuickStyle::name() != QStringLiteral("Material")) {
      QQuickStyle::setStyle(QStringLiteral("Material"));
    }
    clock_ = std::make_unique<clock::SystemClock>();
    storedImages_ = std::make_unique<storedimages::StoredImages>(handOffFolder());
    engineLog_ = std::make_unique<persistence::EngineLogBridge>();
    historyEngine_ = persistence::makeOwnedQuilletHistoryEngine(
        [this](quillet::StorageEngine& store) { storeEngine_ = &store; });
    secureStore_ = std::make_unique<platform::linux_desktop::SecretServiceStore>();
    systemLocales_ = std::make_unique<i18n::QtSystemLocaleSource>();
    languages_ =
        std::make_unique<i18n::TranslationRegistry>(i18n::loadLanguageData, systemLocales_.get());
    // On X11 the clipboard is read on a connection of its own, off the UI thread.
    clipboard_ = std::make_unique<clipboard::QtClipboard>(
        QGuiApplication::platformName() == QStringLiteral("xcb")
            ? platform::linux_desktop::X11SelectionReader::open()
            : nullptr);
    if (host_) {
      runner_ = std::make_unique<runner_api::WindowsChannelClient>(host_->messenger());
    } else {
      detachedRunner_ = std::make_unique<DetachedRunner>();
      runner_ = std::make_unique<runner_api::WindowsChannelClient>(detachedRunner_->pair.second());
    }
    desktop_ = std::make_unique<NoDesktopServices>();
    desktopIntegration_ = std::make_unique<DesktopIntegration>(DesktopIntegration::Parts{
        .runner = *runner_,
        .languages = *languages_,
        .window = host_ ? host_->window() : nullptr,
        .popup = [this]() -> window::PopupWindowControl* {
          return popupServices_ ? &popupServices_->popup() : nullptr;
        },
        .state = [this] { return state_.get(); },
        .historyPageMounted = [this] { return rootItem_ != nullptr; },
        .imagesDir = [this] { return persistence_->imagesDir(); },
        .openImage =
            [images = storedImages_.get()](const QString& path) { return images->openImage(path); },
        .scrollHistoryToTop =
            [this] {
              if (historyController_) {
                emit historyController_->scrollToTopRequested();
              }
            },
    });
    navigator_ = std::make_unique<ui::Navigator>();
    loadRootView();
  };
  steps.setRootLogLevel = [this](bool verbose) {
    logging::setRootLevel(verbose ? logging::Level::all : logging::Level::info);
    // Qt's own warnings (and the image codecs' it passes on) go through the logger too.
    logging::routeQtMessages();
    initLog().info(
        QStringLiteral("Starting Vellicor %1").arg(QCoreApplication::applicationVersion()));
    initLog().log(logging::Level::all,
                  QStringLiteral("Arguments: [%1]").arg(arguments_.join(QStringLiteral(", "))));
  };
  steps.initPersistence = [this] { return initPersistence(); };
  steps.installPluralRules = [this] { i18n::installPluralRules(*languages_); };
  steps.initTray = [this] { return desktopIntegration_->initTray(); };
  steps.initWindowManager = [this] {
    if (QWindow* window = host_ ? host_->window() : nullptr) {
      popupServices_ =
          std::make_unique<PopupServices>(window, *runner_, *clock_, persistence_->settings(),
                                          [this]() -> std::optional<settings::SettingsState> {
                                            if (!state_) {
                                              return std::nullopt;
                                            }
                                            return state_->settingsProvider().value();
                                          });
    }
    return QtFuture::makeReadyFuture();
  };
  steps.applyStoredWindowWidth = [this] { return applyStoredWindowWidth(); };
  steps.initWindowEffect = [this] { return desktopIntegration_->initWindowEffect(); };
  steps.setShowWindowOnStart = [this](bool show) { showWindowOnStart_ = show; };
  steps.setImageCacheLimit = [this](std::int64_t bytes) { imageCacheBytes_ = bytes; };
  // The root view's page stack has the horizontal slide as its only transition (AppRoot.qml).
  steps.setHorizontalSlideTransition = [] {};
  steps.buildStateContainer = [this] { return buildStateContainer(); };
  return steps;
}

// Debug builds only (release builds compile the service out): the store's boxes are shown to
// quillet-inspect on $XDG_RUNTIME_DIR/vellicor/diagnostics.sock, from before the history box
// opens.
void AppContainer::startStoreDiagnostics() {
#ifdef VELLICOR_DIAGNOSTICS
  storeDiagnostics_ = diagnostics::StoreDiagnostics::start(
      *storeEngine_, [](const QString& line) { initLog().info(line); });
#endif
}

QFuture<void> AppContainer::initPersistence() {
  startStoreDiagnostics();
  return persistence::initDesktopPersistence(
             {.secureStore = *secureStore_,
              .engine = *historyEngine_,
              .languages = *languages_,
              .imageKeyChanged =
                  [this](const QString& imagesDir,
                         const std::optional<historykey::HistoryKey>& key) {
                    storedImages_->use(imagesDir, key);
                  }})
      .then(this, [this](std::shared_ptr<persistence::PersistenceService> service) {
        persistence_ = std::move(service);
        logOpenHistoryBox();
      });
}

// Where decrypted copies of image files go while another program reads them: the user's
// runtime folder (in memory, the user's alone), else a folder of the user's own in the temporary
// folder (StoredImages refuses it when someone else owns it).
QString AppContainer::handOffFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
    return QDir(runtime).filePath(QStringLiteral("vellicor/handoff"));
  }
  return QDir::temp().filePath(QStringLiteral("vellicor-%1/handoff").arg(::getuid()));
}

// One line at start: which history box is open and whether what it keeps is encrypted.
void AppContainer::logOpenHistoryBox() {
  const bool encrypted = storedImages_->encrypting();
  const bool asked = persistence_->settings().loadHistoryEncryption();
  QString line;
  if (persistence_->inMemoryMode()) {
    line = QStringLiteral("No history box is open: the history is kept in memory (%1)")
               .arg(encrypted ? QStringLiteral("image files encrypted")
                              : QStringLiteral("not encrypted"));
  } else if (encrypted) {
    line = QStringLiteral("History box \"%1\" is open (encrypted, image files too)")
               .arg(QString::fromLatin1(persistence::PersistenceService::kEncryptedBox));
  } else {
    line = QStringLiteral("History box \"%1\" is open (not encrypted%2)")
               .arg(QString::fromLatin1(persistence::PersistenceService::kPlainBox),
                    asked ? QStringLiteral(": the history key is unavailable")
                          : QStringLiteral(", encryption is off"));
  }
  logging::Logger::named(QStringLiteral("PersistenceService")).info(line);
}

QFuture<void> AppContainer::applyStoredWindowWidth() {
  if (!popupServices_) {
    return QtFuture::makeReadyFuture();
  }
  return window::applyStoredWindowWidth(popupServices_->layout(), popupServices_->sizes());
}

QFuture<void> AppContainer::buildStateContainer() {
  accentColor_ = DesktopIntegration::resolveAccentColor();
  initLog().log(logging::Level::all,
                QStringLiteral("Accent colour: #%1")
                    .arg(accentColor_ ? accentColor_->argb : 0u, 8, 16, QLatin1Char('0')));
  StateServices services{
      .clipboard = *clipboard_,
      .runner = *runner_,
      .clock = *clock_,
      .settingsSideEffects = {.hotkeys = desktopIntegration_->hotkeys(),
                              .edgeTrigger = popupServices_
                                                 ? static_cast<settings::EdgeTriggerConfigurator&>(
                                                       popupServices_->edgeTrigger())
                                                 : *desktop_,
                              .windowBounds = popupServices_
                                                  ? static_cast<settings::WindowBoundsUpdater&>(
                                                        popupServices_->layout())
                                                  : *desktop_},
      .version = QCoreApplication::applicationVersion(),
      .isMounted = [this] { return rootItem_ != nullptr; },
      .newEntryNotifier = [this] { return desktopIntegration_->newEntryNotifier(); },
      .showErrorSnackBar = [this](const QString& message) { showErrorSnackBar(message); },
      .storedImages = storedImages_.get(),
      // The keystroke must not run a hotkey of ours should one be grabbed on it.
      .beforePasteKeystroke =
          [this] {
            desktopIntegration_->globalHotkeys().expectSyntheticPress(hotkeys::pasteKeystroke());
          },
  };
  state_ = std::make_unique<AppState>(
      StateOverrides{
          .persistence = persistence_, .arguments = arguments_, .accentColor = accentColor_},
      std::move(services));
  return state_->initialized();
}

// The root view's types are compiled on the engine's loader thread while the store, the keyring
// and the desktop services start; only creating the view waits for the state.
void AppContainer::loadRootView() {
  engine_ = std::make_unique<QQmlEngine>();
  engine_->addImportPath(QStringLiteral("qrc:/"));
  if (style::drawsWithoutShaders()) {
    rasterEffects_ = std::make_unique<style::RasterEffects>();
    engine_->addUrlInterceptor(rasterEffects_.get());
  }
  rootComponent_ = std::make_unique<QQmlComponent>(
      engine_.get(), QUrl(QStringLiteral("qrc:/Vellicor/AppRoot.qml")),
      QQmlComponent::Asynchronous);
}

QFuture<void> AppContainer::rootViewLoaded() {
  if (!rootComponent_->isLoading()) {
    return QtFuture::makeReadyFuture();
  }
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  // Queued: the component reports from inside its loader's callback, where creating the view
  // is not allowed.
  connect(
      rootComponent_.get(), &QQmlComponent::statusChanged, this, [promise] { promise->finish(); },
      static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
  return promise->future();
}

ui::ViewModels AppContainer::viewModels() const {
  if (!historyTools_) {
    return {};
  }
  return {
      .navigator = navigator_.get(),
      .historyModel = historyModel_.get(),
      .historyController = historyController_.get(),
      .cardTexts = cardTexts_.get(),
      .imageFailures = imageFailures_.get(),
      .search = &historyTools_->search(),
      .clearHistory = &historyTools_->clearHistory(),
      .share = &historyTools_->share(),
      .dragSource = &historyTools_->dragSource(),
      .dropTarget = &historyTools_->dropTarget(),
      .settings = settingsModel_.get(),
      .settingsActions = settingsActions_.get(),
      .notificationsPrompt =
          desktopIntegration_ ? &desktopIntegration_->notificationsPrompt() : nullptr,
      .version = version_.get(),
      .licences = licences_.get(),
      .theme = theme_.get(),
      .icons = icons_.get(),
      .tr = texts_.get(),
  };
}

void AppContainer::mountRootView() {
  translationScope_ = std::make_unique<i18n::TranslationScope>(*languages_);
  historyModel_ = std::make_unique<ui::HistoryListModel>(
      state_->filteredHistoryProvider(), [this] { return persistence_->imagesDir(); });
  settingsModel_ = std::make_unique<ui::SettingsModel>(state_->settingsProvider());
  initLog().info(QStringLiteral("History list: %1 entries")
                     .arg(state_->filteredHistoryProvider().value().entries.size()));
  historyTools_ = std::make_unique<HistoryTools>(HistoryTools::Parts{
      .state = *state_,
      .clipboard = *clipboard_,
      .shown = *historyModel_,
      .hideWindow =
          [this] {
            if (popupServices_) {
              popupServices_->popup().hideWindow();
            }
          },
      .showErrorSnackBar = [this](const QString& message) { showErrorSnackBar(message); },
      .storedImages = storedImages_.get()});
  version_ = std::make_unique<ui::VersionProvider>(ui::buildProductVersion);
  licences_ = std::make_unique<ui::LicenceList>();
  settingsActions_ = std::make_unique<ui::SettingsActions>(ui::SettingsActions::Services{
      .settings = state_->settingsProvider(),
      .accentColor = state_->accentColorProvider(),
      .history = state_->historyProvider(),
      .clipboardState = state_->clipboardStateProvider(),
      .persistence = *persistence_,
      .languages = *languages_,
      .syncAutostart =
          [this](bool enabled) {
            desktop::DesktopStartup* services =
                popupServices_ ? popupServices_->desktopStartup() : nullptr;
            return services == nullptr || services->syncAutostart(enabled);
          },
      .openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); },
      .chooseSaveFile =
          [this](const QString& suggested, std::function<void(const QString&)> done) {
            chooseSaveFile(suggested, std::move(done));
          },
      .suspendHotkeys =
          [this](bool suspended) {
            if (suspended) {
              desktopIntegration_->hotkeyService().suspend();
            } else {
              desktopIntegration_->hotkeyService().resume();
            }
          },
  });
  // The settings screen's failures show in the window's snack bar like every other.
  connect(settingsActions_.get(), &ui::SettingsActions::errorRaised, this,
          [this](const QString& message) { showErrorSnackBar(message); });
  // The entry on the clipboard now is the current card.
  const auto markCurrent = [this](const records::ClipboardState& clipboard) {
    historyModel_->setCurrentId(clipboard.historyId);
  };
  markCurrent(state_->clipboardStateProvider().value());
  currentEntrySubscription_ = std::make_unique<CurrentEntrySubscription>(
      state_->clipboardStateProvider().listen(markCurrent));
  historyController_ =
      std::make_unique<ui::HistoryController>(*historyModel_, *clock_, historyActions());
  cardTexts_ = std::make_unique<ui::CardTexts>(
      *historyModel_, *translationScope_, [this] { return persistence_->imagesDir(); },
      [images = storedImages_.get()](const QString& path) { return images->openImage(path); });

  darkPreference_ = std::make_unique<style::PortalDarkPreference>();
  theme_ = std::make_unique<style::Theme>(*darkPreference_);
  themeBinder_ = std::make_unique<style::ThemeBinder>(*theme_);
  icons_ = std::make_unique<style::IconTable>();
  desktopIntegration_->follow(*theme_, state_->settingsProvider());
  texts_ = std::make_unique<ui::QmlTranslations>(*translationScope_);
  qtTexts_ = std::make_unique<ui::QtTranslationLoader>(*translationScope_);
  // Key caps are Qt's texts: read again once its catalogues follow a language switch.
  connect(qtTexts_.get(), &ui::QtTranslationLoader::installedChanged, settingsActions_->hotkeys(),
          &ui::HotkeyRecorder::refreshKeyNames);
  rootController_ = std::make_unique<ui::AppRootController>(
      state_->settingsProvider(), state_->accentColorProvider(), [this](const ui::RootTheme& t) {
        themeBinder_->apply(
            t.mode, t.primaryColor,
            t.accentColor ? std::optional<theme::Argb>(t.accentColor->argb) : std::nullopt);
      });

  imageFailures_ = std::make_unique<ui::ImageFailures>([](const QString& message) {
    logging::Logger::named(QStringLiteral("Images")).warning(message);
  });
  engine_->addImageProvider(
      QString::fromLatin1(ui::CachedImageProvider::kProviderId),
      std::make_unique<ui::CachedImageProvider>(
          imageCacheBytes_, imageFailures_.get(),
          [images = storedImages_.get()](const QString& path, QString* error) {
            return images->openImage(path, error);
          })
          .release());
  ui::registerViewModels(*engine_, viewModels());

  // Parented before its bindings complete, so every page is laid out once, at the window's size.
  QQmlComponent& component = *rootComponent_;
  std::unique_ptr<QObject> created(component.beginCreate(engine_->rootContext()));
  auto* item = qobject_cast<QQuickItem*>(created.get());
  if (item == nullptr) {
    throw StartupError(QStringLiteral("root view"), component.errorString());
  }
  auto* window = qobject_cast<QQuickWindow*>(host_ ? host_->window() : nullptr);
  if (window != nullptr) {
    // Sized from the window itself: a window that was never shown has a contentItem of 0 x 0.
    item->setParentItem(window->contentItem());
    item->setSize(window->size());
    connect(window, &QWindow::widthChanged, item, [item](int width) { item->setWidth(width); });
    connect(window, &QWindow::heightChanged, item, [item](int height) { item->setHeight(height); });
  }
  component.completeCreate();
  if (component.isError()) {
    throw StartupError(QStringLiteral("root view"), component.errorString());
  }
  rootComponent_.reset();
  rootItem_.reset(qobject_cast<QQuickItem*>(created.release()));
  if (window != nullptr) {
    // For measurements with -v: when the shown root view is first on screen.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [] { initLog().log(logging::Level::all, QStringLiteral("First frame")); },
        Qt::SingleShotConnection);
    // Hidden, the ages are not kept current and the drawing resources go after a while.
    historyController_->setWindowShown(window->isVisible());
    connect(window, &QWindow::visibleChanged, historyController_.get(),
            &ui::HistoryController::setWindowShown);
    hiddenWindowMemory_ = std::make_unique<HiddenWindowMemory>(*window, *clock_);
  }
  state_->startCapture();
  if (popupServices_) {
    popupServices_->watchWindow();
    connect(host_, &RunnerHost::showRequested, this, [this] { popupServices_->showRequested(); });
    // A hidden window draws no frame: the desktop services start on the first loop pass after
    // the mount, which is when the view's first frame would be due.
    QTimer::singleShot(0, this, [this] { startDesktopServices(); });
  }
  // After the desktop services have started, so that a hidden pop-up can notify.
  QTimer::singleShot(0, this, [this] {
    // A problem of the start is told on the pop-up that the start shows.
    reportingStart_ = showWindowOnStart_;
    persistence_->setProblemReporter(
        [this](const QString& message) { reportStoreProblem(message); });
    reportingStart_ = false;
  });
  initLog().info(showWindowOnStart_ ? QStringLiteral("Start-up complete")
                                    : QStringLiteral("Start-up complete (started at login)"));
  // The load's buffers are freed by now: their pages go back on the next loop pass.
  QTimer::singleShot(0, this, [] { returnFreeMemory(); });
  emit mounted();
}

ui::HistoryActions AppContainer::historyActions() {
  const auto reportFailure = [this](QFuture<history::HistoryList> done) {
    // A cancelled action (its promise dropped as the program closes) is no failure to show;
    // it still needs a handler, as the failure handler reads a result it does not have.
    done.onCanceled(this, [] { return history::HistoryList(); })
        .onFailed(this, [this](const std::exception& error) {
          showErrorSnackBar(QString::fromUtf8(error.what()));
          return history::HistoryList();
        });
  };
  return {
      .copyEntry =
          [this](const records::ClipboardEntry& entry) { return state_->copyEntry(entry); },
      .hideWindow =
          [this] {
            return popupServices_ ? popupServices_->popup().hideWindow()
                                  : QtFuture::makeReadyFuture();
          },
      .deleteEntry =
          [this, reportFailure](std::int64_t id) {
            reportFailure(state_->historyProvider().dispatch(history::DeleteEntryAction{id}));
          },
      .setFavorite =
          [this, reportFailure](std::int64_t id, bool favorite) {
            reportFailure(
                state_->historyProvider().dispatch(history::ToggleFavoriteAction{id, favorite}));
          },
      .clearClipboard = [this] { clipboard_->writeItems({}); },
  };
}

// In the window's snack bar, over whatever page or dialog is on top; before the views are
// mounted there is nowhere to show it.
void AppContainer::showErrorSnackBar(const QString& message) {
  if (historyController_) {
    historyController_->showErrorSnackBar(message);
  }
}

void AppContainer::reportStoreProblem(const QString& message) {
  QWindow* window = host_ ? host_->window() : nullptr;
  const bool shown = window != nullptr && (window->isVisible() || reportingStart_);
  const bool notify = !shown && desktopIntegration_ && state_ &&
                      state_->settingsProvider().value().showNotifications &&
                      desktopIntegration_->notifications().notifyMessage(message);
  if (!notify) {
    showErrorSnackBar(message);
  }
  initLog().info((notify ? QStringLiteral("Told the user by a notification: ")
                         : QStringLiteral("Told the user in the error snack bar: ")) +
                 message);
}

// Qt Quick's file-save dialog in a window of its own; without the views there is none:
// cancelled.
void AppContainer::chooseSaveFile(const QString& suggested,
                                  std::function<void(const QString&)> done) {
  if (!engine_) {
    done({});
    return;
  }
  if (!saveFileDialog_) {
    saveFileDialog_ = std::make_unique<SaveFileDialog>(*engine_);
  }
  const QString title = languages_->currentTranslations().language().editTranslation();
  const QStringList filters{QStringLiteral("JSON (*.json)")};
  if (saveFileDialog_->window() != nullptr || !popupServices_) {
    saveFileDialog_->choose(title, suggested, filters, std::move(done));  // brought to the front
    return;
  }
  // The pop-up stays while the dialog has the focus, and comes back with the outcome (an error
  // shows in its snack bar) once the dialog has closed.
  popupServices_->setHeldOpen(true);
  saveFileDialog_->choose(title, suggested, filters, [this, done](const QString& path) {
    popupServices_->setHeldOpen(false);
    // Not while the views are being taken down (the dialog is then closed by its destructor).
    if (saveFileDialog_) {
      popupServices_->popup().showOrFocusWindow();
    }
    done(path);
  });
}

void AppContainer::startDesktopServices() {
  desktop::DesktopStartup::Calls calls;
  calls.currentSettings = [this] { return state_->settingsProvider().value(); };
  calls.historyPageMounted = [this] { return rootItem_ != nullptr; };
  calls.readClipboard = [this] { state_->clipboardStateProvider().dispatch({}); };
  desktopIntegration_->addCalls(calls);
  popupServices_->startDesktopServices(desktopIntegration_->hotkeys(), showWindowOnStart_,
                                       std::move(calls));
}

}  // namespace vellicor::app
