/*
 * Drives a SearchController wired to a real filter notifier and history views over a fixed
 * five-entry history. It checks the shown list and the filter state after key events, field edits
 * and page operations. Members are built in declaration order (history, cache, filter, views,
 * controller), so every reference the controller takes already exists. Signal spies count focus
 * and scroll requests. The debounce is cut to 40 ms, and waitForFilter runs the event loop until
 * the timer stops, so the delayed filter can be seen.
 */
#include "ui/search/search_controller.h"

#include "core/filter/history_views.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace vellicor::ui::search {
namespace {

using namespace std::chrono_literals;
using records::ClipboardEntry;

// The hash is set to the id, so no two fixture entries share one.
ClipboardEntry textEntry(std::int64_t id, const QString& text, const QString& app,
                         bool favorite = false) {
  ClipboardEntry e;
  e.id = id;
  e.text = text;
  e.appName = app;
  e.isFavorite = favorite;
  e.hash = id;
  return e;
}

// An image entry without text. It is the only entry that type index 1 shows in the dropdown test.
ClipboardEntry imageEntry(std::int64_t id, const QString& app) {
  ClipboardEntry e;
  e.id = id;
  e.imageFile = QStringLiteral("%1.png").arg(id);
  e.appName = app;
  e.hash = id;
  return e;
}

// A history of five entries from three sources, one of them without a name.
class SearchControllerTest : public ::testing::Test {
 protected:
  // Short enough to keep the waits brief, yet a check made right after an edit still finds the
  // timer pending.
  static constexpr auto kDebounce = 40ms;

  // The ids of the filtered list in its order; in this history the newest id comes first.
  QList<qint64> shownIds() {
    QList<qint64> ids;
    for (const ClipboardEntry& e : views.filteredHistory().value().entries) {
      ids.append(e.id);
    }
    return ids;
  }
  const records::FilterState& filterState() const { return filter.value(); }
  // Processes events until the debounce timer has stopped, for up to 2000 ms. It returns false on
  // timeout, which the callers assert.
  bool waitForFilter() {
    return QTest::qWaitFor([this] { return !search.debouncePending(); }, 2000);
  }
  // fieldHasFocus defaults to false, as for a key that reaches the list.
  bool typeKey(int key, const char* text, bool fieldHasFocus = false) {
    return search.handleKey(
        {.key = key, .text = QString::fromLatin1(text), .phase = KeyPhase::down}, fieldHasFocus);
  }

