// The settings operations that need no running program: the history limit's text, the
// colour dialog's hex codes and the logo asset by pixel ratio.
#include "ui/settings/accent_color_choice.h"
#include "ui/settings/history_limit_row.h"
#include "ui/settings/product_links.h"

#include <gtest/gtest.h>

#include <limits>

namespace vellicor::ui {
namespace {

// parseHistoryLimit trims outer spaces and takes leading zeros, clamps into 10 to 10000 (5 and 0
// become 10, 20000 becomes 10000), and returns nullopt for blank, non-digit or beyond-64-bit text;
// the largest 64-bit value still parses and clamps to 10000.
TEST(SettingsActionsTest, HistoryLimitTextsAreClampedOrChangeNothing) {
  const struct {
    const char* text;
    std::optional<qint64> depth;
  } cases[] = {
      {"5", 10},
      {"20000", 10000},
      {"00150", 150},
      {" 300 ", 300},
      {"10", 10},
      {"10000", 10000},
      {"0", 10},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"abc", std::nullopt},
      {"12a", std::nullopt},
      {"1234567890123456789012345", std::nullopt},  // does not fit 64 bits
      {"9223372036854775807", 10000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HistoryLimitRow::parseHistoryLimit(QString::fromUtf8(c.text)), c.depth);
  }
  EXPECT_EQ(HistoryLimitRow::historyLimitHint(), "10-10000");
}

// colorFromHex takes exactly six hex digits in either case, an optional leading '#' and outer
// spaces; five or seven digits, non-hex letters or an inner space give an invalid colour.
TEST(SettingsActionsTest, HexColourTextsAreReadStrictly) {
  const struct {
    const char* text;
    QRgb rgb;  // 0: no colour
  } cases[] = {
      {"12ab34", 0xFF12AB34},
      {"#12AB34", 0xFF12AB34},
      {" 607d8b ", 0xFF607D8B},
      {"12ab3", 0},
      {"gggggg", 0},
      {"#1234567", 0},
      {"", 0},
      {"12 ab34", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QColor color = AccentColorChoice::colorFromHex(QString::fromUtf8(c.text));
    EXPECT_EQ(color.isValid(), c.rgb != 0);
    if (c.rgb != 0) {
      EXPECT_EQ(color.rgba(), c.rgb);
    }
  }
  // colorHex writes six uppercase digits with no '#' and no alpha.
  EXPECT_EQ(AccentColorChoice::colorHex(QColor::fromRgba(0xFF607D8B)), "607D8B");
}

// logoAsset picks the 256 image up to ratio 1 (0.5 included), 512 above 1 up to 2, and 1024 above
// 2; a NaN ratio also gets 1024.
TEST(SettingsActionsTest, LogoAssetFollowsThePixelRatio) {
  const struct {
    qreal ratio;
    const char* size;
  } cases[] = {{1, "256"},
               {0.5, "256"},
               {1.5, "512"},
               {2, "512"},
               {2.25, "1024"},
               {3, "1024"},
               {std::numeric_limits<qreal>::quiet_NaN(), "1024"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratio);
    EXPECT_EQ(ProductLinks::logoAsset(c.ratio),
              QStringLiteral("qrc:/assets/img/app_icon-%1.png").arg(c.size));
  }
}

}  // namespace
}  // namespace vellicor::ui
