/*
 * Drives ClearHistoryController against a fake persistence and a HistoryNotifier with a recording
 * file system. The tests check which entries each option combination keeps, which image files go,
 * and when compaction and clipboard clearing run. They also check how failures reach the error
 * callback. Each test calls start() to build a fresh notifier and controller, then answer() to
 * feed a dialog result and wait for the clear.
 */
#include "ui/clearhistory/clear_history_controller.h"

#include "core/history/testing/fake_history_persistence.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

namespace vellicor::ui::clearhistory {
namespace {

using records::ClipboardEntry;

// hash equals id, so no two entries of a list share a hash; image entries get only a file name,
// text entries only text.
ClipboardEntry entry(std::int64_t id, bool favorite, bool image = false) {
  ClipboardEntry e;
  e.id = id;
  e.hash = id;
  e.isFavorite = favorite;
  if (image) {
    e.imageFile = QStringLiteral("img%1.png").arg(id);
  } else {
    e.text = QStringLiteral("entry %1").arg(id);
  }
  return e;
}

// Ids 1..n, newest (n) first; the ids in `favorites` pinned, every entry with an id divisible
// by 3 an image.
history::HistoryList makeHistory(int n, QList<std::int64_t> favorites) {
  history::HistoryList list;
  for (std::int64_t id = n; id >= 1; --id) {
    list.append(entry(id, favorites.contains(id), id % 3 == 0));
  }
  return list;
}

QList<std::int64_t> idsOf(const history::HistoryList& list) {
  QList<std::int64_t> ids;
  for (const ClipboardEntry& e : list) {
    ids.append(e.id);
  }
  return ids;
}

class ClearHistoryTest : public ::testing::Test {
 protected:
  void start(history::HistoryList initial) {
    // isDirectory is always false and removeFile only records the path, so no real file is
    // touched; removedFiles shows which image files a clear deleted.
    notifier = std::make_unique<history::HistoryNotifier>(
        persistence, std::move(initial),
        history::HistoryNotifier::FileSystem{
            .isDirectory = [](const QString&) { return false; },
            .removeFile = [this](const QString& path) { removedFiles.append(path); }});
    // currentHistoryId reads currentId when the clear runs, so a test can change it after
    // request().
    controller = std::make_unique<ClearHistoryController>(
        ClearServices{.history = *notifier,
                      .currentHistoryId = [this] { return currentId; },
                      .compactHistoryBox = [this] { ++compactions; },
                      .clearSystemClipboard =
                          [this] {
                            if (clipboardFails) {
                              throw std::runtime_error("clipboard locked");
                            }
                            ++clipboardClears;
                          }},
        [this](const QString& message) { errors.append(message); });
  }
  // Answers the dialog and lets the clear (and a compaction it starts) run.
  void answer(const QVariant& result) {
    controller->answer(result);
    QFuture<void> done = controller->lastClear();
    // Waits up to 2000 ms for the clear's future; processEvents then runs the continuation that
    // reports errors, and anything queued behind it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 2000));
    QCoreApplication::processEvents();
  }
  QList<std::int64_t> ids() const { return idsOf(notifier->value()); }

