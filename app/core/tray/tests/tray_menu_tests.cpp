// The tray menu apart from its window: the highlight under keys and pointer, which items can
// be chosen, the item boxes and the menu's and tooltip's place on the screen.
#include "core/tray/tray_menu_layout.h"
#include "core/tray/tray_menu_state.h"

#include <gtest/gtest.h>

namespace vellicor::tray {
namespace {

// Builds items with ids from 1, keys k0, k1, … and labels Item 0, …, enabled as given.
QList<TrayMenuItem> items(const QList<bool>& enabled) {
  QList<TrayMenuItem> out;
  for (int i = 0; i < enabled.size(); ++i) {
    out.append({i + 1, QStringLiteral("k%1").arg(i), QStringLiteral("Item %1").arg(i), enabled[i]});
  }
  return out;
}

// Applies keys ('n' next, 'p' previous, 'f' first, 'l' last) and gives the highlight after each.
QList<int> walk(TrayMenuState& state, const std::string& keys) {
  // -1 stands for no highlight.
  QList<int> out;
  for (char key : keys) {
    switch (key) {
      case 'n':
        state.highlightNext();
        break;
      case 'p':
        state.highlightPrevious();
        break;
      case 'f':
        state.highlightFirst();
        break;
      case 'l':
        state.highlightLast();
        break;
    }
    out.append(state.highlighted().value_or(-1));
  }
  return out;
}

// With nothing highlighted, next starts at the first enabled item and previous at the last. Both
// wrap and skip disabled items. For example, with {true,false,true} the keys nnnpp give 0, 2, 0
// (wrapped), 2 (wrapped back), 0.
TEST(TrayMenuState, KeysSkipDisabledItemsAndWrapAround) {
  const struct {
    const char* name;
    QList<bool> enabled;
    std::string keys;
    QList<int> expected;
  } cases[] = {
      {"down from none, wrapping", {true, true, true}, "nnnn", {0, 1, 2, 0}},
      {"up from none takes the last", {true, true, true}, "ppp", {2, 1, 0}},
      {"a disabled middle item is skipped", {true, false, true}, "nnnpp", {0, 2, 0, 2, 0}},
      {"disabled at both ends", {false, true, true, false}, "nnnppp", {1, 2, 1, 2, 1, 2}},
      {"first and last skip disabled ends", {false, true, true, false}, "fl", {1, 2}},
      {"one enabled item stays", {false, true, false}, "nnpp", {1, 1, 1, 1}},
      {"nothing enabled highlights nothing", {false, false}, "npfl", {-1, -1, -1, -1}},
      {"an empty menu", {}, "npfl", {-1, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrayMenuState state(items(c.enabled));
    EXPECT_FALSE(state.highlighted().has_value());
    EXPECT_EQ(walk(state, c.keys), c.expected);
  }
}

// hover highlights only an enabled index in range. A disabled index, an index past the end or none
// all clear the highlight.
TEST(TrayMenuState, ThePointerHighlightsEnabledItemsOnlyAndTheKeysGoOnFromThere) {
  TrayMenuState state(items({true, false, true}));
  state.hover(2);
  EXPECT_EQ(state.highlighted(), 2);
  state.hover(1);  // disabled: nothing highlighted, as off the items
  EXPECT_FALSE(state.highlighted().has_value());
  state.hover(0);
  state.hover(std::nullopt);
  EXPECT_FALSE(state.highlighted().has_value());
  state.hover(7);  // not an item
  EXPECT_FALSE(state.highlighted().has_value());
  state.hover(0);
  // From item 0, next skips the disabled item 1 and lands on 2.
  state.highlightNext();
  EXPECT_EQ(state.highlighted(), 2);
}

// keyToChoose gives a key only for an enabled index in range. Disabled, past the end, negative or
// none give nothing.
TEST(TrayMenuState, OnlyEnabledItemsOfTheMenuCanBeChosen) {
  const TrayMenuState state(items({true, false}));
  EXPECT_EQ(state.keyToChoose(0), "k0");
  EXPECT_EQ(state.keyToChoose(1), std::nullopt);
  EXPECT_EQ(state.keyToChoose(2), std::nullopt);
  EXPECT_EQ(state.keyToChoose(-1), std::nullopt);
  EXPECT_EQ(state.keyToChoose(std::nullopt), std::nullopt);
}

TEST(TrayMenuLayout, ItemsStackInsideTheFrameAndTheWidthFollowsTheWidestLabel) {
  const TrayMenuMetrics metrics{.itemHeight = 28,
                                .labelPadding = 16,
                                .frame = 1,
                                .margin = 4,
                                .minimumWidth = 120,
                                .maximumWidth = 400};
  // The top and bottom inset is frame plus margin, 5, and the side inset is frame plus padding,
  // 17. So the size is 150+34=184 by 3·28+10=94. Item boxes run from x 1 for 184−2=182 pixels,
  // with rows at y 5, 33 and 61.
  const TrayMenuLayout layout(metrics, {60, 150, 30});
  EXPECT_EQ(layout.size(), QSize(150 + 2 * 17, 3 * 28 + 2 * 5));
  EXPECT_EQ(layout.itemRect(0), QRect(1, 5, 182, 28));
  EXPECT_EQ(layout.itemRect(2), QRect(1, 5 + 56, 182, 28));
  EXPECT_EQ(layout.labelRect(1), QRect(17, 33, 150, 28));
  EXPECT_EQ(layout.itemRect(3), QRect());

  // Items cover x 1..182 and y 5..88. Frame columns 0 and 183 and the margin rows above and below
  // hit nothing.
  const struct {
    QPoint point;
    std::optional<int> item;
  } hits[] = {
      {{0, 10}, std::nullopt},    // the frame
      {{50, 2}, std::nullopt},    // the top margin
      {{50, 5}, 0},               // first row of the first item
      {{50, 32}, 0},              // its last row
      {{50, 33}, 1},              // the next item's first
      {{182, 70}, 2},             // the last column inside the frame
      {{183, 70}, std::nullopt},  // the right frame
      {{50, 89}, std::nullopt},   // the bottom margin
      {{-5, 10}, std::nullopt},   // outside
  };
  for (const auto& hit : hits) {
    SCOPED_TRACE(testing::Message() << hit.point.x() << "," << hit.point.y());
    EXPECT_EQ(layout.itemAt(hit.point), hit.item);
  }

  // The whole width, insets included, is clamped: 10+34 rises to 120 and 900+34 falls to 400. An
  // empty menu is the minimum width by 2·5=10 high.
  EXPECT_EQ(TrayMenuLayout(metrics, {10}).size().width(), 120);   // at least the minimum
  EXPECT_EQ(TrayMenuLayout(metrics, {900}).size().width(), 400);  // at most the maximum
  EXPECT_EQ(TrayMenuLayout(metrics, {}).size(), QSize(120, 10));  // no items: the frame
}

// The pointer's own column or row belongs to the menu, so a flip subtracts the size minus one. At
// x 1850 a 200-wide menu would pass 1920, so it starts at 1850−199=1651; near the bottom, 1000
// becomes 901. Every result must lie within the available area, so a pointer on the panel ends up
// at y 40.
TEST(TrayMenuPlacement, BesideThePointerOnTheReadingSideAndAlwaysOnScreen) {
  const QRect screen(0, 40, 1920, 1000);  // available: below a 40 px panel
  const QSize menu(200, 100);
  const struct {
    const char* name;
    QPoint pointer;
    Qt::LayoutDirection direction;
    QRect expected;
  } cases[] = {
      {"left to right: top-left at the pointer", {500, 500}, Qt::LeftToRight, {500, 500, 200, 100}},
      {"right to left: top-right at the pointer",
       {500, 500},
       Qt::RightToLeft,
       {301, 500, 200, 100}},
      {"flipped left at the right edge", {1850, 500}, Qt::LeftToRight, {1651, 500, 200, 100}},
      {"flipped right at the left edge (RTL)", {50, 500}, Qt::RightToLeft, {50, 500, 200, 100}},
      {"above the pointer at the bottom", {500, 1000}, Qt::LeftToRight, {500, 901, 200, 100}},
      {"a pointer on the panel: pushed below it",
       {1900, 10},
       Qt::LeftToRight,
       {1701, 40, 200, 100}},
      {"right to left in the top-left corner", {0, 40}, Qt::RightToLeft, {0, 40, 200, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect placed = placeMenu(menu, c.pointer, screen, c.direction);
    EXPECT_EQ(placed, c.expected);
    EXPECT_TRUE(screen.contains(placed));
  }
  // Larger than the screen: starts at its top-left corner.
  EXPECT_EQ(placeMenu({3000, 2000}, {900, 900}, screen, Qt::LeftToRight).topLeft(), QPoint(0, 40));
}

// Centred on the icon's QRect centre with a 4-pixel gap. Icon (900,0,32,32) has centre x 915, so x
// is 915−40=875 and y is 32+4=36. At the right edge x is held at 1000−80=920. At the bottom it
// goes above: 780−4−24=752.
TEST(TrayMenuPlacement, TheToolTipGoesUnderTheIconOrAboveItAtTheBottom) {
  const QRect screen(0, 0, 1000, 800);
  EXPECT_EQ(placeToolTip({80, 24}, {900, 0, 32, 32}, screen), QRect(875, 36, 80, 24));
  EXPECT_EQ(placeToolTip({80, 24}, {980, 0, 20, 20}, screen), QRect(920, 24, 80, 24));
  EXPECT_EQ(placeToolTip({80, 24}, {400, 780, 20, 20}, screen), QRect(369, 752, 80, 24));
}

}  // namespace
}  // namespace vellicor::tray
