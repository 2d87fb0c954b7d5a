/*
 * countForm is the application's rule for picking a count's text. runtimePluralRule gives a
 * one-or-other rule for "en" and "de" and countForm for every other code.
 */
#include "i18n/plural_rule.h"

#include "core/logging/logger.h"

#include <QSet>

namespace vellicor::i18n {

namespace {

QString digits(qint64 n) {
  return QString::number(n);
}

QString oneOrOther(qint64 n, const PluralForms& forms) {
  if (n == 1 && forms.one) {
    return *forms.one;
  }
  // With no other form the bare number is the text: 5 gives "5".
  return forms.other.value_or(digits(n));
}

}  // namespace

QString countForm(qint64 n, const PluralForms& forms) {
  if (n == 0 && forms.zero) {
    return *forms.zero;
  }
  if (n == 1 && forms.one) {
    return *forms.one;
  }
  return forms.other.value_or(digits(n));
}

PluralRule runtimePluralRule(const QString& languageCode) {
  if (languageCode == u"en" || languageCode == u"de") {
    return oneOrOther;
  }
  // Remembers which codes were already logged, so the warning appears once per code for the life
  // of the process.
  static QSet<QString> warned;
  if (!warned.contains(languageCode)) {
    warned.insert(languageCode);
    logging::Logger::named(QStringLiteral("Translations"))
        .warning(QStringLiteral("No plural rule for language %1, using the count form")
                     .arg(languageCode));
  }
  return countForm;
}

}  // namespace vellicor::i18n
