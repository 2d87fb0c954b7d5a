#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace vellicor::i18n {

// The forms a counted text offers for one count. `other` is complete (digits and the
// language's text) before a rule sees it; `zero` exists only where a language gives it.
struct PluralForms {
  std::optional<QString> zero;
  std::optional<QString> one;
  std::optional<QString> other;
};

// Chooses the text of a count from its forms.
using PluralRule = std::function<QString(qint64 n, const PluralForms& forms)>;

// The application's rule, the same for every language: 0 takes `zero`, 1 takes `one`, any
// other count `other`; a missing form falls back to `other`, then to the digits of n.
QString countForm(qint64 n, const PluralForms& forms);

// The run time's own rule for a language code: "en" and "de" have one (1 takes `one`, every
// other count `other`, which for the application's tables gives what countForm gives). Any
// other code has none and gets countForm, with one warning per code on logger "Translations".
PluralRule runtimePluralRule(const QString& languageCode);

}  // namespace vellicor::i18n
