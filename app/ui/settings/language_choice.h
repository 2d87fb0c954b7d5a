#pragma once

#include "core/settings/settings_notifier.h"
#include "i18n/translation_registry.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace vellicor::ui {

// The language row and its dialog: the languages on offer with their own names, and the
// choice, stored first and then switched to. UI thread only; the services must outlive this
// object.
class LanguageChoice : public QObject {
  Q_OBJECT
  // The 22 language tags in AppLocale order, and their own names (empty until loaded).
  Q_PROPERTY(QStringList languageTags READ languageTags CONSTANT)
  Q_PROPERTY(QStringList languageNames READ languageNames NOTIFY languageNamesChanged)

 public:
  LanguageChoice(settings::SettingsNotifier& settings, i18n::TranslationRegistry& languages,
                 QObject* parent = nullptr);

  QStringList languageTags() const;
  QStringList languageNames() const;

  // "" follows the system; a tag of no offered language changes nothing.
  Q_INVOKABLE void selectLanguage(const QString& tag);
  // Loads every table, so that every language's own name is known.
  Q_INVOKABLE void loadAllLanguages();

 signals:
  void languageNamesChanged();

 private:
  settings::SettingsNotifier& settings_;
  i18n::TranslationRegistry& languages_;
};

}  // namespace vellicor::ui
