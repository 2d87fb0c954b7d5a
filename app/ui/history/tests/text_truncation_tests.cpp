#include "ui/history/text_truncation.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

namespace vellicor::ui {
namespace {

constexpr QChar kEllipsis(0x2026);

TEST(TextTruncationTest, AFourthLineEndingAtABreakShowsTheEllipsis) {
  QFont font;
  font.setPixelSize(14);
  const qreal width = 300;
  const struct {
    const char* name;
    QString text;
    QString expected;
  } cases[] = {
      {"six short lines", QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix"),
       QStringLiteral("one\ntwo\nthree\nfour") + kEllipsis},
      {"four lines fit", QStringLiteral("one\ntwo\nthree\nfour"),
       QStringLiteral("one\ntwo\nthree\nfour")},
      {"blank lines count", QStringLiteral("a\n\n\nb\nc"), QStringLiteral("a\n\n\nb") + kEllipsis},
      {"one long line", QString(400, u'w'), QString(400, u'w')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(truncateToLines(c.text, font, width, 4), c.expected) << c.name;
  }
}

TEST(TextTruncationTest, ASoftWrappedFourthLineIsLeftToTheViewsEllipsis) {
  QFont font;
  font.setPixelSize(14);
  // Line three is a paragraph that wraps over lines three and four, more text follows.
  const QString words = QStringLiteral("word ").repeated(40);
  const QString text = QStringLiteral("one\ntwo\n") + words + QStringLiteral("\nlast");
  EXPECT_EQ(truncateToLines(text, font, 200, 4), text);

  // The same wrap, counted: a break inside the wrapped lines moves the marked break.
  const QString wrapsThenBreak =
      QStringLiteral("x ").repeated(10).trimmed() + QStringLiteral("\nb\nc\nd\ne");
  const qreal narrow = QFontMetricsF(font).horizontalAdvance(QStringLiteral("x x x x x x"));
  const QString cut = truncateToLines(wrapsThenBreak, font, narrow, 4);
  // "x x ..." takes two lines, then "b" and "c": the ellipsis goes after "c".
  EXPECT_TRUE(cut.endsWith(QStringLiteral("\nb\nc") + kEllipsis)) << cut.toStdString();
}

TEST(TextTruncationTest, NothingToLayOutIsLeftAlone) {
  QFont font;
  EXPECT_EQ(truncateToLines(QString(), font, 100, 4), QString());
  EXPECT_EQ(truncateToLines(QStringLiteral("a\nb"), font, 0, 4), QStringLiteral("a\nb"));
  EXPECT_EQ(truncateToLines(QStringLiteral("a\nb"), font, 100, 0), QStringLiteral("a\nb"));
}

}  // namespace
}  // namespace vellicor::ui
