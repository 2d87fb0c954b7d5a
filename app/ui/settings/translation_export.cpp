/*
 * Writes the stored language's translation table to a file the user picks. exportFileName and
 * suggestedExportFile build a default such as "<product name> (en).json" in the documents folder.
 * exportTranslationToChosenFile offers that path to the injected save dialog, whose answer is
 * passed on to exportTranslation. exportTranslation reads the table for the stored locale, writes
 * it through QSaveFile, and on any failure emits errorRaised as "<path>: <reason>" and returns
 * false.
 */
#include "ui/settings/translation_export.h"

#include "i18n/app_locale.h"
#include "i18n/translation_assets.h"

#include <QDir>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

namespace vellicor::ui {

TranslationExport::TranslationExport(settings::SettingsNotifier& settings,
                                     i18n::TranslationRegistry& languages,
                                     ChooseSaveFile chooseSaveFile, QObject* parent)
    : QObject(parent),
      settings_(settings),
      languages_(languages),
      chooseSaveFile_(std::move(chooseSaveFile)) {}

QString TranslationExport::exportFileName() const {
  const auto& locale = settings_.value().locale;
  // With no stored locale the language follows the system, and the tag is "en".
  const QString tag = locale ? i18n::languageTag(*locale) : QStringLiteral("en");
  return QStringLiteral("%1 (%2).json").arg(languages_.currentTranslations().productName(), tag);
}

QUrl TranslationExport::suggestedExportFile() const {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QUrl::fromLocalFile(QDir(folder).filePath(exportFileName()));
}

bool TranslationExport::exportTranslation(const QUrl& file) {
  // A URL that is not a local file is used as its string form.
  const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
  if (path.isEmpty()) {
    return false;
  }
  const QByteArray bytes = i18n::readTranslationAsset(settings_.value().locale);
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
  // export leaves any existing file at the path as it was.
  QSaveFile out(path);
  QString error;
  if (bytes.isEmpty()) {
    error = QStringLiteral("Cannot read the translation table");
  } else if (!out.open(QIODevice::WriteOnly)) {
    error = out.errorString();
  } else if (out.write(bytes) != bytes.size() || !out.commit()) {
    error = out.errorString();
  }
  if (!error.isEmpty()) {
    emit errorRaised(QStringLiteral("%1: %2").arg(path, error));
    return false;
  }
  return true;
}

void TranslationExport::exportTranslationToChosenFile() {
  if (!chooseSaveFile_) {
    return;
  }
  // The dialog may answer after this object is gone. The QPointer turns that late answer into a
  // no-op, as does an empty path from a cancelled dialog.
  QPointer<TranslationExport> self(this);
  chooseSaveFile_(suggestedExportFile().toLocalFile(), [self](const QString& chosen) {
    if (self && !chosen.isEmpty()) {
      self->exportTranslation(QUrl::fromLocalFile(chosen));
    }
  });
}

}  // namespace vellicor::ui
