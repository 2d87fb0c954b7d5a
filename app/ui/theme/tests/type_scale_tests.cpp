/*
 * Checks the type scale table against spot values and against its own shape: 15 entries, unique
 * names, line height above size, weight 400 or 500, and sizes falling within each group of three.
 */
#include "ui/theme/type_scale.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vellicor::theme {
namespace {

// Spot values of the Material 3 type scale as the design documentation lists it.
TEST(TypeScale, PublishedValues) {
  const TextStyleSpec& display = textStyle(TypeRole::displayLarge);
  EXPECT_EQ(display.name, "displayLarge");
  EXPECT_EQ(display.size, 57);
  EXPECT_EQ(display.lineHeight, 64);
  EXPECT_EQ(display.weight, 400);
  EXPECT_EQ(display.letterSpacing, -0.25);

  const TextStyleSpec& body = textStyle(TypeRole::bodySmall);
  EXPECT_EQ(body.size, 12);
  EXPECT_EQ(body.lineHeight, 16);
  EXPECT_EQ(body.letterSpacing, 0.4);

  const TextStyleSpec& title = textStyle(TypeRole::titleMedium);
  EXPECT_EQ(title.size, 16);
  EXPECT_EQ(title.weight, 500);
  EXPECT_EQ(title.letterSpacing, 0.15);

  EXPECT_EQ(textStyle(TypeRole::labelSmall).size, 11);
}

TEST(TypeScale, FiveGroupsOfThreeSizes) {
  const auto scale = typeScale();
  ASSERT_EQ(scale.size(), 15u);
  std::set<std::string> names;
  for (std::size_t i = 0; i < scale.size(); ++i) {
    const TextStyleSpec& style = scale[i];
    // Compares addresses, so textStyle must hand back the very element typeScale exposes, not a
    // copy.
    EXPECT_EQ(&textStyle(style.role), &style);
    EXPECT_TRUE(names.insert(std::string(style.name)).second) << style.name;
    EXPECT_GT(style.lineHeight, style.size) << style.name;
    EXPECT_TRUE(style.weight == 400 || style.weight == 500) << style.name;
    // Skips the first style of each group; for example, i = 1 compares displayMedium's 45 with
    // displayLarge's 57.
    if (i % 3 != 0) {
      EXPECT_LT(style.size, scale[i - 1].size) << style.name;  // large > medium > small
    }
  }
}

}  // namespace
}  // namespace vellicor::theme
