/*
 * Implements the sections that need more than copied texts: counted time texts resolved through a
 * plural rule, settings sub-sections created on first read, and the about version line with its
 * value substituted.
 */
#include "i18n/translation_sections.h"

#include "i18n/translations.h"

namespace vellicor::i18n {

TimeTexts::TimeTexts(const Translations& root)
    : TranslationSection(root, TextKey::timeNow, TextKey::timeYears), root_(root) {
  for (std::size_t i = 0; i < counted_.size(); ++i) {
    // The six slots receive the keys kFirstCounted through kFirstCounted + 5, in order.
    counted_[i] = root.resolveCounted(static_cast<TextKey>(kFirstCounted + i));
  }
}

QString TimeTexts::count(TextKey key, qint64 n) const {
  const CountedTexts& texts = counted_.at(indexOf(key) - kFirstCounted);
  PluralForms forms{texts.zero, texts.one, std::nullopt};
  if (texts.other) {
    // Only the other form gets the number. The zero and one forms are passed on as stored.
    QString other = *texts.other;
    other.replace(QLatin1StringView(kCountPlaceholder.data(), qsizetype(kCountPlaceholder.size())),
                  QString::number(n));
    forms.other = std::move(other);
  }
  const TranslationMetadata& metadata = root_.metadata();
  // A resolver installed through installPluralResolver takes precedence over the default rule
  // chosen by language code.
  if (metadata.cardinalResolver) {
    return metadata.cardinalResolver(n, forms);
  }
  return runtimePluralRule(languageCode(metadata.locale))(n, forms);
}

template <class Section>
const Section& SettingsTexts::group(Group id) const {
  auto& slot = groups_[static_cast<std::size_t>(id)];
  // groups_ is mutable, which lets this const accessor build and cache the sub-section. Later
  // calls return the same object.
  if (!slot) {
    slot = std::make_unique<Section>(root_);
  }
  return static_cast<const Section&>(*slot);
}

const SettingsLanguageTexts& SettingsTexts::languageRows() const {
  return group<SettingsLanguageTexts>(Group::language);
}
const SettingsThemeTexts& SettingsTexts::themeRows() const {
  return group<SettingsThemeTexts>(Group::theme);
}
const SettingsColorTexts& SettingsTexts::colorRows() const {
  return group<SettingsColorTexts>(Group::color);
}
const SettingsWindowTexts& SettingsTexts::windowRows() const {
  return group<SettingsWindowTexts>(Group::window);
}
const SettingsHistoryTexts& SettingsTexts::historyRows() const {
  return group<SettingsHistoryTexts>(Group::history);
}

QString AboutTexts::version(const QString& value) const {
  QString text = textOf(TextKey::aboutVersion);
  text.replace(QLatin1StringView(kValuePlaceholder.data(), qsizetype(kValuePlaceholder.size())),
               value);
  return text;
}

}  // namespace vellicor::i18n