  // Favourites are 5 and 1; apps are Mail, Paint and one without a name; 4 is the only image.
  // Searching "i" matches 5, 3 ("meeting") and 2; "invoice" matches only 5 and 2, ignoring case.
  state::Notifier<QList<ClipboardEntry>> history{{
      textEntry(5, QStringLiteral("Invoice 2025"), QStringLiteral("Mail"), true),
      imageEntry(4, QStringLiteral("Paint")),
      textEntry(3, QStringLiteral("meeting notes"), QString()),
      textEntry(2, QStringLiteral("invoice draft"), QStringLiteral("Paint")),
      textEntry(1, QStringLiteral("abcde and more"), QStringLiteral("Mail"), true),
  }};
  // The cache is shared by filter and views, so it is declared before both.
  filter::SearchTextCache cache;
  filter::FilterNotifier filter{cache};
  filter::HistoryViews views{history, filter, cache};
  // Counts calls of hideWindow, so the Escape test can tell closing from hiding.
  int hidden = 0;
  SearchController search{{.filter = filter,
                           .appNames = views.appNames(),
                           .filteredHistory = views.filteredHistory(),
                           .hideWindow = [this] { ++hidden; }},
                          kDebounce};
  // The spies exist from construction, so their counts include every request made during a test.
  QSignalSpy fieldFocus{&search, &SearchController::searchFieldFocusRequested};
  QSignalSpy listFocus{&search, &SearchController::listFocusRequested};
  QSignalSpy scrolls{&search, &SearchController::scrollToTopRequested};
};

// The first printable key from the list filters at once and requests field focus and one scroll. A
// later field edit changes searchText at once, but the filter only after the debounce, followed by
// a second scroll.
TEST_F(SearchControllerTest, ALetterOpensTheSearchAndFiltersAtOnceLaterEditsAfterTheDebounce) {
  EXPECT_TRUE(typeKey(Qt::Key_I, "i"));
  EXPECT_TRUE(search.searchOpen());
  EXPECT_EQ(search.searchText(), QStringLiteral("i"));
  EXPECT_EQ(filterState().searchString, QStringLiteral("i"));
  EXPECT_EQ(shownIds(), (QList<qint64>{5, 3, 2}));
  EXPECT_EQ(fieldFocus.size(), 1);
  EXPECT_EQ(scrolls.size(), 1);

  search.setSearchText(QStringLiteral("inv"));  // the field's edit
  EXPECT_EQ(search.searchText(), QStringLiteral("inv"));
  EXPECT_EQ(filterState().searchString, QStringLiteral("i"));
  EXPECT_TRUE(search.debouncePending());
  ASSERT_TRUE(waitForFilter());
  EXPECT_EQ(filterState().searchString, QStringLiteral("inv"));
  EXPECT_EQ(shownIds(), (QList<qint64>{5, 2}));
  EXPECT_EQ(scrolls.size(), 2);
}

TEST_F(SearchControllerTest, FiveCharactersInOneBurstAllReachTheFieldAndTheFilter) {
  // The first key reaches the list; the next two arrive before the field has the focus; the
  // last two are the field's own edits while the debounce is pending.
  typeKey(Qt::Key_A, "a");
  typeKey(Qt::Key_B, "b");
  search.setSearchText(QStringLiteral("abc"));
  typeKey(Qt::Key_D, "d");  // the list again, with "abc" still waiting for the filter
  search.setSearchText(QStringLiteral("abcde"));
  EXPECT_EQ(search.searchText(), QStringLiteral("abcde"));
  ASSERT_TRUE(waitForFilter());
  // The last text wins; only entry 1 contains "abcde".
  EXPECT_EQ(filterState().searchString, QStringLiteral("abcde"));
  EXPECT_EQ(shownIds(), (QList<qint64>{1}));
}

TEST_F(SearchControllerTest, EscapeClosesTheSearchKeepingFavouritesThenHidesTheWindow) {
  search.toggleFavoritesFilter();
  // Mail, type 0, "inv" and favourites together leave only entry 5.
  search.applyFilter(
      {.appName = QStringLiteral("Mail"), .typeIndex = 0, .searchString = QStringLiteral("inv")});
  EXPECT_EQ(shownIds(), (QList<qint64>{5}));
  EXPECT_TRUE(search.filterSet());
  const qsizetype scrollsBefore = scrolls.size();

  // The first Escape, with the field focused, closes the search. It resets everything but
  // favourites and hands the focus to the list.
  EXPECT_TRUE(search.handleKey({.key = Qt::Key_Escape}, true));
  EXPECT_FALSE(search.searchOpen());
  EXPECT_EQ(search.searchText(), QString());
  EXPECT_EQ(filterState(), (records::FilterState{.filterFavorites = true}));
  EXPECT_FALSE(search.filterSet());
  EXPECT_EQ(listFocus.size(), 1);
  EXPECT_EQ(scrolls.size(), scrollsBefore + 1);  // a filter was active
  EXPECT_EQ(hidden, 0);

  // The release of that Escape is taken but does nothing, so the window stays up.
  EXPECT_TRUE(search.handleKey({.key = Qt::Key_Escape, .phase = KeyPhase::up}, false));
  EXPECT_EQ(hidden, 0);
  // A fresh press with the search closed hides the window.
  EXPECT_TRUE(search.handleKey({.key = Qt::Key_Escape}, false));
  EXPECT_EQ(hidden, 1);
}

TEST_F(SearchControllerTest, BackspaceWaitsForADeletedLastCharacterThenCloses) {
  typeKey(Qt::Key_M, "m");
  search.setSearchText(QString());  // the field deleted the "m"; the filter still has it
  const KeyEventInfo backspace{.key = Qt::Key_Backspace, .text = QStringLiteral("\b")};
  // The field is empty, but the filter still holds "m", so Backspace is not taken. Once the
  // debounce has run, both texts are empty and the next Backspace closes the search.
  EXPECT_FALSE(search.handleKey(backspace, true));
  EXPECT_TRUE(search.searchOpen());
  ASSERT_TRUE(waitForFilter());
  EXPECT_TRUE(search.handleKey(backspace, true));
  EXPECT_FALSE(search.searchOpen());
}

TEST_F(SearchControllerTest, BackspaceRightAfterTypingIntoAnOpenSearchDeletesInsteadOfClosing) {
  search.openSearch();
  search.setSearchText(QStringLiteral("x"));  // typed into the field; the filter has ""
  EXPECT_FALSE(search.handleKey({.key = Qt::Key_Backspace, .text = QStringLiteral("\b")}, true));
  EXPECT_TRUE(search.searchOpen());
  EXPECT_EQ(search.searchText(), QStringLiteral("x"));
}

TEST_F(SearchControllerTest, AFilterChangeAppliesAPendingEditInsteadOfDroppingIt) {
  search.openSearch();
  search.setSearchText(QStringLiteral("invoice"));
  search.toggleTypeFilter(0);  // a card's type button while the edit waits
  // The filter change flushes the waiting edit and stops the timer, so "invoice" and type 0 apply
  // together: 5 and 2.
  EXPECT_FALSE(search.debouncePending());
  EXPECT_EQ(filterState().searchString, QStringLiteral("invoice"));
  EXPECT_EQ(filterState().filterTypeIndex, 0);
  EXPECT_EQ(shownIds(), (QList<qint64>{5, 2}));
}

// Each case sets the "before" state and presses one card button, for type 0 or for app Mail.
// Pressing the value already set removes it, closing the search when only favourites would remain.
// A different value replaces the one set.
TEST_F(SearchControllerTest, CardFilterButtonsToggle) {
  struct Case {
    const char* name;
    records::FilterState before;
    bool typeButton;  // else the application button
    bool expectOpen;
    records::FilterState after;
  };
  const QString mail = QStringLiteral("Mail");
  const Case cases[] = {
      {"type only: closes", {.filterTypeIndex = 0}, true, false, {}},
      {"type and text: removes the type",
       {.searchString = QStringLiteral("in"), .filterTypeIndex = 0},
       true,
       true,
       {.searchString = QStringLiteral("in")}},
      {"type and app: removes the type",
       {.filterAppName = mail, .filterTypeIndex = 0},
       true,
       true,
       {.filterAppName = mail}},
      {"other type: sets it", {.filterTypeIndex = 1}, true, true, {.filterTypeIndex = 0}},
      {"app only: closes, keeps favourites",
       {.filterAppName = mail, .filterFavorites = true},
       false,
       false,
       {.filterFavorites = true}},
      {"app and type: removes the app",
       {.filterAppName = mail, .filterTypeIndex = 1},
       false,
       true,
       {.filterTypeIndex = 1}},
      {"no app: sets it", {}, false, true, {.filterAppName = mail}},
  };
  for (const Case& c : cases) {
    search.applyFilter({.appName = c.before.filterAppName,
                        .typeIndex = c.before.filterTypeIndex,
                        .searchString = c.before.searchString});
    filter.setFilterAppName(c.before.filterAppName);
    filter.setFilterTypeIndex(c.before.filterTypeIndex);
    // Favourites are not part of FilterChange, so they are set on the filter directly.
    filter.setFilterFavorites(c.before.filterFavorites);
    if (c.typeButton) {
      search.toggleTypeFilter(0);
    } else {
      search.toggleAppFilter(mail);
    }
    EXPECT_EQ(search.searchOpen(), c.expectOpen) << c.name;
    EXPECT_EQ(filterState(), c.after) << c.name;
    // closeSearch clears text, app and type but keeps favourites, so those are turned off by hand
    // before the next case.
    search.closeSearch();
    filter.setFilterFavorites(false);
  }
}

TEST_F(SearchControllerTest, DropdownsChooseTypesAndApplicationsIncludingTheUnnamedOne) {
  search.openSearch();
  // Mail and Paint, then the nameless entry as an empty string at index 2.
  EXPECT_EQ(search.appNames(), (QStringList{QStringLiteral("Mail"), QStringLiteral("Paint"), {}}));
  // No type chosen yet, so the dropdown shows its hint.
  EXPECT_EQ(search.typeValue(), SearchController::kNoValue);

  search.chooseType(1);
  EXPECT_EQ(shownIds(), (QList<qint64>{4}));
  EXPECT_EQ(search.typeValue(), 1);
  search.chooseType(SearchController::kAllValue);
  EXPECT_EQ(search.typeValue(), SearchController::kNoValue);  // the hint shows again
  EXPECT_EQ(shownIds().size(), 5);

  search.chooseApp(2);  // "Unknown"
  // Index 2 yields an empty name, a filter for entries without an app. This differs from nullopt,
  // which means no app filter at all.
  EXPECT_EQ(filterState().filterAppName, QString());
  EXPECT_EQ(search.appValue(), 2);
  EXPECT_EQ(shownIds(), (QList<qint64>{3}));
  search.chooseApp(7);  // beyond the list: no filter rather than a crash
  EXPECT_EQ(filterState().filterAppName, std::nullopt);
  EXPECT_EQ(search.appValue(), SearchController::kNoValue);
  // openSearch plus the four choices make five requests for field focus.
  EXPECT_EQ(fieldFocus.size(), 5);
}

TEST_F(SearchControllerTest, TheFavouritesCountFollowsTheShownList) {
  QSignalSpy counts(&search, &SearchController::favoriteCountChanged);
  // The favourites among the shown entries: 5 and 1. After "invoice", only 5 is still shown.
  EXPECT_EQ(search.favoriteCount(), 2);
  search.applyFilter({.searchString = QStringLiteral("invoice")});
  EXPECT_EQ(search.favoriteCount(), 1);
  search.clearFilters();
  EXPECT_TRUE(search.searchOpen());
  EXPECT_EQ(search.favoriteCount(), 2);
  // One emission per change: 2 to 1, then back to 2.
  EXPECT_EQ(counts.size(), 2);
}

TEST_F(SearchControllerTest, DroppedFilesTurnFavouritesOffAndCloseTheSearch) {
  search.toggleFavoritesFilter();
  search.applyFilter({.searchString = QStringLiteral("x")});
  const qsizetype scrollsBefore = scrolls.size();
  search.showUnfilteredHistory();
  EXPECT_FALSE(search.searchOpen());
  // Favourites off and the search closed leave the default filter.
  EXPECT_EQ(filterState(), records::FilterState::defaultFilter());
  EXPECT_GT(scrolls.size(), scrollsBefore);

  // With the search already closed, showUnfilteredHistory still turns favourites off.
  search.toggleFavoritesFilter();
  search.showUnfilteredHistory();
  EXPECT_FALSE(filterState().filterFavorites);
}

}  // namespace
}  // namespace vellicor::ui::search

int main(int argc, char** argv) {
  // QTimer, QTest::qWaitFor and QSignalSpy need the application object, so it is created before
  // the tests run.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
