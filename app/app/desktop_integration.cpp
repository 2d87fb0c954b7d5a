/*
 * Builds the desktop services (tray, global hotkeys, notifications and window effect). Each uses
 * an X11 implementation when Qt's platform is xcb, and otherwise a fallback that refuses or
 * ignores requests. Their callbacks reach the pop-up and the state through the getters in Parts,
 * which are read at each call. As a result, every callback does nothing or returns a neutral value
 * while the pop-up or state is missing. addCalls hands the start-up its entry points. follow()
 * then keeps the effect, tray menu and notifications in step with the theme, language and
 * settings.
 */
#include "app/desktop_integration.h"

#include "accent/desktop_accent.h"
#include "app/app_state.h"
#include "core/accent/accent_color.h"
#include "core/assets/asset_path.h"
#include "core/logging/logger.h"
#include "core/runner_api/windows_channel_client.h"
#include "hotkeys/xcb_global_hotkeys.h"
#include "i18n/translation_registry.h"
#include "notifications/freedesktop_notifications.h"
#include "notifications/notification_settings.h"
#include "statusnotifier/desktop_tray_icon.h"
#include "statusnotifier/status_notifier_item.h"
#include "tray/xembed_tray_icon.h"
#include "ui/history/entry_texts.h"
#include "ui/style/theme.h"
#include "windoweffect/x11_window_effects.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QUrl>

