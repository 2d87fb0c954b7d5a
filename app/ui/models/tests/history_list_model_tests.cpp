/*
 * Drives HistoryListModel through a real notifier of filtered histories and checks the result
 * after each `set`. QAbstractItemModelTester stops the test at the first inconsistent model
 * signal, and spies count inserts, removals, moves, data changes and resets. The tests check the
 * shown ids, the roles, the welcome rows, the current-entry mark and when changes animate. The
 * last test replays a random session through the real filter.
 */
#include "ui/models/history_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

#include <optional>
#include <random>

namespace vellicor::ui {
namespace {

using records::ClipboardEntry;

// Each id gets distinct text ("entry 5"), hash (id * 7) and timestamp (one second per id). Two
// lists built from the same ids therefore hold equal entries, and a search for "entry" matches
// every one.
ClipboardEntry entry(std::int64_t id, const QString& text = {}) {
  ClipboardEntry e;
  e.id = id;
  e.text = text.isEmpty() ? QStringLiteral("entry %1").arg(id) : text;
  e.hash = id * 7;
  e.timestamp = QDateTime::fromSecsSinceEpoch(1'700'000'000 + id, Qt::UTC);
  return e;
}

// Leaves showWelcome and the filter at their defaults, so these lists show no welcome rows.
filter::FilteredHistory listOf(std::initializer_list<std::int64_t> ids) {
  filter::FilteredHistory history;
  for (std::int64_t id : ids) {
    history.entries.append(entry(id));
  }
  return history;
}

// Reads ids row by row through the model itself, so welcome rows appear as -1, -2, -3.
QList<qint64> shownIds(const HistoryListModel& model) {
  QList<qint64> ids;
  for (int row = 0; row < model.rowCount(); ++row) {
    ids.append(model.data(model.index(row), HistoryListModel::EntryIdRole).toLongLong());
  }
  return ids;
}

class HistoryListModelTest : public ::testing::Test {
 protected:
  // Every test starts from the rows 3, 2, 1.
  state::Notifier<filter::FilteredHistory> history{listOf({3, 2, 1})};
  HistoryListModel model{history, [] { return QStringLiteral("/images"); }};
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
  // Each test expects this count to stay zero, since the model is never reset.
  QSignalSpy resets{&model, &QAbstractItemModel::modelReset};
  QSignalSpy inserts{&model, &QAbstractItemModel::rowsInserted};
  QSignalSpy removes{&model, &QAbstractItemModel::rowsRemoved};
  QSignalSpy moves{&model, &QAbstractItemModel::rowsMoved};
  QSignalSpy changes{&model, &QAbstractItemModel::dataChanged};
};

TEST_F(HistoryListModelTest, ANewEntryIsOneInsertAtTheTop) {
  history.set(listOf({4, 3, 2, 1}));
  EXPECT_EQ(shownIds(model), (QList<qint64>{4, 3, 2, 1}));
  ASSERT_EQ(inserts.size(), 1);
  // Argument 1 is the first inserted row and argument 2 the last, so this is one row at 0.
  EXPECT_EQ(inserts[0][1].toInt(), 0);
  EXPECT_EQ(inserts[0][2].toInt(), 0);
  EXPECT_EQ(removes.size() + moves.size() + changes.size() + resets.size(), 0);
}

TEST_F(HistoryListModelTest, AReCopyIsAMoveWhenTheIdIsKept) {
  // Entry 1 goes from row 2 to row 0 under the same id, and its changed text also needs exactly
  // one data change.
  filter::FilteredHistory next = listOf({1, 3, 2});
  next.entries[0].text = QStringLiteral("changed");
  history.set(next);
  EXPECT_EQ(shownIds(model), (QList<qint64>{1, 3, 2}));
  EXPECT_EQ(moves.size(), 1);
  EXPECT_EQ(changes.size(), 1);
  EXPECT_EQ(model.data(model.index(0), HistoryListModel::TextRole).toString(), "changed");
  EXPECT_EQ(inserts.size() + removes.size() + resets.size(), 0);
}

TEST_F(HistoryListModelTest, ReCopyWithAFreshIdRemovesAndInserts) {
  // A different id cannot be matched to row 2, so that row is removed and 4 is inserted rather
  // than moved.
  history.set(listOf({4, 3, 1}));  // entry 2 came back as 4
  EXPECT_EQ(shownIds(model), (QList<qint64>{4, 3, 1}));
  EXPECT_EQ(removes.size(), 1);
  EXPECT_EQ(inserts.size(), 1);
  EXPECT_EQ(resets.size(), 0);
}

TEST_F(HistoryListModelTest, FilteringRemovesRangesAndClearingInsertsRuns) {
  // Going from nine rows to 9, 5, 1 and back exercises removals and inserts of runs between kept
  // rows. The empty list and the 2, 1, 3 list then test clearing and filling from nothing.
  history.set(listOf({9, 8, 7, 6, 5, 4, 3, 2, 1}));
  history.set(listOf({9, 5, 1}));
  EXPECT_EQ(shownIds(model), (QList<qint64>{9, 5, 1}));
  history.set(listOf({9, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(shownIds(model), (QList<qint64>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
  history.set(listOf({}));
  EXPECT_EQ(model.rowCount(), 0);
  history.set(listOf({2, 1, 3}));
  EXPECT_EQ(shownIds(model), (QList<qint64>{2, 1, 3}));
  EXPECT_EQ(resets.size(), 0);
}

// The views read whether a change animates as they see its rows come and go, so it is known
// before the first row signal of the change.
TEST_F(HistoryListModelTest, AFewRowsOfTheHistoryUnderTheSameFilterAnimateAndNothingElse) {
  const filter::FilteredHistory start = listOf({9, 8, 7, 6, 5, 4, 3, 2, 1});
  // Only the filter differs: "entry" matches every text, so the ids stay the same.
  const auto searched = [](filter::FilteredHistory list) {
    list.filter.searchString = QStringLiteral("entry");
    return list;
  };
  const struct {
    const char* name;
    filter::FilteredHistory next;
    bool animated;
  } cases[] = {
      {"a copy on top", listOf({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}), true},
      {"a copy that trims the oldest", listOf({10, 9, 8, 7, 6, 5, 4, 3, 2}), true},
      {"a re-copy moving up", listOf({1, 9, 8, 7, 6, 5, 4, 3, 2}), true},
      {"three deletions", listOf({9, 8, 7, 6, 5, 4}), true},
      {"four deletions", listOf({9, 8, 7, 6, 5}), false},
      {"clearing the history", listOf({}), false},
      {"a search keeping most rows", searched(listOf({9, 8, 7, 6, 5, 4, 3, 2})), false},
      {"a search keeping every row", searched(start), false},
  };
  for (const auto& c : cases) {
    // Restoring the start list is itself a change, so it runs before the recorders are connected.
    history.set(start);
    std::optional<bool> atFirstRowSignal;
    const auto record = [&] {
      if (!atFirstRowSignal) {
        atFirstRowSignal = model.changeAnimated();
      }
    };
    // The about-to-be signals fire before any row changes, which is when the views read the
    // property.
    const QMetaObject::Connection connections[] = {
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, record),
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, record),
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeMoved, record)};
    history.set(c.next);
    for (const auto& connection : connections) {
      QObject::disconnect(connection);
    }
    EXPECT_EQ(model.changeAnimated(), c.animated) << c.name;
    // A case that sends no row signal leaves this empty and is checked only by the final property.
    if (atFirstRowSignal) {
      EXPECT_EQ(*atFirstRowSignal, c.animated) << c.name;
    }
  }
  history.set(start);
  // The same single-row copy that animates above must not animate while animations are held.
  model.setAnimationsHeld(true);
  history.set(listOf({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_FALSE(model.changeAnimated()) << "a copy while animations are held";
}

TEST_F(HistoryListModelTest, ArbitraryReorderingsEndEqualToTheTarget) {
  // Each target is applied to the one before it. They include a rotation with a new id, a full
  // reversal, a mix of kept and new ids, a single row, and two lists around it.
  const std::initializer_list<std::int64_t> targets[] = {
      {1, 2, 3}, {2, 3, 1, 5}, {5, 4, 3, 2, 1}, {1, 5, 6, 2}, {6}, {7, 6, 8}, {8, 7, 6}};
  for (const auto& target : targets) {
    history.set(listOf(target));
    EXPECT_EQ(shownIds(model), QList<qint64>(target.begin(), target.end()));
  }
  EXPECT_EQ(resets.size(), 0);
}

TEST_F(HistoryListModelTest, RolesShowWhatCardsNeed) {
  filter::FilteredHistory next;
  ClipboardEntry image = entry(5);
  // Without text this entry is an image entry; the files entry below is built the same way.
  image.text.reset();
  image.imageFile = QStringLiteral("vellicor-1.png");
  image.appName = QStringLiteral("Editor");
  image.isFavorite = true;
  ClipboardEntry files = entry(6);
  files.text.reset();
  files.files = {{QStringLiteral("/tmp/a"), true}, {QStringLiteral("/tmp/b.txt"), false}};
  // The text runs 10 code units past kPreviewLength, so TextRole must cut it to exactly 4096.
  ClipboardEntry big = entry(7, QString(HistoryListModel::kPreviewLength + 10, u'x'));
  next.entries = {big, files, image};
  history.set(next);

  auto role = [&](int row, int r) { return model.data(model.index(row), r); };
  EXPECT_EQ(role(0, HistoryListModel::TextRole).toString().size(),
            HistoryListModel::kPreviewLength);
  EXPECT_EQ(role(1, HistoryListModel::EntryTypeRole).toInt(),
            records::entryTypeIndex(records::ClipboardEntryType::files));
  EXPECT_EQ(role(1, HistoryListModel::FilePathsRole).toStringList(),
            QStringList({"/tmp/a", "/tmp/b.txt"}));
  EXPECT_EQ(role(1, HistoryListModel::FileDirectoriesRole).toList(), QVariantList({true, false}));
  // The path is the images directory from the constructor's function joined to the stored file
  // name.
  EXPECT_EQ(role(2, HistoryListModel::ImagePathRole).toString(), "/images/vellicor-1.png");
  EXPECT_EQ(role(2, HistoryListModel::AppNameRole).toString(), "Editor");
  EXPECT_TRUE(role(2, HistoryListModel::IsFavoriteRole).toBool());
  EXPECT_EQ(model.rowOf(6), 1);
  EXPECT_EQ(model.rowOf(42), -1);
  EXPECT_EQ(model.roleNames().value(HistoryListModel::EntryIdRole), "entryId");
}

TEST_F(HistoryListModelTest, WelcomeRowsFollowAShortUnfilteredHistory) {
  filter::FilteredHistory one = listOf({1});
  // showWelcome on the history appends the three welcome rows after the real entries.
  one.showWelcome = true;
  history.set(one);
  EXPECT_EQ(shownIds(model), (QList<qint64>{1, -1, -2, -3}));
  EXPECT_TRUE(model.data(model.index(1), HistoryListModel::IsExampleRole).toBool());
  EXPECT_FALSE(model.data(model.index(0), HistoryListModel::IsExampleRole).toBool());
  // A second entry: the welcome rows go, the first entry's row stays.
  inserts.clear();
  removes.clear();
  // One insert and one removal: entry 2 arrives at the top and the three welcome rows leave in a
  // single range, while entry 1's row stays.
  history.set(listOf({2, 1}));
  EXPECT_EQ(shownIds(model), (QList<qint64>{2, 1}));
  EXPECT_EQ(inserts.size(), 1);
  EXPECT_EQ(removes.size(), 1);
  EXPECT_EQ(resets.size(), 0);
}

TEST_F(HistoryListModelTest, TheCurrentEntryIsMarkedByIdAndFollowsIt) {
  // In the rows 3, 2, 1, entry 2 is row 1, so only that row gets a data change.
  model.setCurrentId(2);
  EXPECT_TRUE(model.data(model.index(1), HistoryListModel::IsCurrentRole).toBool());
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0][0].toModelIndex().row(), 1);
  model.setCurrentId(3);
  EXPECT_FALSE(model.data(model.index(1), HistoryListModel::IsCurrentRole).toBool());
  EXPECT_TRUE(model.data(model.index(0), HistoryListModel::IsCurrentRole).toBool());
  // One change from the first call, then one for row 1 losing the mark and one for row 0 gaining
  // it.
  EXPECT_EQ(changes.size(), 3);  // the old row and the new one
  // Only the old row changes because 42 is not shown.
  model.setCurrentId(42);        // not shown: only the old row changes
  model.setCurrentId(std::nullopt);
  EXPECT_FALSE(model.data(model.index(0), HistoryListModel::IsCurrentRole).toBool());
}

// What a history does to the model: copies, re-copies, deletes, favourites and filters at
// random, each list made by the real filter, checked against it after every step.
TEST_F(HistoryListModelTest, ARandomSessionKeepsRowsEqualToTheFilteredHistory) {
  // The fixed seed makes every run replay the same session, so a failing step number can be
  // reproduced.
  std::mt19937 random(20261216);
  QList<ClipboardEntry> list;
  records::FilterState filterState = records::FilterState::defaultFilter();
  filter::SearchTextCache cache;
  std::int64_t nextId = 1;
  const QStringList words = {QStringLiteral("alpha"), QStringLiteral("beta"),
                             QStringLiteral("gamma")};
  const auto pick = [&](qsizetype n) {
    return static_cast<qsizetype>(std::uniform_int_distribution<qsizetype>(0, n - 1)(random));
  };
  for (int step = 0; step < 600; ++step) {
    // Out of ten draws, three copy, one re-copies, two delete, one toggles a favourite, one
    // changes the search, one toggles the favourites filter and one may trim.
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
      case 0:
      case 1:
      case 2: {
        // The text is a search word plus the id, so a search for one word shows only part of the
        // list.
        ClipboardEntry added = entry(nextId, words[pick(words.size())] + QString::number(nextId));
        ++nextId;
        list.prepend(added);
        break;
      }
      case 3:  // re-copy: the same id moves to the top
        if (!list.isEmpty()) {
          ClipboardEntry again = list.takeAt(pick(list.size()));
          // The id is kept and only the timestamp moves, which is what lets the model apply this
          // as a move.
          again.timestamp = again.timestamp.addSecs(60);
          list.prepend(again);
        }
        break;
      case 4:
      case 5:
        if (!list.isEmpty()) {
          list.removeAt(pick(list.size()));
        }
        break;
      case 6:
        if (!list.isEmpty()) {
          ClipboardEntry& favorite = list[pick(list.size())];
          favorite.isFavorite = !favorite.isFavorite;
        }
        break;
      case 7:
        // One pick in three clears the search; otherwise it is one of the three words.
        filterState.searchString = pick(3) == 0 ? QString() : words[pick(words.size())];
        break;
      case 8:
        filterState.filterFavorites = !filterState.filterFavorites;
        break;
      default:
        // Trimming only above 40 entries, down to the newest 20, keeps the list large enough for
        // long moves and removals.
        if (list.size() > 40) {
          list = list.mid(0, 20);  // a clear of the older half
        }
        break;
    }
    // The list comes from the real filter, so welcome rows and favourite filtering follow its
    // rules rather than the test's.
    const filter::FilteredHistory next = filter::filterHistory(list, filterState, cache);
    history.set(next);
    QList<qint64> expected;
    int favorites = 0;
    for (const ClipboardEntry& e : next.entries) {
      expected.append(e.id);
      favorites += e.isFavorite ? 1 : 0;
    }
    if (next.showWelcome) {
      expected << -1 << -2 << -3;
    }
    ASSERT_EQ(shownIds(model), expected) << "step " << step;
    ASSERT_EQ(model.favoriteCount(), favorites) << "step " << step;
    for (int row = 0; row < next.entries.size(); ++row) {
      ASSERT_EQ(model.data(model.index(row), HistoryListModel::IsFavoriteRole).toBool(),
                next.entries[row].isFavorite);
    }
  }
  EXPECT_EQ(resets.size(), 0);
  // At least one re-copy must have been applied as a move, so the move path was exercised.
  EXPECT_GT(moves.size(), 0);
}

}  // namespace
}  // namespace vellicor::ui
