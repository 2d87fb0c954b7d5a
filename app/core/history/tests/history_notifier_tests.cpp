/*
 * Drives HistoryNotifier through dispatch with FakeHistoryPersistence and a fake FileSystem. Each
 * test checks the list the action yields, the persistHistory calls the fake recorded, the image
 * paths passed to removeFile and the hash index seen through positionOfHash. Tests also cover a
 * failing write, a failing image save, and ordering while an add waits for its image.
 */
#include "core/history/future_utils.h"
#include "core/history/history_notifier.h"
#include "core/history/testing/fake_history_persistence.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace vellicor::history {
namespace {

using records::ClipboardEntry;
using records::ClipboardEntryType;
using testing::entry;
using testing::minute;
using testing::waitFor;

QList<std::int64_t> idsOf(const HistoryList& list) {
  QList<std::int64_t> ids;
  for (const auto& e : list) {
    ids.append(e.id);
  }
  return ids;
}

struct HistoryNotifierTest : ::testing::Test {
  FakeHistoryPersistence persistence{"/images"};
  QStringList removedFiles;
  std::set<QString> folders;
  std::unique_ptr<HistoryNotifier> history;

  void SetUp() override { testing::app(); }

  // Replaces any earlier notifier. The fake isDirectory throws for "/broken" so a test can show
  // that a failing check counts as not a folder.
  void start(HistoryList initial) {
    history = std::make_unique<HistoryNotifier>(
        persistence, std::move(initial),
        HistoryNotifier::FileSystem{[this](const QString& p) {
                                      if (p == "/broken") {
                                        throw std::runtime_error("stat failed");
                                      }
                                      return folders.count(p) > 0;
                                    },
                                    [this](const QString& p) { removedFiles.append(p); }});
  }

  AddEntryAction add(std::int64_t id, std::int64_t hash, int maxEntries = 10) {
    AddEntryAction a;
    a.id = id;
    a.text = QStringLiteral("new %1").arg(id);
    a.hash = hash;
    a.appName = "Editor";
    // Each id gets its own timestamp, so a re-copy can be shown to take the action's time.
    a.timestamp = minute(1000 + static_cast<int>(id));
    a.maxEntries = maxEntries;
    return a;
  }

