/*
 * Checks the utf8 helpers: replacing ill-formed input with replacement characters, validity
 * checks, Latin-1 conversion for box names, and comparison in UTF-16 code-unit order.
 */
#include <gtest/gtest.h>

#include "store/utf8.h"

namespace quillet {
namespace {

TEST(Utf8, SanitizingReplacesEachIllFormedSubpart) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"\xC3\xA9\xF0\x9F\x98\x80", "\xC3\xA9\xF0\x9F\x98\x80"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // lone lead surrogate
      {"\xED\xA0\x80\xED\xB0\x80", std::string(6, '?')},         // CESU-8 pair
      {"a\xC3", "a\xEF\xBF\xBD"},                                // cut short
      {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
      {"\xE2\x82", "\xEF\xBF\xBD"},                              // one maximal subpart
      {"\xF4\x90\x80\x80", std::string(4, '?')},                 // above U+10FFFF
  };
  for (const auto& [in, expected] : cases) {
    // An expected string containing '?' is expanded into one replacement character per character
    // it has, so six '?' become six replacements.
    std::string want = expected;
    if (want.find('?') != std::string::npos) {
      want.clear();
      for (size_t i = 0; i < expected.size(); ++i)
        want += "\xEF\xBF\xBD";
    }
    EXPECT_EQ(utf8::sanitized(in), want);
    // Sanitized output must always pass isValid.
    EXPECT_TRUE(utf8::isValid(utf8::sanitized(in)));
    // Input counts as valid exactly when sanitizing leaves it unchanged.
    EXPECT_EQ(utf8::isValid(in), in == want);
  }
}

TEST(Utf8, Latin1BoxNames) {
  std::string out;
  // toLatin1 fills out and reports success; fromLatin1 turns it back into the same UTF-8.
  EXPECT_TRUE(utf8::toLatin1("b\xC3\xA9", out));
  EXPECT_EQ(out, "b\xE9");
  EXPECT_EQ(utf8::fromLatin1(out), "b\xC3\xA9");
  // Both a character above Latin-1 and a byte that is not valid UTF-8 make toLatin1 return false.
  EXPECT_FALSE(utf8::toLatin1("\xC4\x80", out));
  EXPECT_FALSE(utf8::toLatin1("\xFF", out));
}

TEST(Utf8, Utf16Order) {
  // Code-unit order puts uppercase before lowercase and a prefix before its extensions.
  EXPECT_LT(utf8::compareUtf16("B", "a"), 0);
  EXPECT_LT(utf8::compareUtf16("ab", "abc"), 0);
  EXPECT_EQ(utf8::compareUtf16("\xC3\xA9", "\xC3\xA9"), 0);
  EXPECT_LT(utf8::compareUtf16("\xC3\xA9", "\xC3\xAA"), 0);
  // A supplementary character starts with a surrogate unit, so it sorts below U+FFFF but above
  // U+D7FF, unlike code-point order.
  EXPECT_GT(utf8::compareUtf16("\xEF\xBF\xBF", "\xF0\x90\x80\x80"), 0);
  EXPECT_LT(utf8::compareUtf16("\xED\x9F\xBF", "\xF0\x90\x80\x80"), 0);
  EXPECT_LT(utf8::compareUtf16("\xF0\x90\x80\x80", "\xF0\x90\x80\x81"), 0);
}

}  // namespace
}  // namespace quillet
