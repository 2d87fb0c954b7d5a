/*
 * Exposes the settings notifier's current state to the views and forwards the simple setting
 * changes to it. The constructor subscribes so that each published state emits `changed`, and
 * every getter reads the notifier's current value. Each setter passes the future returned by the
 * notifier's setter to `run`, which only attaches a failure logger.
 */
#include "ui/models/settings_model.h"

#include "core/logging/logger.h"
#include "i18n/app_locale.h"

#include <QCoreApplication>

namespace vellicor::ui {

SettingsModel::SettingsModel(settings::SettingsNotifier& settings, QObject* parent)
    : QObject(parent), settings_(settings) {
  // The published state is not used here, because the getters read the notifier's current value
  // when the views ask.
  subscription_ = settings_.listen([this](const settings::SettingsState&) { emit changed(); });
}

QString SettingsModel::themeMode() const {
  return settings::themeModeName(state().themeMode);
}

QColor SettingsModel::primaryColor() const {
  if (!state().primaryColor) {
    return {};
  }
  return QColor::fromRgba(state().primaryColor->argb);
}

QString SettingsModel::locale() const {
  return state().locale ? i18n::languageTag(*state().locale) : QString();
}

// Only failures get a handler: an exception in the change is logged as a warning such as "Failed
// to change theme mode: <what()>", with the object as the continuation's context.
void SettingsModel::run(const QString& what, QFuture<void> change) {
  change.onFailed(this, [what](const std::exception& e) {
    logging::Logger::named(QStringLiteral("Settings"))
        .warning(QStringLiteral("Failed to change %1: %2").arg(what, QString::fromUtf8(e.what())));
  });
}

void SettingsModel::setThemeMode(const QString& mode) {
  // A name that themeModeFromName cannot parse yields no value, so nothing is sent to the
  // notifier.
  if (const auto parsed = settings::themeModeFromName(mode)) {
    run(QStringLiteral("theme mode"), settings_.setThemeMode(*parsed));
  }
}

// Each expansion defines set<Name>(bool), which forwards to the notifier's setter of the same name
// and labels any failure with `what`.
#define VELLICOR_BOOL_SETTER(Name, what)                   \
  void SettingsModel::set##Name(bool value) {              \
    run(QStringLiteral(what), settings_.set##Name(value)); \
  }
VELLICOR_BOOL_SETTER(ShowNotifications, "notifications")
VELLICOR_BOOL_SETTER(NotificationSound, "notification sound")
VELLICOR_BOOL_SETTER(PreserveFormatting, "formatting")
VELLICOR_BOOL_SETTER(IgnoreImages, "ignore images")
VELLICOR_BOOL_SETTER(IgnoreFiles, "ignore files")
VELLICOR_BOOL_SETTER(KeepOnTop, "keep on top")
VELLICOR_BOOL_SETTER(EdgeTrigger, "edge trigger")
VELLICOR_BOOL_SETTER(SlideAnimation, "slide animation")
VELLICOR_BOOL_SETTER(WindowOnRight, "window side")
#undef VELLICOR_BOOL_SETTER

}  // namespace vellicor::ui