  // takeResult rethrows a failed action's exception, so failure tests call dispatch directly
  // instead.
  HistoryList run(HistoryAction action) {
    QFuture<HistoryList> f = history->dispatch(std::move(action));
    waitFor(f);
    return takeResult(f);
  }
};

TEST_F(HistoryNotifierTest, AddsNewContentOnTopAndWritesIt) {
  start({entry(2, 20), entry(1, 10)});
  std::optional<ClipboardEntry> notified;
  AddEntryAction a = add(3, 30);
  a.html = "<b>x</b>";
  a.notify = [&](const ClipboardEntry& e) { notified = e; };
  const HistoryList list = run(a);

  EXPECT_EQ(idsOf(list), (QList<std::int64_t>{3, 2, 1}));
  EXPECT_EQ(list[0].text, "new 3");
  EXPECT_EQ(list[0].html, "<b>x</b>");
  EXPECT_EQ(list[0].appName, "Editor");
  EXPECT_FALSE(list[0].isFavorite);
  EXPECT_EQ(list[0].timestamp, minute(1003));
  ASSERT_EQ(persistence.calls.size(), 1);
  const auto& call = persistence.calls[0];
  EXPECT_TRUE(call.writeOrder);
  EXPECT_EQ(call.order, (QList<std::int64_t>{3, 2, 1}));
  EXPECT_TRUE(call.deletedIds.isEmpty());
  EXPECT_FALSE(call.clear);
  // Only the new entry is written, while the order covers the whole list.
  EXPECT_EQ(call.entryIds, QList<std::int64_t>{3});
  ASSERT_TRUE(notified);
  EXPECT_EQ(notified->id, 3);
  EXPECT_EQ(history->value(), list);
  // The entry with hash 10 moved from position 1 to 2, so the hash index follows the shift.
  EXPECT_EQ(history->positionOfHash(10, ClipboardEntryType::text), 2);
}

TEST_F(HistoryNotifierTest, ReCopyMovesTheEntryAtAnyPosition) {
  // Builds ids 10 down to 5 with hashes 100 to 105 and pins id 5. Re-copying at positions 0, 2 and
  // 5 covers the top, an image entry and a pinned entry.
  for (qsizetype position : {0, 2, 5}) {
    SCOPED_TRACE(position);
    // The fake outlives each start, so its recorded calls are reset for each position.
    persistence.calls.clear();
    HistoryList initial;
    for (int i = 0; i < 6; ++i) {
      ClipboardEntry e = entry(10 - i, 100 + i, /*pinned=*/i == 5);
      e.html = "<old>";
      e.appName = "Old app";
      if (i == 2) {  // an image entry: its re-copy must not save the image again
        e.text.reset();
        e.imageFile = "old.png";
      }
      initial.append(e);
    }
    start(initial);
    bool saved = false;
    std::optional<ClipboardEntry> notified;
    AddEntryAction a = add(50, 100 + position);
    a.html.reset();
    a.appName = "Other app";
    if (initial[position].imageFile) {
      a.text.reset();
      a.saveImage = [&] {
        saved = true;
        return readyFuture<std::optional<QString>>(QString("never.png"));
      };
    }
    a.notify = [&](const ClipboardEntry& e) { notified = e; };
    const HistoryList list = run(a);

    // The moved entry gets the new id and the action's timestamp and html, which is none here. It
    // keeps the old text, image file, app name and favorite flag.
    const ClipboardEntry& old = initial[position];
    ASSERT_EQ(list.size(), initial.size());
    EXPECT_EQ(list[0].id, 50);
    EXPECT_EQ(list[0].text, old.text);
    EXPECT_EQ(list[0].imageFile, old.imageFile);
    EXPECT_FALSE(list[0].html.has_value());
    EXPECT_EQ(list[0].appName, "Old app");
    EXPECT_EQ(list[0].isFavorite, old.isFavorite);
    EXPECT_EQ(list[0].timestamp, a.timestamp);
    EXPECT_FALSE(saved);
    HistoryList rest = initial;
    rest.removeAt(position);
    EXPECT_EQ(list.mid(1), rest);
    ASSERT_EQ(persistence.calls.size(), 1);
    EXPECT_EQ(persistence.calls[0].deletedIds, QList<std::int64_t>{old.id});
    EXPECT_EQ(persistence.calls[0].entryIds, QList<std::int64_t>{50});
    EXPECT_TRUE(persistence.calls[0].writeOrder);
    ASSERT_TRUE(notified);
    EXPECT_EQ(notified->id, 50);
    EXPECT_EQ(history->positionOfHash(100 + position, old.entryType()), 0);
  }
}

TEST_F(HistoryNotifierTest, TrimKeepsPinnedAndNewestUnpinnedAndDeletesDroppedImages) {
  // 11 unpinned (ids 1..11, newest first) with 3 pinned ones mixed in.
  HistoryList initial;
  std::int64_t id = 20;
  for (int i = 0; i < 14; ++i) {
    const bool pinned = i == 0 || i == 6 || i == 13;
    ClipboardEntry e = entry(id--, 1000 + i, pinned);
    if (i == 12) {
      e.imageFile = "old.png";
      e.text.reset();
    }
    initial.append(e);
  }
  start(initial);
  // Ids 20 to 7 hold 11 unpinned entries. Adding one unpinned entry at depth 10 leaves room for 9
  // older unpinned ones, i = 1 to 5 and 7 to 10. That drops i = 11 and 12 (ids 9 and 8), and i =
  // 12 is the image. The result is 1 + 3 pinned + 9 = 13 entries.
  const HistoryList list = run(add(30, 5, 10));

  HistoryList expected = {list[0]};
  int unpinned = 0;
  QList<std::int64_t> dropped;
  for (const auto& e : initial) {
    if (e.isFavorite || ++unpinned <= 9) {
      expected.append(e);
    } else {
      dropped.append(e.id);
    }
  }
  EXPECT_EQ(list, expected);
  EXPECT_EQ(list.size(), 13);
  EXPECT_EQ(dropped.size(), 2);
  EXPECT_EQ(persistence.calls[0].deletedIds, dropped);
  EXPECT_EQ(removedFiles, QStringList{"/images/old.png"});
}

TEST_F(HistoryNotifierTest, OnlyPinnedEntriesBeyondTheDepthAllStay) {
  HistoryList initial;
  for (int i = 0; i < 12; ++i) {
    initial.append(entry(12 - i, i, true));
  }
  start(initial);
  // Pinned entries do not count toward the depth, so 12 pinned plus the new one stay.
  const HistoryList list = run(add(13, 99, 10));
  EXPECT_EQ(list.size(), 13);
  EXPECT_TRUE(persistence.calls[0].deletedIds.isEmpty());
}

TEST_F(HistoryNotifierTest, HashOfAnotherTypeIsNewContent) {
  ClipboardEntry files = entry(1, 777);
  files.text.reset();
  files.files = {{"/tmp/a.txt", false}};
  start({files});

  // Same hash but a different type is not a match, so nothing is deleted.
  AddEntryAction text = add(2, 777);  // the text "/tmp/a.txt" hashes like that file list
  text.text = "/tmp/a.txt";
  HistoryList list = run(text);
  EXPECT_EQ(idsOf(list), (QList<std::int64_t>{2, 1}));
  EXPECT_TRUE(persistence.calls[0].deletedIds.isEmpty());

  // A files entry with the same hash does match id 1. That entry is replaced by id 3 on top, and
  // id 1 is deleted.
  AddEntryAction again = add(3, 777);
  again.files = {"/tmp/a.txt"};
  list = run(again);
  EXPECT_EQ(idsOf(list), (QList<std::int64_t>{3, 2}));
  EXPECT_EQ(list[0].entryType(), ClipboardEntryType::files);
  EXPECT_EQ(persistence.calls[1].deletedIds, QList<std::int64_t>{1});
}

TEST_F(HistoryNotifierTest, FilesRecordWhetherEachPathIsAFolder) {
  folders = {"C:\\Temp"};
  start({});
  AddEntryAction a = add(1, 1);
  a.text.reset();
  a.files = {"C:\\Temp", "C:\\gone.txt", "/broken"};
  const HistoryList list = run(a);
  ASSERT_EQ(list[0].files.size(), 3);
  EXPECT_TRUE(list[0].files[0].isDirectory);
  EXPECT_FALSE(list[0].files[1].isDirectory);
  // "C:\\gone.txt" is not in folders, and "/broken" throws in isDirectory. Both record false.
  EXPECT_FALSE(list[0].files[2].isDirectory);
}

TEST_F(HistoryNotifierTest, ToggleFavoriteWritesOnlyTheEntry) {
  start({entry(2, 20), entry(1, 10)});
  HistoryList list = run(ToggleFavoriteAction{1, true});
  EXPECT_TRUE(list[1].isFavorite);
  ASSERT_EQ(persistence.calls.size(), 1);
  // A toggle changes no positions, so no order is written.
  EXPECT_FALSE(persistence.calls[0].writeOrder);
  EXPECT_EQ(persistence.calls[0].entryIds, QList<std::int64_t>{1});
  EXPECT_TRUE(persistence.calls[0].deletedIds.isEmpty());

  // An unknown id makes both toggle and delete finish without writing, so the count stays at 1.
  run(ToggleFavoriteAction{99, true});
  run(DeleteEntryAction{99});
  EXPECT_EQ(persistence.calls.size(), 1);
}

TEST_F(HistoryNotifierTest, DeletingTheLastEntryClearsTheStoreAndItsImage) {
  ClipboardEntry image = entry(1, 10);
  image.text.reset();
  image.imageFile = "Vellicor_2026-12-01_10.00.00.png";
  start({image});
  // Setting lastId shows that the clear write restarts the fake's counter, so the next id is 1
  // again.
  persistence.lastId = 1;
  const HistoryList list = run(DeleteEntryAction{1});
  EXPECT_TRUE(list.isEmpty());
  ASSERT_EQ(persistence.calls.size(), 1);
  EXPECT_TRUE(persistence.calls[0].clear);
  EXPECT_EQ(persistence.calls[0].deletedIds, QList<std::int64_t>{1});
  EXPECT_TRUE(persistence.calls[0].order.isEmpty());
  // Image files are removed under the persistence's imagesDir.
  EXPECT_EQ(removedFiles, QStringList{"/images/Vellicor_2026-12-01_10.00.00.png"});
  EXPECT_EQ(persistence.nextEntryId(), 1);
  EXPECT_FALSE(history->positionOfHash(10, ClipboardEntryType::text));
}

TEST_F(HistoryNotifierTest, RemoveByPredicate) {
  const std::int64_t current = 2;
  start({entry(3, 30, true), entry(2, 20), entry(1, 10)});
  // Every entry but the current one (id 2) goes, the pinned id 3 included.
  HistoryList list =
      run(RemoveEntriesAction{[&](const ClipboardEntry& e) { return isNotCurrent(e, current); }});
  EXPECT_EQ(idsOf(list), QList<std::int64_t>{2});
  EXPECT_EQ(persistence.calls[0].deletedIds, (QList<std::int64_t>{3, 1}));
  EXPECT_FALSE(persistence.calls[0].clear);

  list = run(RemoveEntriesAction{[](const ClipboardEntry& e) { return e.isFavorite; }});
  EXPECT_EQ(idsOf(list), QList<std::int64_t>{2});
  EXPECT_EQ(persistence.calls.size(), 2);  // written even when nothing matched
  list = run(RemoveEntriesAction{[](const ClipboardEntry&) { return true; }});
  EXPECT_TRUE(persistence.calls[2].clear);

  ClipboardEntry pinned = entry(5, 1, true);
  // The test shows that isUnpinned ignores the current id: the pinned entry with no current id is
  // false, and unpinned id 6 with current 6 is true.
  EXPECT_TRUE(isPinnedNotCurrent(pinned, std::nullopt));
  EXPECT_FALSE(isPinnedNotCurrent(pinned, 5));
  EXPECT_FALSE(isUnpinnedNotCurrent(pinned, std::nullopt));
  EXPECT_FALSE(isUnpinned(pinned, std::nullopt));
  EXPECT_TRUE(isUnpinned(entry(6, 1), 6));
}

TEST_F(HistoryNotifierTest, FailedWriteLeavesTheHistoryAndRemovesTheNewImage) {
  start({entry(1, 10)});
  persistence.failPersist = true;
  AddEntryAction a = add(2, 20);
  a.saveImage = [] { return readyFuture<std::optional<QString>>(QString("new.png")); };
  QFuture<HistoryList> f = history->dispatch(a);
  waitFor(f);
  // The failed write gives a failed future and publishes nothing. The image saved for it is
  // removed.
  EXPECT_THROW(takeResult(f), std::runtime_error);
  EXPECT_EQ(idsOf(history->value()), QList<std::int64_t>{1});
  EXPECT_EQ(removedFiles, QStringList{"/images/new.png"});
  EXPECT_FALSE(history->positionOfHash(20, ClipboardEntryType::image));

  persistence.failPersist = false;
  // Hash 20 never entered the index, so the next add of hash 20 is new content on top of id 1.
  EXPECT_EQ(idsOf(run(add(3, 20))), (QList<std::int64_t>{3, 1}));
}

TEST_F(HistoryNotifierTest, FailedImageSaveFailsTheAdd) {
  start({});
  AddEntryAction a = add(1, 1);
  a.saveImage = [] {
    return failedFuture<std::optional<QString>>(
        std::make_exception_ptr(std::runtime_error("no space")));
  };
  QFuture<HistoryList> f = history->dispatch(a);
  waitFor(f);
  EXPECT_THROW(takeResult(f), std::runtime_error);
  // A failed image save stops the add before any write.
  EXPECT_TRUE(persistence.calls.isEmpty());
  EXPECT_TRUE(history->value().isEmpty());
}

TEST_F(HistoryNotifierTest, ActionsApplyInDispatchOrderAcrossAnImageWait) {
  start({entry(1, 10)});
  QPromise<std::optional<QString>> image;
  image.start();
  AddEntryAction a = add(2, 20);
  a.saveImage = [&] { return image.future(); };
  QFuture<HistoryList> first = history->dispatch(a);
  QFuture<HistoryList> second = history->dispatch(ToggleFavoriteAction{2, true});
  // Processing events does not let the add finish while its image is pending, and the toggle waits
  // behind it.
  QCoreApplication::processEvents();
  EXPECT_FALSE(first.isFinished());
  image.addResult(QString("p.png"));
  image.finish();
  // The toggle runs only after the add, so waiting for it covers both.
  waitFor(second);
  const HistoryList list = history->value();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].imageFile, "p.png");
  EXPECT_TRUE(list[0].isFavorite);  // the toggle saw the added entry
}

}  // namespace
}  // namespace vellicor::history
