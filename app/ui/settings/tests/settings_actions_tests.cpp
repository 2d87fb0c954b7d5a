// The settings operations that need no running program: the history limit's text and the
// logo asset by pixel ratio.
#include "ui/settings/settings_actions.h"

#include <gtest/gtest.h>

#include <limits>

namespace vellicor::ui {
namespace {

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
    EXPECT_EQ(SettingsActions::parseHistoryLimit(QString::fromUtf8(c.text)), c.depth);
  }
}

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
    EXPECT_EQ(SettingsActions::logoAsset(c.ratio),
              QStringLiteral("qrc:/assets/img/app_icon-%1.png").arg(c.size));
  }
}

}  // namespace
}  // namespace vellicor::ui
