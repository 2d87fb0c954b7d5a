#pragma once

#include "i18n/app_locale.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <ostream>

namespace vellicor::i18n {

// Names a language in test messages.
inline void PrintTo(AppLocale locale, std::ostream* out) {
  *out << toString(locale).toStdString();
}

}  // namespace vellicor::i18n

namespace vellicor::i18n::testing {

// Every leaf of a language's bundled asset, by dotted path ("time.hours.one"); a leaf that is
// not a string is recorded with the text "<not a string>".
QMap<QString, QString> assetLeaves(AppLocale locale);

// The "{name}" placeholders of a text.
QSet<QString> placeholdersOf(const QString& text);

}  // namespace vellicor::i18n::testing
