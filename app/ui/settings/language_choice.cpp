/*
 * Lists the offered languages in AppLocale order, with their tags and their own names. A choice is
 * stored in the settings first, and the translation registry switches only once that store has
 * finished. Names come from whichever tables are loaded. languageNamesChanged fires when the
 * registry's translations change or after all tables are loaded.
 */
#include "ui/settings/language_choice.h"

#include "i18n/app_locale.h"
#include "ui/settings/settings_log.h"

#include <QPointer>

namespace vellicor::ui {

LanguageChoice::LanguageChoice(settings::SettingsNotifier& settings,
                               i18n::TranslationRegistry& languages, QObject* parent)
    : QObject(parent), settings_(settings), languages_(languages) {
  // Registry changes reach QML as languageNamesChanged, so the name list refreshes whenever tables
  // load.
  connect(&languages_, &i18n::TranslationRegistry::translationsChanged, this,
          &LanguageChoice::languageNamesChanged);
}

QStringList LanguageChoice::languageTags() const {
  QStringList tags;
  for (const i18n::AppLocale locale : i18n::appLocales()) {
    tags.append(i18n::languageTag(locale));
  }
  return tags;
}

QStringList LanguageChoice::languageNames() const {
  QStringList names;
  for (const i18n::AppLocale locale : i18n::appLocales()) {
    const i18n::Translations* table = languages_.loadedTranslations(locale);
    // An unloaded table leaves an empty name in its slot, keeping names aligned with languageTags.
    names.append(table ? table->languageName() : QString());
  }
  return names;
}

void LanguageChoice::selectLanguage(const QString& tag) {
  std::optional<i18n::AppLocale> choice;
  for (const i18n::AppLocale locale : i18n::appLocales()) {
    if (i18n::languageTag(locale) == tag) {
      choice = locale;
    }
  }
  // An empty tag leaves choice empty, which means following the system. Any other tag must match
  // an offered language.
  if (!tag.isEmpty() && !choice) {
    return;
  }
  // The QPointer check and the context object both keep the continuation from touching this object
  // after it is destroyed.
  QPointer<LanguageChoice> self(this);
  settings_.setLocaleSetting(choice)
      .then(this,
            [self, choice] {
              if (!self) {
                return;
              }
              if (choice) {
                self->languages_.setLocale(*choice);
              } else {
                self->languages_.useSystemLocale();
              }
            })
      .onFailed(this, [](const std::exception& e) {
        // After a failed store only a warning is logged, and the registry keeps its current
        // language.
        settingsLog().warning(
            QStringLiteral("Failed to change language: %1").arg(QString::fromUtf8(e.what())));
      });
}

void LanguageChoice::loadAllLanguages() {
  languages_.loadAllLanguages();
  emit languageNamesChanged();
}

}  // namespace vellicor::ui
