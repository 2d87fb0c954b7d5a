/*
 * Tests compaction of a box, called directly or started by writes. A box whose file holds dead
 * frames is rewritten through a ".quilletc" file into its live frames only, kept in their on-disk
 * order, and the keystore's frame offsets are renumbered to match. A box with nothing dead is left
 * alone, and a failed compaction leaves both the file and the box unchanged. The automatic trigger
 * is probed both by dead entry count and by dead bytes.
 */
#include <gtest/gtest.h>

#include "store/file_backend.h"
#include "store/quillet_error.h"
#include "store_fixture.h"

namespace quillet {
namespace {

using test::StoreTest;

TEST_F(StoreTest, CompactWithoutDeadFramesDoesNothing) {
  auto box = open();
  box->putAll({{1, "a"}, {2, "b"}});
  // writesTo counts writeAt calls on files with this suffix, so an unchanged count shows that no
  // compaction file was written.
  const int writes = fs_->writesTo(".quilletc");
  box->compact();
  EXPECT_EQ(fs_->writesTo(".quilletc"), writes);
  EXPECT_FALSE(exists("box.quilletc"));
}

TEST_F(StoreTest, CompactKeepsLiveFramesInOffsetOrder) {
  auto box = open();
  // Written in the order 3, 1, "s", so once 1 is rewritten and 3 deleted, "s" holds the oldest
  // live frame; the new frames for 1 and 2 follow it.
  box->putAll({{3, "c"}, {1, "a"}, {"s", "x"}});
  box->put(1, "a2");
  box->deleteAll({3});
  box->put(2, "b");
  const auto frames = box->keystore().frames();  // key order: 1, 2, "s"
  std::vector<uint8_t> expected;
  const auto file = readFile("box.quillet");
  // Copying the live frames' bytes in file order, "s" then 1 then 2, gives exactly what compaction
  // should leave.
  for (const int64_t start : {frames[2]->offset, frames[0]->offset, frames[1]->offset}) {
    const auto& f = *std::find_if(frames.begin(), frames.end(),
                                  [&](const FramePtr& p) { return p->offset == start; });
    expected.insert(expected.end(), file.begin() + start, file.begin() + start + *f->length);
  }
  box->compact();
  EXPECT_EQ(readFile("box.quillet"), expected);
  EXPECT_EQ(box->deletedEntries(), 0u);
  EXPECT_EQ(frames[2]->offset, 0);  // renumbered in place
  EXPECT_EQ(frames[0]->offset, static_cast<int64_t>(*frames[2]->length));
  box->put(9, "after");
  // The next write appends at the end of the compacted file, whose size is the sum of the live
  // frames' lengths.
  EXPECT_EQ(box->keystore().get(9)->offset, static_cast<int64_t>(expected.size()));
  restartEngine();
  box = open();
  EXPECT_EQ(box->keys(), (std::vector<Key>{1, 2, 9, "s"}));
  EXPECT_EQ(box->get(1), Value("a2"));
  EXPECT_EQ(box->deletedEntries(), 0u);
}

TEST_F(StoreTest, CompactingAnEmptiedBoxLeavesAnEmptyFile) {
  auto box = open();
  box->putAll({{1, "a"}, {2, "b"}});
  box->deleteAll({1, 2});
  box->compact();
  EXPECT_EQ(readFile("box.quillet").size(), 0u);
}

TEST_F(StoreTest, LargeFramesAndBufferedFlushes) {
  auto box = open();
  box->put("big", Value::bytes(Bytes(150000, 7)));  // larger than the read buffer
  for (int i = 0; i < 40; ++i)
    box->put(i, std::string(5000, 'a' + i % 26));
  box->put(0, "replaced");
  const int before = fs_->writesTo(".quilletc");
  box->compact();
  // 150 KB then 39 x 5 KB: a flush each time 64,000 bytes are collected, and once at the end.
  EXPECT_EQ(fs_->writesTo(".quilletc") - before, 5);
  restartEngine();
  box = open();
  EXPECT_EQ(box->get("big").asBytes().size(), 150000u);
  EXPECT_EQ(box->get(39), Value(std::string(5000, 'a' + 13)));
}

TEST_F(StoreTest, FileShorterThanTheFramesFailsCompaction) {
  auto box = open();
  box->putAll({{1, "a"}, {2, "b"}});
  box->put(1, "c");
  // At 10 bytes the file ends before the frames the keystore points to, so reading them for the
  // rewrite hits end of file.
  std::filesystem::resize_file(path("box.quillet"), 10);
  const auto before = readFile("box.quillet");
  try {
    box->compact();
    FAIL();
  } catch (const QuilletError& e) {
    EXPECT_EQ(e.message(), "Could not compact box: Unexpected EOF.");
  }
  EXPECT_EQ(readFile("box.quillet"), before);
  EXPECT_FALSE(exists("box.quilletc"));
  EXPECT_EQ(box->get(1), Value("c"));
}

// The test weighs bytes: a long value rewritten now and then compacts a box of many small
// entries; many small values rewritten beside large live ones do not make it rewrite them.
TEST_F(StoreTest, AutomaticCompactionWeighsDeadBytes) {
  const struct {
    const char* name;
    int liveEntries;
    size_t liveSize;
    size_t rewrittenSize;  // of the one key rewritten 61 times
    bool compacts;
  } cases[] = {
      {"a long list rewritten in a box of small entries", 1000, 10, 8000, true},
      {"a small counter rewritten beside large entries", 400, 4000, 8, false},
  };
  for (const auto& c : cases) {
    auto box = open(c.name[2] == 'l' ? "list" : "counter");
    std::vector<std::pair<Key, Value>> pairs;
    for (int i = 0; i < c.liveEntries; ++i)
      pairs.emplace_back(i, std::string(c.liveSize, 'x'));
    box->putAll(pairs);
    // The 62 writes of one key leave 61 dead frames. In the first case that is 61 of 1001 entries
    // by count, but 61 x 8000 dead bytes beside about 10 KB live. In the second it is 61 of 401 by
    // count, but only 61 x 8 dead bytes beside 1.6 MB live.
    for (int i = 0; i <= 61; ++i)
      box->put("rewritten", std::string(c.rewrittenSize, static_cast<char>('a' + i % 26)));
    // Compaction resets the dead count, so zero after the writes shows that one ran.
    EXPECT_EQ(box->deletedEntries() == 0, c.compacts) << c.name << ": " << box->deletedEntries();
  }
}

TEST_F(StoreTest, AutomaticCompactionAtTheThresholds) {
  auto box = open();
  std::vector<std::pair<Key, Value>> pairs;
  for (int i = 0; i < 400; ++i)
    pairs.emplace_back(i, i);
  box->putAll(pairs);
  for (int i = 0; i < 60; ++i)
    box->put(i, -i);
  EXPECT_EQ(box->deletedEntries(), 60u);  // 60 never compacts
  box->put(60, -60);                      // 61 dead of 400 live: 0.1525
  EXPECT_EQ(box->deletedEntries(), 0u);

  // The same 61 dead entries over 407 keys give 0.1499 and leave the box uncompacted, so the
  // trigger ratio lies between the two.
  auto other = open("other");
  pairs.clear();
  for (int i = 0; i < 407; ++i)
    pairs.emplace_back(i, i);
  other->putAll(pairs);
  for (int i = 0; i < 61; ++i)
    other->put(i, -i);
  EXPECT_EQ(other->deletedEntries(), 61u);  // 61 dead of 407: 0.1499
}

}  // namespace
}  // namespace quillet
