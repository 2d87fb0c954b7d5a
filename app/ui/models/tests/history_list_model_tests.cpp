#include "ui/models/history_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

namespace vellicor::ui {
namespace {

using records::ClipboardEntry;

ClipboardEntry entry(std::int64_t id, const QString& text = {}) {
  ClipboardEntry e;
  e.id = id;
  e.text = text.isEmpty() ? QStringLiteral("entry %1").arg(id) : text;
  e.hash = id * 7;
  e.timestamp = QDateTime::fromSecsSinceEpoch(1'700'000'000 + id, Qt::UTC);
  return e;
}

filter::FilteredHistory listOf(std::initializer_list<std::int64_t> ids) {
  filter::FilteredHistory history;
  for (std::int64_t id : ids) {
    history.entries.append(entry(id));
  }
  return history;
}

QList<qint64> shownIds(const HistoryListModel& model) {
  QList<qint64> ids;
  for (int row = 0; row < model.rowCount(); ++row) {
    ids.append(model.data(model.index(row), HistoryListModel::EntryIdRole).toLongLong());
  }
  return ids;
}

class HistoryListModelTest : public ::testing::Test {
 protected:
  state::Notifier<filter::FilteredHistory> history{listOf({3, 2, 1})};
  HistoryListModel model{history, [] { return QStringLiteral("/images"); }};
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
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
  EXPECT_EQ(inserts[0][1].toInt(), 0);
  EXPECT_EQ(inserts[0][2].toInt(), 0);
  EXPECT_EQ(removes.size() + moves.size() + changes.size() + resets.size(), 0);
}

TEST_F(HistoryListModelTest, AReCopyIsAMoveWhenTheIdIsKept) {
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
  history.set(listOf({4, 3, 1}));  // entry 2 came back as 4
  EXPECT_EQ(shownIds(model), (QList<qint64>{4, 3, 1}));
  EXPECT_EQ(removes.size(), 1);
  EXPECT_EQ(inserts.size(), 1);
  EXPECT_EQ(resets.size(), 0);
}

TEST_F(HistoryListModelTest, FilteringRemovesRangesAndClearingInsertsRuns) {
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

TEST_F(HistoryListModelTest, ArbitraryReorderingsEndEqualToTheTarget) {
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
  image.text.reset();
  image.imageFile = QStringLiteral("vellicor-1.png");
  image.appName = QStringLiteral("Editor");
  image.isFavorite = true;
  ClipboardEntry files = entry(6);
  files.text.reset();
  files.files = {{QStringLiteral("/tmp/a"), true}, {QStringLiteral("/tmp/b.txt"), false}};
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
  EXPECT_EQ(role(2, HistoryListModel::ImagePathRole).toString(), "/images/vellicor-1.png");
  EXPECT_EQ(role(2, HistoryListModel::AppNameRole).toString(), "Editor");
  EXPECT_TRUE(role(2, HistoryListModel::IsFavoriteRole).toBool());
  EXPECT_EQ(model.rowOf(6), 1);
  EXPECT_EQ(model.rowOf(42), -1);
  EXPECT_EQ(model.roleNames().value(HistoryListModel::EntryIdRole), "entryId");
}

}  // namespace
}  // namespace vellicor::ui
