/*
 * Checks IndexableSkipList keyed by Key against the key order and against a std::map model. The
 * randomised tests drive inserts, replacements and removals from fixed seeds and compare length
 * after every step. They call checkInvariants periodically, and at the end they walk the model in
 * order to confirm that positional at(i) and get(key) agree with it. Other cases cover the empty
 * list, integer-before-string and UTF-16 ordering, and that replacing leaves length and height
 * alone. They also check that height changes by at most one per operation and that a very long
 * list can be destroyed.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "store/indexable_skip_list.h"
#include "store/key_order.h"

namespace quillet {
namespace {

using List = IndexableSkipList<Key, int, KeyCompare>;

// Collects keys in the order forEach visits them, which the ordering tests expect to be ascending.
std::vector<Key> keysOf(const List& list) {
  std::vector<Key> keys;
  list.forEach([&](const Key& k, int) { keys.push_back(k); });
  return keys;
}

TEST(SkipList, EmptyList) {
  // The constructor argument is the seed; an empty list still reports height 1, and at(0) on it
  // returns null.
  List list(1);
  EXPECT_EQ(list.height(), 1);
  EXPECT_EQ(list.length(), 0u);
  EXPECT_EQ(list.get(Key(1)), nullptr);
  EXPECT_EQ(list.remove(Key("a")), std::nullopt);
  EXPECT_EQ(list.at(0), nullptr);
  EXPECT_TRUE(list.checkInvariants());
}

TEST(SkipList, IntegersBeforeStringsAndStringsByCodeUnit) {
  List list(2);
  for (const Key& k : {Key(10), Key("a"), Key(2), Key("B")})
    list.insert(k, 0);
  // All integer keys sort before any string key, and strings compare by code unit, so uppercase
  // "B" precedes "a".
  EXPECT_EQ(keysOf(list), (std::vector<Key>{Key(2), Key(10), Key("B"), Key("a")}));
  // U+FFFF sorts after U+10000 in UTF-16 (a lead surrogate), U+D7FF before it.
  List u(3);
  for (const char* k : {"\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xED\x9F\xBF"})
    u.insert(Key(k), 0);
  EXPECT_EQ(keysOf(u),
            (std::vector<Key>{Key("\xED\x9F\xBF"), Key("\xF0\x90\x80\x80"), Key("\xEF\xBF\xBF")}));
}

TEST(SkipList, ReplacingKeepsLengthAndStructure) {
  List list(4);
  for (int i = 0; i < 50; ++i)
    list.insert(Key(i), i);
  const int height = list.height();
  // insert returns the value it replaced (20, stored when i was 20) and nullopt for a new key.
  EXPECT_EQ(list.insert(Key(20), 99), 20);
  EXPECT_EQ(list.length(), 50u);
  EXPECT_EQ(list.height(), height);
  EXPECT_EQ(*list.get(Key(20)), 99);
  EXPECT_TRUE(list.checkInvariants());
}

TEST(SkipList, RandomisedAgainstAnOrderedMap) {
  // Fixed seeds keep each run reproducible; the generator seed is derived from the list seed so
  // each pass takes a different path.
  for (const uint64_t seed : {11u, 12u, 13u}) {
    List list(seed);
    std::map<Key, int, KeyLess> model;
    std::mt19937_64 random(seed * 7);
    // About one key in three is a string of one to three copies of one of four letters, and the
    // rest are integers 0..399, so keys repeat often and both the replace and the remove-hit paths
    // run.
    const auto randomKey = [&]() -> Key {
      if (random() % 3 == 0)
        return Key(std::string(1 + random() % 3, char('a' + random() % 4)));
      return Key(static_cast<int64_t>(random() % 400));
    };
    for (int step = 0; step < 6000; ++step) {
      const Key key = randomKey();
      // Roughly a third of steps remove; removal must return the stored value exactly when the
      // model held the key.
      if (random() % 3 == 0) {
        const auto it = model.find(key);
        const auto removed = list.remove(key);
        ASSERT_EQ(removed.has_value(), it != model.end());
        if (it != model.end()) {
          EXPECT_EQ(*removed, it->second);
          model.erase(it);
        }
      } else {
        const int value = step;
        const auto it = model.find(key);
        const auto replaced = list.insert(key, value);
        ASSERT_EQ(replaced.has_value(), it != model.end());
        model[key] = value;
      }
      ASSERT_EQ(list.length(), model.size());
      ASSERT_GE(list.height(), 1);
      // Height must stay within 1..12 however many nodes are present.
      ASSERT_LE(list.height(), 12);
      // Full invariant checks are costly, so they run every 500 steps and once more at the end.
      if (step % 500 == 0) {
        ASSERT_TRUE(list.checkInvariants()) << step;
      }
    }
    ASSERT_TRUE(list.checkInvariants());
    // model iterates in KeyLess order, so its i-th entry must be what at(i) returns, with the key
    // delivered through the out-pointer.
    size_t i = 0;
    for (const auto& [key, value] : model) {
      const Key* atKey = nullptr;
      const int* atValue = list.at(i++, &atKey);
      ASSERT_NE(atValue, nullptr);
      EXPECT_EQ(*atKey, key);
      EXPECT_EQ(*atValue, value);
      EXPECT_EQ(*list.get(key), value);
    }
    // Draining every key must bring the list back to length 0 with invariants intact.
    for (const auto& [key, value] : model)
      list.remove(key);
    EXPECT_EQ(list.length(), 0u);
    EXPECT_TRUE(list.checkInvariants());
  }
}

// Keys after every key take the append path; removals at the end and inserts in the middle
// between them must leave it pointing at the right last node of every level.
TEST(SkipList, AppendsMixedWithRemovalsAtTheEndAndInsertsInTheMiddle) {
  for (const uint64_t seed : {21u, 22u, 23u}) {
    List list(seed);
    std::map<Key, int, KeyLess> model;
    std::mt19937_64 random(seed * 5);
    // next only grows, by 1 to 3 per append, so every appended key is greater than all keys
    // present.
    int64_t next = 0;
    for (int step = 0; step < 4000; ++step) {
      const auto op = random() % 10;
      // Appends also run whenever the model is empty, so std::prev(model.end()) below is never
      // taken on an empty map.
      if (op < 5 || model.empty()) {
        next += 1 + static_cast<int64_t>(random() % 3);
        ASSERT_FALSE(list.insert(Key(next), step).has_value());
        model[Key(next)] = step;
      } else if (op < 7) {
        const Key last = std::prev(model.end())->first;
        ASSERT_TRUE(list.remove(last).has_value());
        model.erase(last);
      } else if (op < 9) {
        // Keys in 0..next may hit an existing key, which becomes a replacement, or fill a gap in
        // the middle.
        const Key key(static_cast<int64_t>(random() % static_cast<uint64_t>(next + 1)));
        list.insert(key, step);
        model[key] = step;
      } else {
        const Key key(static_cast<int64_t>(random() % static_cast<uint64_t>(next + 1)));
        // A random removal must succeed exactly when the model erased one entry.
        ASSERT_EQ(list.remove(key).has_value(), model.erase(key) == 1);
      }
      ASSERT_EQ(list.length(), model.size());
      // Checked every 50 steps, more often than in the test above.
      if (step % 50 == 0) {
        ASSERT_TRUE(list.checkInvariants()) << step;
      }
    }
    ASSERT_TRUE(list.checkInvariants());
    size_t i = 0;
    for (const auto& [key, value] : model) {
      const Key* atKey = nullptr;
      ASSERT_EQ(*list.at(i++, &atKey), value);
      EXPECT_EQ(*atKey, key);
    }
  }
}

// Sequential inserts, then sequential removals; each single operation may raise or lower height by
// at most one.
TEST(SkipList, HeightMovesByAtMostOnePerOperation) {
  List list(21);
  int previous = list.height();
  for (int i = 0; i < 3000; ++i) {
    list.insert(Key(i), i);
    EXPECT_LE(list.height(), previous + 1);
    previous = list.height();
  }
  // 3000 keys must have grown the list past height 5.
  EXPECT_GT(list.height(), 5);
  for (int i = 0; i < 3000; ++i) {
    list.remove(Key(i));
    EXPECT_GE(list.height(), previous - 1);
    previous = list.height();
  }
  EXPECT_GE(list.height(), 1);
  EXPECT_TRUE(list.checkInvariants());
}

// Passes only if freeing 200000 nodes completes; a destructor that recursed through each next node
// could exhaust the stack at this length.
TEST(SkipList, LongListDestroysWithoutRecursion) {
  auto list = std::make_unique<List>(5);
  for (int i = 0; i < 200000; ++i)
    list->insert(Key(i), i);
  // reset destroys the list inside the test body, so a crash is attributed to this test.
  list.reset();
}

}  // namespace
}  // namespace quillet
