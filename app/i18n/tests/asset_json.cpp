/*
 * Helpers for the asset tests. They flatten a language's bundled JSON into leaves keyed by dotted
 * path and extract the brace placeholders from a text.
 */
#include "i18n/tests/asset_json.h"

#include "i18n/translation_assets.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace vellicor::i18n::testing {

namespace {

// Recurses into every object member, joining keys with ".". Arrays and scalars are leaves, and a
// non-string leaf gets a marker text the tests can reject.
void collect(const QJsonObject& object, const QString& prefix, QMap<QString, QString>& leaves) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    const QString path = prefix.isEmpty() ? it.key() : prefix + u'.' + it.key();
    if (it->isObject()) {
      collect(it->toObject(), path, leaves);
    } else {
      leaves.insert(path, it->isString() ? it->toString() : QStringLiteral("<not a string>"));
    }
  }
}

}  // namespace

QMap<QString, QString> assetLeaves(AppLocale locale) {
  QMap<QString, QString> leaves;
  // A parse failure gives a null document whose object() is empty, so an unreadable asset yields
  // no leaves, not an error.
  collect(QJsonDocument::fromJson(readTranslationAsset(locale)).object(), QString(), leaves);
  return leaves;
}

QSet<QString> placeholdersOf(const QString& text) {
  // Matches brace pairs with no brace inside, so "{n} of {value}" gives "{n}" and "{value}". The
  // result is a set, so repeats count once.
  static const QRegularExpression placeholder(QStringLiteral(R"(\{[^{}]*\})"));
  QSet<QString> found;
  for (const auto& match : placeholder.globalMatch(text)) {
    found.insert(match.captured());
  }
  return found;
}

}  // namespace vellicor::i18n::testing
