#pragma once

#include "core/settings/settings_notifier.h"
#include "i18n/translation_registry.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace vellicor::ui {

// "Edit Translation" in the language dialog: the stored language's table written to a file
// the user picks, for translating it. A failed write raises "<path>: <reason>". UI thread
// only; the services must outlive this object.
class TranslationExport : public QObject {
  Q_OBJECT

 public:
  // The file-save dialog: offers `suggestedPath`, then calls `done` with the chosen path, or
  // with an empty one when the user cancelled. Empty: there is no dialog to offer.
  using ChooseSaveFile =
      std::function<void(const QString& suggestedPath, std::function<void(const QString&)> done)>;

  TranslationExport(settings::SettingsNotifier& settings, i18n::TranslationRegistry& languages,
                    ChooseSaveFile chooseSaveFile, QObject* parent = nullptr);

  // "<product name> (<tag>).json", "en" when the language follows the system.
  Q_INVOKABLE QString exportFileName() const;
  // That name in the user's documents folder.
  Q_INVOKABLE QUrl suggestedExportFile() const;
  // Writes the table to `file`; false (with errorRaised) when that failed.
  Q_INVOKABLE bool exportTranslation(const QUrl& file);
  // Asks where to save (suggesting suggestedExportFile), then exports there; a cancelled
  // dialog does nothing.
  Q_INVOKABLE void exportTranslationToChosenFile();

 signals:
  void errorRaised(const QString& message);

 private:
  settings::SettingsNotifier& settings_;
  i18n::TranslationRegistry& languages_;
  ChooseSaveFile chooseSaveFile_;
};

}  // namespace vellicor::ui