  history::FakeHistoryPersistence persistence{QStringLiteral("/data/images")};
  std::unique_ptr<history::HistoryNotifier> notifier;
  std::unique_ptr<ClearHistoryController> controller;
  std::optional<std::int64_t> currentId;
  bool clipboardFails = false;
  int compactions = 0;
  int clipboardClears = 0;
  QStringList removedFiles;
  QStringList errors;
};

TEST_F(ClearHistoryTest, EveryOptionCombinationRemovesWhatTheTableSays) {
  // 6 entries: 6 (current), 5 and 2 favourites.
  struct Case {
    int bits;
    QList<std::int64_t> kept;
    bool clipboardCleared;
  };
  // With 6 current and 5, 2 pinned: the history bit removes 4, 3, 1, and the favourites bit
  // removes 5 and 2. Entry 6 survives unless the clipboard bit is also set, e.g. clipboard plus
  // history keeps only 5 and 2.
  const Case cases[] = {
      {kClipboardBit | kHistoryBit | kFavoritesBit, {}, true},
      {kClipboardBit | kHistoryBit, {5, 2}, true},
      {kClipboardBit | kFavoritesBit, {6, 4, 3, 1}, true},
      {kHistoryBit | kFavoritesBit, {6}, false},
      {kHistoryBit, {6, 5, 2}, false},
      {kFavoritesBit, {6, 4, 3, 1}, false},
      {kClipboardBit, {6, 5, 4, 3, 2, 1}, true},
  };
  for (const Case& c : cases) {
    start(makeHistory(6, {5, 2}));
    currentId = 6;
    // start() rebuilds notifier and controller for each case but not the counters, so this one is
    // reset by hand.
    clipboardClears = 0;
    answer(c.bits);
    EXPECT_EQ(ids(), c.kept) << "bits " << c.bits;
    EXPECT_EQ(clipboardClears, c.clipboardCleared ? 1 : 0) << "bits " << c.bits;
    EXPECT_TRUE(errors.isEmpty()) << "bits " << c.bits;
  }
}

TEST_F(ClearHistoryTest, TheDefaultsKeepFavouritesDeleteClearedImagesCompactAndEmptyTheClipboard) {
  start(makeHistory(10, {9, 3}));
  QSignalSpy requests(controller.get(), &ClearHistoryController::optionsRequested);
  controller->request();
  ASSERT_EQ(requests.size(), 1);
  const int bits = (requests[0][0].toBool() ? kClipboardBit : 0) |
                   (requests[0][1].toBool() ? kHistoryBit : 0) |
                   (requests[0][2].toBool() ? kFavoritesBit : 0);
  // The defaults are clipboard and history, without favourites.
  EXPECT_EQ(bits, 3);

  // currentId is unset, so 10 goes too. Of the images 3, 6 and 9, only 6 is not a favourite, so
  // only its file is removed. Dropping from 10 entries to 2 is worth compacting, so compaction
  // runs once.
  answer(bits);
  EXPECT_EQ(ids(), (QList<std::int64_t>{9, 3}));
  EXPECT_EQ(removedFiles, (QStringList{QStringLiteral("/data/images/img6.png")}));  // 3, 9 kept
  EXPECT_EQ(persistence.stored.size(), 2);
  EXPECT_EQ(compactions, 1);
  EXPECT_EQ(clipboardClears, 1);
}

TEST_F(ClearHistoryTest, TheEntryCopiedWhileTheDialogWasOpenStays) {
  start(makeHistory(4, {}));
  currentId = 2;
  controller->request();
  currentId = 4;  // a new copy arrived meanwhile
  answer(kHistoryBit);
  // The current id is read when the clear runs, not when the dialog opened, so 4 stays and 2 goes.
  EXPECT_EQ(ids(), (QList<std::int64_t>{4}));
}

TEST_F(ClearHistoryTest, DismissalCancelAndNothingTickedChangeNothing) {
  start(makeHistory(5, {}));
  // Undefined, null, zero, a non-number and a negative value all return before any clear starts,
  // so there is no future to wait on and processEvents is enough.
  for (const QVariant& result : {QVariant(), QVariant::fromValue(nullptr), QVariant(0),
                                 QVariant(QStringLiteral("x")), QVariant(-1)}) {
    controller->answer(result);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(ids().size(), 5);
  EXPECT_EQ(clipboardClears, 0);
  EXPECT_TRUE(persistence.calls.isEmpty());
}

TEST_F(ClearHistoryTest, AFailedWriteIsShownAndLeavesHistoryAndClipboard) {
  start(makeHistory(5, {}));
  persistence.failPersist = true;
  // The failing write stops the clear before the clipboard is emptied or compaction starts; the
  // message comes from the fake persistence.
  answer(kClipboardBit | kHistoryBit);
  EXPECT_EQ(ids().size(), 5);
  EXPECT_EQ(clipboardClears, 0);
  EXPECT_EQ(compactions, 0);
  EXPECT_EQ(errors, (QStringList{QStringLiteral("disk full")}));
}

TEST_F(ClearHistoryTest, AClipboardThatCannotBeEmptiedIsShown) {
  start(makeHistory(3, {}));
  clipboardFails = true;
  answer(kClipboardBit);
  EXPECT_EQ(errors, (QStringList{QStringLiteral("clipboard locked")}));
}

TEST(ClearHistoryCompaction, CompactsFromTwoHundredEntriesOrAFifth) {
  struct Case {
    qsizetype before, after;
    bool compact;
  };
  // Going from 100 to 80 removes 20, a fifth, while 100 to 81 removes only 19. Going from 5000 to
  // 4800 removes 200 although a fifth would be 1000, while 199 is not enough. Going from 1 to 0
  // removes all of one.
  const Case cases[] = {{100, 81, false},    {100, 80, true}, {5000, 4800, true},
                        {5000, 4801, false}, {0, 0, false},   {1, 0, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(worthCompacting(c.before, c.after), c.compact) << c.before << " -> " << c.after;
  }
}

}  // namespace
}  // namespace vellicor::ui::clearhistory

int main(int argc, char** argv) {
  // The QCoreApplication provides the event loop that the futures' continuations, qWaitFor and
  // processEvents rely on.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
