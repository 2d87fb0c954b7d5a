/*
 * Exercises the UTF-8 and UTF-16 converters in both directions. Well-formed text must give the
 * same result from every variant, while ill-formed input is replaced by U+FFFD in the lenient
 * functions and refused by the strict ones.
 */
#include "runner/common/text_conversion.h"

#include <gtest/gtest.h>

namespace vellicor::runner {
namespace {

TEST(TextConversion, WellFormedTextRoundTrips) {
  const std::string utf8 = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";  // a é € 😀
  const std::u16string utf16 = u"a\u00e9\u20ac\U0001F600";
  EXPECT_EQ(toUtf16(utf8), utf16);
  EXPECT_EQ(toUtf16Strict(utf8), utf16);
  EXPECT_EQ(toUtf8(utf16), utf8);
  EXPECT_EQ(toUtf8Lenient(utf16), utf8);
  EXPECT_EQ(toUtf16(""), u"");
  EXPECT_EQ(toUtf8(u""), "");
}

TEST(TextConversion, IllFormedUtf8) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string lenient;
  };
  // Each ill-formed part gives one U+FFFD: in the overlong slash, 0xC0 is never a valid lead, so
  // it and the following lone 0xAF each become one replacement.
  const Case cases[] = {
      {"lone continuation", "a\x80z", u"a\uFFFDz"},
      {"truncated sequence", "a\xe2\x82", u"a\uFFFD"},
      {"truncated then ASCII", "\xe2\x82z", u"\uFFFDz"},
      {"overlong slash", "\xc0\xaf", u"\uFFFD\uFFFD"},
      {"overlong three-byte", "\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid lead", "\xff", u"\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toUtf16(c.utf8), c.lenient);
    EXPECT_EQ(toUtf16Strict(c.utf8), std::nullopt);
  }
}

TEST(TextConversion, LoneSurrogates) {
  // 0xD83D is a high surrogate with nothing after it; 0xDE00 below is a low surrogate with nothing
  // before it.
  const std::u16string high = std::u16string(u"x") + char16_t{0xD83D};
  const std::u16string low = char16_t{0xDE00} + std::u16string(u"y");
  EXPECT_EQ(toUtf8(high), "");  // strict: the whole text is refused
  EXPECT_EQ(toUtf8Strict(low), std::nullopt);
  EXPECT_EQ(toUtf8Lenient(high), "x\xef\xbf\xbd");
  EXPECT_EQ(toUtf8Lenient(low), "\xef\xbf\xbdy");
  // Reversed pair: two lone surrogates.
  EXPECT_EQ(toUtf8Lenient(std::u16string{char16_t{0xDE00}, char16_t{0xD83D}}),
            "\xef\xbf\xbd\xef\xbf\xbd");
}

}  // namespace
}  // namespace vellicor::runner
