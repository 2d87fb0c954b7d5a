#pragma once

#include "i18n/app_locale.h"

#include <QMap>
#include <QSet>
#include <QString>

namespace vellicor::i18n::testing {

// Every leaf of a language's bundled asset, by dotted path ("time.hours.one"); a leaf that is
// not a string is recorded with the text "<not a string>".
QMap<QString, QString> assetLeaves(AppLocale locale);

// The "{name}" placeholders of a text.
QSet<QString> placeholdersOf(const QString& text);

}  // namespace vellicor::i18n::testing
