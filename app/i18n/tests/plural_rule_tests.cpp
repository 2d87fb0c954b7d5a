/*
 * Tests how a plural text is chosen for a count. The rows fix when countForm returns the zero, one
 * or other form, and how it falls back to the other form and then to the bare digits when a form
 * is absent. The second test checks that the runtime rules for English and German agree with
 * countForm when no zero form is given.
 */
#include "i18n/plural_rule.h"

#include <gtest/gtest.h>

namespace vellicor::i18n {
namespace {

// A null pointer becomes an absent form, so a null column in a row means the table lacks that
// form.
std::optional<QString> form(const char* text) {
  return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

TEST(CountFormTest, ZeroOneOtherWithFallbacks) {
  struct Row {
    qint64 n;
    const char* zero;
    const char* one;
    const char* other;
    const char* expected;
  };
  // Counts 11, 21 and -1 expect the other form even when one or zero exists: only 0 and 1
  // themselves pick those forms.
  const Row rows[] = {
      {0, "zero", "one", "0 other", "zero"},
      {0, nullptr, "one", "0 other", "0 other"},
      {0, nullptr, "one", nullptr, "0"},
      {1, "zero", "one", "1 other", "one"},
      {1, "zero", nullptr, "1 other", "1 other"},
      {1, nullptr, nullptr, nullptr, "1"},
      {2, "zero", "one", "2 other", "2 other"},
      {2, "zero", "one", nullptr, "2"},
      {11, nullptr, "one", "11 other", "11 other"},
      {21, nullptr, "one", "21 x", "21 x"},
      {-1, "zero", "one", "-1 other", "-1 other"},
      {-3, nullptr, nullptr, nullptr, "-3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.n);
    EXPECT_EQ(countForm(row.n, {form(row.zero), form(row.one), form(row.other)}),
              QString::fromUtf8(row.expected));
  }
}

TEST(CountFormTest, RuntimeRuleOfEnglishAndGermanMatchesCountFormForTheirTables) {
  for (const QString& code : {QStringLiteral("en"), QStringLiteral("de")}) {
    const PluralRule rule = runtimePluralRule(code);
    for (qint64 n : {0, 1, 2, 5, 100}) {
      const PluralForms forms{std::nullopt, QStringLiteral("1 Tag"),
                              QString::number(n) + QStringLiteral(" Tage")};
      EXPECT_EQ(rule(n, forms), countForm(n, forms)) << code.toStdString() << " " << n;
    }
  }
}

}  // namespace
}  // namespace vellicor::i18n
