/*
 * Gives QML the translated texts as one read-only property map per section, filled from the i18n
 * key table for the current language and refilled when the language changes. Plain texts are
 * stored already resolved. Counted texts are stored as tokens holding their key path and language
 * tag, which QML passes back to plural() with a number. text() resolves a path on each call, and
 * value() fills the value placeholder.
 */
#include "ui/texts/qml_translations.h"

#include "ui/texts/read_only_property_map.h"

#include <QLoggingCategory>
#include <QVariantHash>

#include <string_view>

namespace vellicor::ui {
namespace {

Q_LOGGING_CATEGORY(lcTr, "Translations")

using i18n::TextKey;
using i18n::TextKind;

// In the order of the section properties.
constexpr std::array<std::string_view, 13> kSectionNames{
    "common",   "tray",    "history",    "entry",         "time",     "welcome", "clearHistory",
    "settings", "hotkeys", "encryption", "notifications", "language", "about",
};

// Field names of a counted text's token. The language tag makes a token from one language unequal
// to one from another.
const QString kTokenKey = QStringLiteral("key");
const QString kTokenLanguage = QStringLiteral("language");

// Each byte becomes one character, so paths and names are expected in Latin-1.
QString fromView(std::string_view text) {
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Linear search; nullopt when the prefix is not a known section.
std::optional<std::size_t> sectionIndex(std::string_view name) {
  for (std::size_t i = 0; i < kSectionNames.size(); ++i) {
    if (kSectionNames[i] == name) {
      return i;
    }
  }
  return std::nullopt;
}

// Replaces every occurrence. text is a copy, so the caller's string is left untouched.
QString replaced(QString text, std::string_view placeholder, const QString& with) {
  return text.replace(fromView(placeholder), with);
}

}  // namespace

QmlTranslations::QmlTranslations(i18n::TranslationScope& scope, QObject* parent)
    : QObject(parent), scope_(scope) {
  // The maps must exist before fill() writes into them.
  for (auto& map : sections_) {
    map = std::make_unique<ReadOnlyPropertyMap>(this);
  }
  fill();
  // The revision is bumped and the maps refilled before the signal, so handlers see the new texts.
  connect(&scope_, &i18n::TranslationScope::languageChanged, this, [this] {
    ++revision_;
    fill();
    emit languageChanged();
  });
}

QmlTranslations::~QmlTranslations() = default;

QObject* QmlTranslations::section(std::size_t index) const {
  return sections_[index].get();
}

QString QmlTranslations::productName() const {
  return scope_.translations().productName();
}

QString QmlTranslations::languageName() const {
  return scope_.translations().languageName();
}

void QmlTranslations::fill() {
  const i18n::Translations& table = scope_.translations();
  std::array<QVariantHash, kSectionCount> values;
  // A path "tray.<name>" goes to section 1 under property <name>.
  for (const i18n::TextKeyInfo& info : i18n::kTextKeys) {
    const std::size_t dot = info.path.find('.');
    if (dot == std::string_view::npos) {
      continue;  // productName and languageName are properties of their own
    }
    const std::optional<std::size_t> index = sectionIndex(info.path.substr(0, dot));
    // Every dotted path must start with one of kSectionNames.
    Q_ASSERT(index.has_value());
    const QString name = fromView(info.path.substr(dot + 1));
    // A counted text needs a number, so a token stands in until plural() gets one.
    if (info.kind == TextKind::counted) {
      values[*index].insert(name, QVariantMap{{kTokenKey, fromView(info.path)},
                                              {kTokenLanguage, scope_.languageTag()}});
    } else {
      values[*index].insert(name, table.resolveText(info.key));
    }
  }
  // Values are gathered per section first, then each map gets its set in one insert.
  for (std::size_t i = 0; i < kSectionCount; ++i) {
    sections_[i]->insert(values[i]);
  }
}

// Resolves the token back to its key through the path. An unknown or uncounted key logs a warning
// and gives an empty string.
QString QmlTranslations::plural(const QVariant& token, qint64 count) const {
  const QString path = token.toMap().value(kTokenKey).toString();
  const QByteArray utf8 = path.toUtf8();
  const std::optional<TextKey> key =
      i18n::textKeyForPath(std::string_view(utf8.constData(), std::size_t(utf8.size())));
  if (!key || i18n::keyInfo(*key).kind != TextKind::counted) {
    qCWarning(lcTr) << "plural() needs a counted text of Tr, got" << token;
    return {};
  }
  return scope_.translations().time().count(*key, count);
}

// Puts value in place of every value placeholder in text.
QString QmlTranslations::value(const QString& text, const QString& value) const {
  return replaced(text, i18n::kValuePlaceholder, value);
}

// An unknown path is returned as is, so the missing text shows in the view. A counted text is
// formatted with a count of 0.
QString QmlTranslations::text(const QString& path) const {
  const QByteArray utf8 = path.toUtf8();
  const std::optional<TextKey> key =
      i18n::textKeyForPath(std::string_view(utf8.constData(), std::size_t(utf8.size())));
  if (!key) {
    qCWarning(lcTr) << "Unknown text key" << path;
    return path;
  }
  if (i18n::keyInfo(*key).kind == TextKind::counted) {
    return scope_.translations().time().count(*key, 0);
  }
  return scope_.translations().resolveText(*key);
}

}  // namespace vellicor::ui