namespace vellicor::app {

namespace {

using windoweffect::Brightness;

// Qt names its X11 platform plugin "xcb"; every X11-only choice in this file depends on this
// check.
bool onX11() {
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The pop-up once the container has made it; before that (and without a window) every request
// finishes at once and changes nothing.
class LatePopupControl final : public window::PopupWindowControl {
 public:
  // The getter is called on every request, so a pop-up made after construction is used without any
  // rewiring.
  explicit LatePopupControl(std::function<window::PopupWindowControl*()> popup)
      : popup_(std::move(popup)) {}

  QFuture<void> showOrFocusWindow() override {
    auto* popup = popup_();
    return popup ? popup->showOrFocusWindow() : QtFuture::makeReadyFuture();
  }
  QFuture<void> hideWindow() override {
    auto* popup = popup_();
    return popup ? popup->hideWindow() : QtFuture::makeReadyFuture();
  }
  QFuture<void> toggleWindow() override {
    auto* popup = popup_();
    return popup ? popup->toggleWindow() : QtFuture::makeReadyFuture();
  }
  bool windowTransitionBusy() const override {
    auto* popup = popup_();
    // No pop-up means no transition is in progress.
    return popup != nullptr && popup->windowTransitionBusy();
  }

 private:
  std::function<window::PopupWindowControl*()> popup_;
};

// A tray where the desktop has none this program can use (not X11).
class UnavailableTrayIcon final : public tray::TrayIcon {
 public:
  void setEvents(Events) override {}
  void destroy() override {}
  // The only member that throws, so setting the icon is where the tray service sees that no tray
  // is available; the other calls are accepted and do nothing.
  void setIcon(const QString&) override { throw tray::TrayError("the tray icon needs X11"); }
  void setContextMenu(const QList<tray::TrayMenuItem>&) override {}
  void setToolTip(const QString&) override {}
  void popUpContextMenu() override {}
  // Keeps handing out increasing ids (1, 2, 3, …), so menu items stay distinct even without a
  // host.
  int nextMenuItemId() override { return ++lastId_; }
  bool hostAvailable() const override { return false; }

 private:
  int lastId_ = 0;
};

// Global hotkeys where the desktop offers none to this program: every registration is refused
// with the reason, so each hotkey logs "Failed to register hotkey: ...".
class UnavailableGlobalHotkeys final : public hotkeys::GlobalHotkeys {
 public:
  explicit UnavailableGlobalHotkeys(std::string reason) : reason_(std::move(reason)) {}
  void registerHotkey(const hotkeys::Hotkey&, std::function<void()>) override {
    // Every registration fails with the same reason given at construction.
    throw hotkeys::HotkeyError(reason_);
  }
  void unregisterHotkey(const hotkeys::Hotkey&) override {
    // Nothing is ever registered here, so any unregistration refers to an unknown combination.
    throw hotkeys::HotkeyError("the combination is not registered");
  }
  void unregisterAll() override {}

 private:
  std::string reason_;
};

// A window without effects (no X11 window): the views draw their own background.
class NoWindowEffects final : public windoweffect::WindowEffects {
 public:
  void initialize() override {}
  void setEffect(windoweffect::WindowEffect, settings::ArgbColor, bool) override {}
  void setWindowBrightness(Brightness) override {}
};

// When the X11 implementation fails to start, its error message becomes the refusal reason. Later
// registrations then log the real cause, and start-up is not stopped.
std::unique_ptr<hotkeys::GlobalHotkeys> makeGlobalHotkeys() {
  if (!onX11()) {
    return std::make_unique<UnavailableGlobalHotkeys>("global hotkeys need X11");
  }
  try {
    return std::make_unique<platform::linux_desktop::XcbGlobalHotkeys>();
  } catch (const hotkeys::HotkeyError& error) {
    return std::make_unique<UnavailableGlobalHotkeys>(error.what());
  }
}

}  // namespace

// parts_ is declared before popup_, so popup_ is built from the moved-in getter; reading the
// parameter at this point would give an empty function.
DesktopIntegration::DesktopIntegration(Parts parts)
    : parts_(std::move(parts)), popup_(std::make_unique<LatePopupControl>(parts_.popup)) {
  if (onX11()) {
    // A StatusNotifierItem where the desktop has a watcher for one, else the XEmbed icon; the
    // item names the theme's symbolic tray glyph, which hosts that theme their icons draw in
    // the panel's own colour (the others draw the white or black pictures).
    trayIcon_ = std::make_unique<platform::linux_desktop::DesktopTrayIcon>(
        std::make_unique<platform::linux_desktop::XEmbedTrayIcon>(),
        std::make_unique<platform::linux_desktop::StatusNotifierItem>(
            QDBusConnection::sessionBus(), QStringLiteral("app.vellicor.Vellicor-symbolic")));
  } else {
    trayIcon_ = std::make_unique<UnavailableTrayIcon>();
  }
  // The tray service holds references to *trayIcon_ and *popup_, so both must be created before
  // it, as they are.
  tray_ = std::make_unique<tray::TrayService>(tray::TrayService::Services{
      .icon = *trayIcon_,
      .system = parts_.runner,
      .window = *popup_,
      .translations = [this]() -> const i18n::Translations& {
        // Read on each call, so the tray always uses the current language.
        return parts_.languages.currentTranslations();
      },
      .assetFilePath = [](const QString& asset) { return assets::assetFilePath(asset); },
      .hasPendingWrites =
          [this] {
            const AppState* state = parts_.state();
            // Reports no pending writes until the state exists.
            return state != nullptr && state->hasPendingWrites();
          },
      .exit = [](int code) { QCoreApplication::exit(code); },
  });

  // Created before the hotkey service, which keeps a reference to it.
  globalHotkeys_ = makeGlobalHotkeys();
  hotkeyService_ = std::make_unique<hotkeys::HotkeyService>(
      *globalHotkeys_, hotkeys::HotkeyService::Handlers{
                           .toggleWindow = [this] { popup_->toggleWindow(); },
                           .pastePrevious =
                               [this] {
                                 // Paste hotkeys pressed before the state exists are ignored.
                                 if (AppState* state = parts_.state()) {
                                   state->pasteHotkeys().handlePastePreviousHotkey();
                                 }
                               },
                           .pasteSequential =
                               [this] {
                                 if (AppState* state = parts_.state()) {
                                   state->pasteHotkeys().handlePasteSequentialHotkey();
                                 }
                               },
                       });

  // Created before the service below, which keeps a reference to it.
  notificationPlatform_ = std::make_unique<platform::linux_desktop::FreedesktopNotifications>();
  notifications_ = std::make_unique<notifications::NotificationService>(
      notifications::NotificationService::Services{
          .platform = *notificationPlatform_,
          .system = parts_.runner,
          .window = *popup_,
          .assetFilePath = [](const QString& asset) { return assets::assetFilePath(asset); },
          .notificationSound =
              [this] {
                AppState* state = parts_.state();
                // Before the state exists the sound is treated as on; afterwards the setting
                // decides.
                return state == nullptr || state->settingsProvider().value().notificationSound;
              },
          .imagesDir = parts_.imagesDir,
          .texts = {.entryPreviewText = &ui::entryPreviewText,
                    .describeImageFile =
                        [open = parts_.openImage](const QString& path) {
                          return ui::describeImageFile(path, open);
                        }},
          .clipboardHistoryId = [this]() -> std::optional<std::int64_t> {
            AppState* state = parts_.state();
            if (state == nullptr) {
              return std::nullopt;
            }
            // The history id of what the clipboard currently holds, or none before the state
            // exists.
            return state->clipboardStateProvider().value().historyId;
          },
          .findEntry = [this](std::int64_t id) -> std::optional<records::ClipboardEntry> {
            AppState* state = parts_.state();
            if (state == nullptr) {
              return std::nullopt;
            }
            // A linear scan that returns the first entry whose id matches, or none if no entry
            // matches.
            for (const records::ClipboardEntry& entry : state->historyProvider().value()) {
              if (entry.id == id) {
                return entry;
              }
            }
            return std::nullopt;
          },
          .historyPageMounted = parts_.historyPageMounted,
          .copyEntry = [this](const records::ClipboardEntry& entry) -> QFuture<bool> {
            AppState* state = parts_.state();
            // Without a state the copy reports false immediately, meaning nothing was put on the
            // clipboard.
            return state ? state->copyEntry(entry) : QtFuture::makeReadyFuture(false);
          },
          .scrollHistoryToTop = parts_.scrollHistoryToTop,
          .showDisabledDialog = [this] { return notificationsPrompt_.ask(); },
          .launchUri =
              [](const QString& uri) {
                // The system's notification settings: the desktop's own settings program.
                if (uri ==
                    QLatin1String(notifications::NotificationService::kNotificationSettingsUri)) {
                  // This one URI opens the desktop's settings program; every other URI goes to the
                  // default handler.
                  platform::linux_desktop::openNotificationSettings();
                } else {
                  QDesktopServices::openUrl(QUrl(uri));
                }
              },
      });

  // qobject_cast returns null both for a missing window and for a window that is not a Qt Quick
  // window, so either case gets effects that do nothing.
  auto* quickWindow = qobject_cast<QQuickWindow*>(parts_.window);
  if (quickWindow != nullptr && onX11()) {
    effects_ = std::make_unique<platform::linux_desktop::X11WindowEffects>(quickWindow);
  } else {
    effects_ = std::make_unique<NoWindowEffects>();
  }
  effectService_ = std::make_unique<windoweffect::WindowEffectService>(
      windoweffect::WindowEffectService::Services{
          .effects = *effects_,
          .system = parts_.runner,
          .window = parts_.runner,
          .themeBrightness = [this] { return themeBrightness(); },
      });

  // Single-shot and restarted on each brightness flip, so rapid flips apply once. For example,
  // flips at 0 ms and 300 ms apply a single time, at 800 ms.
  themeEffectTimer_.setSingleShot(true);
  themeEffectTimer_.setInterval(kThemeEffectDelayMs);
  QObject::connect(&themeEffectTimer_, &QTimer::timeout, [this] {
    // A failure is only logged; the theme change itself still takes effect.
    effectService_->applyWindowEffect().onFailed([](const std::exception& error) {
      logging::Logger::named(QStringLiteral("Init"))
          .warning(QStringLiteral("Applying the window effect failed: ") +
                   QString::fromUtf8(error.what()));
    });
  });
}

DesktopIntegration::~DesktopIntegration() {
  // Drops the settings subscription and then the Qt connections before any other member is
  // destroyed, so neither callback can run against services that are being torn down.
  settingsWatch_.reset();
  watchContext_.reset();
}

QFuture<void> DesktopIntegration::initWindowEffect() {
  // An exception from initialize leaves this call directly rather than through the returned
  // future.
  effects_->initialize();
  return QtFuture::makeReadyFuture();
}

std::optional<settings::ArgbColor> DesktopIntegration::resolveAccentColor() {
  using namespace platform::linux_desktop;
  // The portal's accent is tried first and the KDE setting second.
  return accent::resolveAccentColor({
      .corePalette = {},  // no dynamic core palette on this desktop
      .dynamicAccentColor = [] { return portalAccentColor(); },
      .systemThemeAccentColor = [] { return kdeAccentColor(); },
  });
}

Brightness DesktopIntegration::themeBrightness() const {
  // Light until follow() has supplied a theme.
  return theme_ != nullptr && theme_->isDark() ? Brightness::dark : Brightness::light;
}

void DesktopIntegration::addCalls(desktop::DesktopStartup::Calls& calls) {
  // Each call captures this, so the integration must outlive the Calls it fills in.
  calls.applyWindowEffect = [this] { return effectService_->applyWindowEffect(); };
  calls.initTray = [this] { return tray_->initTray(); };
  calls.initNotifications = [this] { return notifications_->initNotifications(); };
  calls.checkNotificationsEnabled = [this] {
    // The enabled result is dropped to match the void future the start-up expects.
    return notifications_->checkNotificationsEnabled().then([](bool) {});
  };
}

void DesktopIntegration::follow(style::Theme& theme,
                                state::Notifier<settings::SettingsState>& settings) {
  theme_ = &theme;
  // Seeded here, so only a real change of brightness after this point restarts the timer.
  lastDark_ = theme.isDark();
  // Calling follow() again replaces the context object, which disconnects the connections made by
  // the previous call.
  watchContext_ = std::make_unique<QObject>();
  // Theme changes that do not switch between dark and light are ignored.
  QObject::connect(&theme, &style::Theme::changed, watchContext_.get(), [this] {
    if (theme_->isDark() != lastDark_) {
      lastDark_ = theme_->isDark();
      themeEffectTimer_.start();
    }
  });
  QObject::connect(&parts_.languages, &i18n::TranslationRegistry::currentLocaleChanged,
                   watchContext_.get(), [this] { tray_->initTray(); });
  lastShowNotifications_ = settings.value().showNotifications;
  settingsWatch_ = settings.listen([this](const settings::SettingsState& next) {
    // Settings changes that leave showNotifications unchanged stop here.
    if (next.showNotifications == lastShowNotifications_) {
      return;
    }
    lastShowNotifications_ = next.showNotifications;
    if (next.showNotifications) {
      // Turning notifications on checks that the system allows them; turning them off withdraws
      // every notification already shown.
      notifications_->checkNotificationsEnabled();
    } else {
      notifications_->cancelAll();
    }
  });
}

}  // namespace vellicor::app
