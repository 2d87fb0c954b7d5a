/*
 * Tests the filter rules, the welcome-card rule, cache trimming, application-name order, the
 * filter notifier's publishing and the derived views, all on small hand-made histories. Entries
 * come from text(), and sample() gives a fixed newest-first history, ids 6 down to 2, with text,
 * image and files entries and one empty application name.
 */
#include "core/filter/filter_notifier.h"
#include "core/filter/filtered_history.h"
#include "core/filter/history_views.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace vellicor::filter {
namespace {

using records::ClipboardEntry;
using records::ClipboardEntryType;
using records::FilterState;

ClipboardEntry text(std::int64_t id, QString body, QString app = "Editor", bool pinned = false) {
  ClipboardEntry e;
  e.id = id;
  e.text = std::move(body);
  e.appName = std::move(app);
  e.isFavorite = pinned;
  // The hash follows the id so no two test entries count as the same content.
  e.hash = id;
  e.timestamp = QDateTime::currentDateTimeUtc();
  return e;
}

// Reduces a view to its ids so expectations can be written as plain ordered lists.
QList<std::int64_t> ids(const FilteredHistory& view) {
  QList<std::int64_t> out;
  for (const auto& e : view.entries) {
    out.append(e.id);
  }
  return out;
}

QList<ClipboardEntry> sample() {
  ClipboardEntry image = text(4, "Foo caption");
  // The image file makes this an image entry, whose caption the search test expects not to match.
  image.imageFile = "x.png";
  ClipboardEntry files = text(3, "ignored", "Files");
  // Two paths, the second marked as a folder; the search test expects only the file name, not the
  // parent folders, to be searched.
  files.files = {{"/home/foo/Report.PDF", false}, {"/data/Data", true}};
  const QString far = QString(4096, 'x') + "foo";  // the word beyond the first 4,096
  return {text(6, "has FOO inside", "Editor", true), text(5, far, "Term"), image, files,
          text(2, "plain", "")};
}

TEST(FilterHistory, SearchIsTrimmedCaseFreeAndLimitedToTheHead) {
  SearchTextCache cache;
  const auto history = sample();
  FilterState f;
  f.searchString = "  Foo ";
  // 5 has the word beyond its head, 4 is an image, 3 has it only in a folder of its path.
  EXPECT_EQ(ids(filterHistory(history, f, cache)), QList<std::int64_t>{6});
  // Matches entry 3 through the lower-cased file name of its path.
  f.searchString = "report.pdf";
  EXPECT_EQ(ids(filterHistory(history, f, cache)), QList<std::int64_t>{3});
  f.searchString = "home";  // folders of a path are not searched
  EXPECT_TRUE(filterHistory(history, f, cache).entries.isEmpty());
  f.searchString = "   ";  // only white space: not a filter, everything shows
  const FilteredHistory all = filterHistory(history, f, cache);
  // With no active filter the entries are the history itself, unchanged and in order.
  EXPECT_EQ(all.entries, history);
  EXPECT_FALSE(all.showWelcome);
}

// Every case has an active filter or the favourites switch, so none shows welcome cards; "app
// exact" finds nothing because application names compare exactly, and type indexes 0, 1 and 2 pick
// the text, image and files entries.
TEST(FilterHistory, FiltersCombine) {
  SearchTextCache cache;
  const auto history = sample();
  const struct {
    const char* name;
    FilterState filter;
    QList<std::int64_t> expected;
  } cases[] = {
      {"favourites only", {"", std::nullopt, std::nullopt, true}, {6}},
      {"app exact", {"", QString("editor"), std::nullopt, false}, {}},
      {"app", {"", QString("Editor"), std::nullopt, false}, {6, 4}},
      {"empty app", {"", QString(""), std::nullopt, false}, {2}},
      {"images", {"", std::nullopt, 1, false}, {4}},
      {"files", {"", std::nullopt, 2, false}, {3}},
      {"text", {"", std::nullopt, 0, false}, {6, 5, 2}},
      {"text and search", {"plain", std::nullopt, 0, false}, {2}},
      {"favourites and app", {"", QString("Term"), std::nullopt, true}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FilteredHistory view = filterHistory(history, c.filter, cache);
    EXPECT_EQ(ids(view), c.expected);
    EXPECT_EQ(view.filter, c.filter);
    EXPECT_FALSE(view.showWelcome);
  }
}

// Welcome cards appear only for an unfiltered history of at most one entry.
TEST(FilterHistory, WelcomeCards) {
  SearchTextCache cache;
  EXPECT_TRUE(filterHistory({}, {}, cache).showWelcome);
  EXPECT_TRUE(filterHistory({text(1, "a")}, {}, cache).showWelcome);
  EXPECT_FALSE(filterHistory({text(2, "b"), text(1, "a")}, {}, cache).showWelcome);
  // A lone entry still hides the cards once the favourites switch or a search is on.
  EXPECT_FALSE(
      filterHistory({text(1, "a")}, {"", std::nullopt, std::nullopt, true}, cache).showWelcome);
  EXPECT_FALSE(
      filterHistory({text(1, "a")}, {"a", std::nullopt, std::nullopt, false}, cache).showWelcome);
}

TEST(FilterHistory, CacheIsDroppedWhenTooLargeOrTheHistoryEmpties) {
  SearchTextCache cache;
  QList<ClipboardEntry> history;
  for (int i = 1; i <= 5; ++i) {
    history.append(text(i, QString("entry %1").arg(i)));
  }
  FilterState f;
  f.searchString = "entry";
  EXPECT_EQ(filterHistory(history, f, cache).entries.size(), 5);
  EXPECT_EQ(cache.size(), 5);
  EXPECT_EQ(filterHistory(history.mid(0, 2), f, cache).entries.size(), 2);
  EXPECT_EQ(cache.size(), 2);  // 5 > 2 * 2: emptied, then refilled

  // Emptied history: ids restart at 1, so the old text of id 1 must not survive.
  filterHistory({}, f, cache);
  // Emptying the history drops the cache even though this call has nothing to search.
  EXPECT_EQ(cache.size(), 0);
  f.searchString = "new";
  // A stale text for id 1 would lack "new", so a match shows the cache was refilled.
  EXPECT_EQ(filterHistory({text(1, "brand new")}, f, cache).entries.size(), 1);
}

TEST(AppNames, DistinctSortedEmptyLast) {
  // Two spellings of notepad differ only in case and both stay; entry 6 repeats "notepad" exactly
  // and is dropped.
  const QList<ClipboardEntry> history = {text(1, "a", "notepad"), text(2, "b", ""),
                                         text(3, "c", "Notepad"), text(4, "d", "zed"),
                                         text(5, "e", "Alpha"),   text(6, "f", "notepad")};
  const QStringList names = appNames(history);
  ASSERT_EQ(names.size(), 5);
  EXPECT_EQ(names[0], "Alpha");
  EXPECT_EQ(QStringList({names[1], names[2]}).size(), 2);
  // Which notepad spelling comes first is not checked here, only that both follow "Alpha" and
  // precede "zed".
  EXPECT_EQ(names[1].toLower(), "notepad");
  EXPECT_EQ(names[2].toLower(), "notepad");
  EXPECT_NE(names[1], names[2]);
  EXPECT_EQ(names[3], "zed");
  EXPECT_EQ(names[4], "");
  EXPECT_TRUE(appNames({}).isEmpty());
}

// Counts publications to show that a set which changes nothing publishes nothing.
TEST(FilterNotifier, OperationsAndResets) {
  SearchTextCache cache;
  FilterNotifier filter(cache);
  int published = 0;
  auto sub = filter.listen([&](const FilterState&) { ++published; });
  EXPECT_EQ(filter.value(), FilterState::defaultFilter());
  EXPECT_FALSE(isFilterActive(filter.value()));

  filter.setSearchString("abc");
  filter.setFilterAppName(QString("Editor"));
  filter.setFilterTypeIndex(2);
  filter.setFilterFavorites(true);
  EXPECT_EQ(filter.value(), (FilterState{"abc", "Editor", 2, true}));
  EXPECT_TRUE(isFilterActive(filter.value()));
  filter.setFilterFavorites(true);  // no change, no publish
  EXPECT_EQ(published, 4);

  filter.resetFilters();
  // The favourites switch stays on, and with no search, application or type the filter counts as
  // inactive.
  EXPECT_EQ(filter.value(), (FilterState{"", std::nullopt, std::nullopt, true}));
  EXPECT_FALSE(isFilterActive(filter.value()));

  // Puts one text in the cache so the reset can be seen to empty it.
  cache.textOf(text(1, "x"));
  filter.resetFilterState();
  EXPECT_EQ(filter.value(), FilterState::defaultFilter());
  EXPECT_EQ(cache.size(), 0);
  filter.setFilterAppName(std::nullopt);
  // resetFilters and resetFilterState each published once; setting an already empty application
  // name did not.
  EXPECT_EQ(published, 6);
}

// A single entry starts with welcome cards; one history change and one search change then each
// publish the filtered view once.
TEST(HistoryViews, FollowHistoryAndFilter) {
  state::Notifier<QList<ClipboardEntry>> history({text(1, "alpha", "A")});
  SearchTextCache cache;
  FilterNotifier filter(cache);
  HistoryViews views(history, filter, cache);
  EXPECT_TRUE(views.filteredHistory().value().showWelcome);
  EXPECT_EQ(views.appNames().value(), QStringList{"A"});

  int filteredUpdates = 0;
  auto sub = views.filteredHistory().listen([&](const FilteredHistory&) { ++filteredUpdates; });
  history.set({text(2, "beta", "B"), text(1, "alpha", "A")});
  EXPECT_EQ(views.filteredHistory().value().entries.size(), 2);
  EXPECT_FALSE(views.filteredHistory().value().showWelcome);
  EXPECT_EQ(views.appNames().value(), (QStringList{"A", "B"}));

  // The upper-case search still matches "beta", and the view records the search text as typed.
  filter.setSearchString("BET");
  EXPECT_EQ(ids(views.filteredHistory().value()), QList<std::int64_t>{2});
  EXPECT_EQ(views.filteredHistory().value().filter.searchString, "BET");
  EXPECT_EQ(filteredUpdates, 2);
}

}  // namespace
}  // namespace vellicor::filter
