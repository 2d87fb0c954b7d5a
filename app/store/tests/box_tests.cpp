/*
 * Drives Box and StorageEngine through the StoreTest fixture, whose file system counts calls and
 * can fail a chosen one. It checks what users and the file see: reads after writes and after
 * restartEngine, key order, one event per frame, one append per write or batch, and all-or-nothing
 * writes. It also covers key normalisation, box names and their files, permissions, closing and
 * deleting boxes, engine start-up, QuilletList resolution and values that outlive their box. Many
 * tests write, restart the engine to force a reread from disk, then compare keys and values, so
 * both the in-memory state and the file are checked.
 */
#include <gtest/gtest.h>

#include <limits>

#include "store/aes_cipher.h"
#include "store/builtin_types.h"
#include "store/file_backend.h"
#include "store/quillet_error.h"
#include "store_fixture.h"

namespace quillet {
namespace {

using test::StoreTest;

// Runs f and returns the message of the QuilletError it throws, or "<no error>"; other exceptions
// fail the test.
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const QuilletError& e) {
    return e.message();
  }
  return "<no error>";
}

TEST_F(StoreTest, PutGetAndDefaults) {
  auto box = open();
  box->put(1, "one");
  EXPECT_EQ(box->get(1), Value("one"));  // at once
  box->put("nothing", Value());
  // A key stored with a null value counts as present, so the default is not used.
  EXPECT_EQ(box->get("nothing", "default"), Value());
  EXPECT_EQ(box->get("absent", "default"), Value("default"));
  box->putAll({{2, 2.5}, {"b", Value::intList({3, 1})}, {"a", true}});
  // keys() lists integer keys first in ascending order, then string keys in sorted order, whatever
  // the insertion order.
  EXPECT_EQ(box->keys(), (std::vector<Key>{1, 2, "a", "b", "nothing"}));
  EXPECT_EQ(box->length(), 5u);
  // Deleting an absent key is accepted and has no effect.
  box->deleteAll({1, "a", "absent"});
  EXPECT_EQ(box->keys(), (std::vector<Key>{2, "b", "nothing"}));

  restartEngine();
  box = open();
  EXPECT_EQ(box->keys(), (std::vector<Key>{2, "b", "nothing"}));
  EXPECT_EQ(box->get("b"), Value::intList({3, 1}));
  // After the reopen the count is 2, matching the two keys that were present when deleted; the
  // absent key added none.
  EXPECT_EQ(box->deletedEntries(), 2u);
}

TEST_F(StoreTest, EmptyWritesWriteNothingAndEmitNothing) {
  auto box = open();
  box->put(1, "x");
  std::vector<BoxEvent> events;
  auto subscription = box->watch([&](const BoxEvent& e) { events.push_back(e); });
  const auto before = readFile("box.quillet");
  const int writes = fs_->calls(test::FaultyFileSystem::Op::write);
  box->deleteAll({"absent", 99});
  box->putAll({});
  // Deleting only absent keys and an empty putAll leave the file byte for byte unchanged, make no
  // write call and emit no event.
  EXPECT_EQ(readFile("box.quillet"), before);
  EXPECT_EQ(fs_->calls(test::FaultyFileSystem::Op::write), writes);
  EXPECT_TRUE(events.empty());
}

TEST_F(StoreTest, EventsFollowEachWrite) {
  auto box = open();
  std::vector<BoxEvent> events;
  auto subscription = box->watch([&](const BoxEvent& e) { events.push_back(e); });
  box->put("k", 1);
  box->put("k", 2);
  box->deleteAll({"k"});
  ASSERT_EQ(events.size(), 3u);
  // The event for a put carries the new value and deleted set to false.
  EXPECT_EQ(events[0], (BoxEvent{"k", 1, false}));
  EXPECT_EQ(events[2], (BoxEvent{"k", 2, true}));  // the removed value
  EXPECT_TRUE(events[2].deleted);
  // After cancel the callback is no longer called.
  subscription.cancel();
  box->put("k", 3);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(StoreTest, EachWriteIsOneAppendAtTheEnd) {
  auto box = open();
  const int writes = fs_->writesTo(".quillet");
  box->putAll({{1, "a"}, {2, "b"}, {3, "c"}});
  box->put(4, "d");
  // putAll of three entries is one write and put is another: two in all.
  EXPECT_EQ(fs_->writesTo(".quillet") - writes, 2);
  // The write offset is the file's end, so the next frame is appended where the last one stopped.
  EXPECT_EQ(box->backend().writeOffset(), readFile("box.quillet").size());
  const auto frames = box->keystore().frames();
  EXPECT_EQ(frames[0]->offset, 0);
  // Frames lie back to back: each starts where the previous one ended.
  EXPECT_EQ(frames[3]->offset, frames[2]->offset + *frames[2]->length);
}

TEST_F(StoreTest, ABatchIsOneAppendOfItsOperationsInOrder) {
  auto box = open();
  box->putAll({{1, "a"}, {2, "b"}});
  std::vector<BoxEvent> events;
  auto subscription = box->watch([&](const BoxEvent& e) { events.push_back(e); });
  const int writes = fs_->writesTo(".quillet");
  WriteBatch batch;
  // A new key, a replaced one, a present key deleted, an absent one (writes nothing), a key
  // put and deleted again in the same batch, and a key deleted and put back.
  batch.put(3, "c").put("meta", 1).remove(1).remove(99).put(4, "d").remove(4).remove(2).put(2, "B");
  // The batch holds 8 operations; only the deletion of 99 writes no frame, so 7 frames go out in
  // one write.
  box->write(batch);
  EXPECT_EQ(fs_->writesTo(".quillet") - writes, 1);
  EXPECT_EQ(box->keys(), (std::vector<Key>{2, 3, "meta"}));
  EXPECT_EQ(box->get(2), Value("B"));
  ASSERT_EQ(events.size(), 7u);  // one per frame; the absent key's deletion has none
  // The third event is the deletion of key 1 and carries its old value "a".
  EXPECT_EQ(events[2], (BoxEvent{1, "a", true}));

  restartEngine();
  box = open();
  EXPECT_EQ(box->keys(), (std::vector<Key>{2, 3, "meta"}));
  EXPECT_EQ(box->get(2), Value("B"));
  // After the reopen the write offset again equals the file's end.
  EXPECT_EQ(box->backend().writeOffset(), readFile("box.quillet").size());
}

TEST_F(StoreTest, AFailedBatchChangesNothing) {
  auto box = open();
  box->putAll({{1, "a"}, {2, "b"}});
  const auto before = readFile("box.quillet");
  // The first write call fails, so the batch's single append never reaches the file.
  fs_->failAt(test::FaultyFileSystem::Op::write, 1);
  WriteBatch batch;
  batch.put(3, "c").put(1, "A").remove(2);
  EXPECT_THROW(box->write(batch), QuilletError);
  // Neither the keys nor the value of key 1 change in memory when the write fails.
  EXPECT_EQ(box->keys(), (std::vector<Key>{1, 2}));
  EXPECT_EQ(box->get(1), Value("a"));
  EXPECT_EQ(readFile("box.quillet"), before);
}

TEST_F(StoreTest, KeysAndValuesTheFormatCannotHoldChangeNothing) {
  auto box = open();
  box->put(1, "kept");
  const auto before = readFile("box.quillet");
  std::vector<BoxEvent> events;
  auto subscription = box->watch([&](const BoxEvent& e) { events.push_back(e); });
  struct Unregistered : Object {};
  // -1, 2^32 and a 256-byte string are keys the format cannot hold; each put must fail before
  // anything is written.
  EXPECT_THROW(box->put(-1, "x"), QuilletError);
  EXPECT_THROW(box->put(int64_t{1} << 32, "x"), QuilletError);
  EXPECT_THROW(box->put(std::string(256, 'k'), "x"), QuilletError);
  // A putAll with one bad entry writes none of its entries, not even the valid key 2.
  EXPECT_THROW(box->putAll({{2, "ok"}, {-3, "bad"}}), QuilletError);
  EXPECT_THROW(box->putAll({{2, "ok"}, {3, Value::make<Unregistered>()}}), QuilletError);
  // A value the format cannot encode fails with RangeError in the same all-or-nothing way.
  EXPECT_THROW(box->putAll({{2, "ok"}, {3, std::numeric_limits<int64_t>::max()}}), RangeError);
  EXPECT_THROW(box->put(2, Value::make<Duration>(std::numeric_limits<int64_t>::max())), RangeError);
  // Nested far deeper than a stack could free recursively, handed over as the only holder.
  for (int kind = 0; kind < 3; ++kind) {
    // Each round wraps deep in one more list, set or map, so after 100000 rounds the value is
    // nested 100000 levels deep.
    Value deep(1);
    for (int i = 0; i < 100000; ++i) {
      ValueMap map;
      map.set(Value(i), deep);
      deep = kind == 0   ? Value::list({deep})
             : kind == 1 ? Value::set(OrderedSet<Value>({deep}))
                         : Value::map(std::move(map));
    }
    // The refusal must come before anything is written, as the file comparison below checks.
    EXPECT_THROW(box->put(2, std::move(deep)), QuilletError);
  }
  EXPECT_EQ(readFile("box.quillet"), before);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(box->keys(), (std::vector<Key>{1}));
}

// Every call that takes a key treats an ill-formed UTF-8 key as put stores it.
TEST_F(StoreTest, KeysAreNormalisedTheSameWayOnEveryPath) {
  auto box = open();
  // 0xFF is never valid in UTF-8, so put stores the key with U+FFFD in its place.
  const std::string raw = "a\xFF";
  const std::string stored = "a\xEF\xBF\xBD";  // U+FFFD
  box->put(raw, 1);
  EXPECT_EQ(box->get(raw), Value(1));
  // Looking up by either the raw or the stored form finds the same entry.
  EXPECT_EQ(box->get(stored), Value(1));
  EXPECT_TRUE(box->containsKey(raw));
  EXPECT_EQ(box->keys(), (std::vector<Key>{stored}));
  box->putAll({{raw, 2}, {"a\xFE", 3}});  // both bad bytes become U+FFFD: one key
  EXPECT_EQ(box->length(), 1u);
  // Within one putAll the later entry for a key wins, so the value is 3.
  EXPECT_EQ(box->get(raw), Value(3));
  restartEngine();
  box = open();
  EXPECT_EQ(box->get(raw), Value(3));
  box->deleteAll({raw});
  // Deleting by the raw form removes the stored key, and the deletion survives a restart.
  EXPECT_FALSE(box->containsKey(stored));
  restartEngine();
  box = open();
  EXPECT_EQ(box->length(), 0u);
  // Keys that put refuses, every other call refuses too.
  for (const Key& bad : {Key(-1), Key(int64_t{1} << 32), Key(std::string(256, 'k'))}) {
    // Each bad key must be refused by reads and deletions too, not only by put.
    EXPECT_THROW(box->get(bad), QuilletError) << bad.toString();
    EXPECT_THROW(box->containsKey(bad), QuilletError) << bad.toString();
    EXPECT_THROW(box->deleteAll({bad}), QuilletError) << bad.toString();
  }
}

TEST_F(StoreTest, NamesAreCaseInsensitiveAndMakeTheirFiles) {
  // Names are compared and stored in lower case, so both calls return the same Box object.
  auto a = open("History_Plain");
  auto b = open("history_plain");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->name(), "history_plain");
  EXPECT_TRUE(exists("history_plain.quillet"));
  // Opening creates an empty box file and a lock file holding this JSON text.
  EXPECT_EQ(readFile("history_plain.quillet").size(), 0u);
  const auto lock = readFile("history_plain.lock");
  EXPECT_EQ(std::string(lock.begin(), lock.end()), R"({"isolated":false})");
  EXPECT_TRUE(engine_->isBoxOpen("HISTORY_PLAIN"));
  // The empty name, "..", and names with either slash are refused.
  for (const char* bad : {"", "..", "a/b", "a\\b"}) {
    EXPECT_THROW(open(bad), QuilletError) << bad;
  }
}

#ifndef _WIN32
// The boxes hold the user's history: the folders the store makes and every file it writes
// are the user's alone from the moment they exist.
TEST_F(StoreTest, FoldersAre0700AndFiles0600) {
  namespace fs = std::filesystem;
  // Keeps only the permission bits, so 0700 means read, write and search for the owner alone.
  const auto mode = [](const fs::path& p) {
    return static_cast<unsigned>(fs::status(p).permissions()) & 0777u;
  };
  // initAtPath must create both missing folders with mode 0700.
  engine_->initAtPath(dir_ / "deeper" / "store");
  auto box = open();
  EXPECT_EQ(mode(dir_ / "deeper"), 0700u);
  EXPECT_EQ(mode(dir_ / "deeper" / "store"), 0700u);
  const fs::path home = dir_ / "deeper" / "store";
  EXPECT_EQ(mode(home / "box.quillet"), 0600u);
  EXPECT_EQ(mode(home / "box.lock"), 0600u);
  for (int i = 0; i < 100; ++i)
    box->put(1, i);  // compacts: the new box file was the compaction file
  EXPECT_EQ(mode(home / "box.quillet"), 0600u);
  box->closeBox();
  auto bytes = readFile("deeper/store/box.quillet");
  bytes.push_back(7);  // a torn tail, saved aside at the next open
  writeFile("deeper/store/box.quillet", bytes);
  open();
  // Every file in the folder after the reopen, the saved-aside tail included, must be 0600.
  for (const auto& entry : fs::directory_iterator(home))
    EXPECT_EQ(mode(entry.path()), 0600u) << entry.path();
}
#endif

TEST_F(StoreTest, ClosedBoxLeavesTheEngineAndRefusesUse) {
  auto box = open();
  box->put(1, 1);
  box->closeBox();
  // closeBox on a box that is already closed does nothing.
  box->closeBox();  // nothing more
  EXPECT_FALSE(engine_->isBoxOpen("box"));
  EXPECT_EQ(messageOf([&] { engine_->lookupBox("box"); }),
            "Box not found. Did you forget to call Quillet.openBox()?");
  // Closing removes the lock file but keeps the data file.
  EXPECT_FALSE(exists("box.lock"));
  EXPECT_TRUE(exists("box.quillet"));
  for (const auto& use : std::vector<std::function<void()>>{
           [&] { box->get(1); }, [&] { box->length(); }, [&] { box->put(2, 2); },
           [&] { box->deleteAll({1}); }, [&] { box->compact(); }}) {
    EXPECT_EQ(messageOf(use), "Box has already been closed.");
  }
  // Opening after close gives a new Box object, which reads the data back from the file.
  EXPECT_NE(open(), box);  // opened anew
  EXPECT_EQ(open()->get(1), Value(1));
}

TEST_F(StoreTest, DeletingBoxesFromDisk) {
  auto box = open();
  box->put(1, 1);
  // The name matches in any case; the open box is closed before its files are deleted, so the old
  // handle then throws.
  engine_->deleteBoxFromDisk("BOX");  // open: closed, then its files go
  EXPECT_FALSE(engine_->isBoxOpen("box"));
  EXPECT_FALSE(exists("box.quillet"));
  EXPECT_FALSE(exists("box.lock"));
  EXPECT_THROW(box->get(1), QuilletError);

  open("other")->closeBox();
  // The file other.quilletc is removed along with the box's other files.
  writeFile("other.quilletc", std::vector<uint8_t>{1});
  engine_->deleteBoxFromDisk("other");
  EXPECT_TRUE(filesStartingWith("other").empty());
  // A name with no files is not an error.
  engine_->deleteBoxFromDisk("never");  // nothing to delete
}

TEST_F(StoreTest, EngineStartAndErrors) {
  StorageEngine fresh(fs_);
  // Before initEngine or initAtPath there is no home path, so openBox fails.
  EXPECT_EQ(messageOf([&] { fresh.openBox("x"); }),
            "You need to initialize Quillet or provide a path to store the box.");
  fresh.initEngine(dir_ / "sub");
  EXPECT_EQ(*fresh.homePath(), dir_ / "sub");
  // Calling initEngine twice keeps the start-up adapters, such as id 200, without a
  // duplicate-registration error.
  fresh.initEngine(dir_ / "sub");  // the start-up adapters stay, no duplicate error
  EXPECT_TRUE(fresh.isAdapterRegistered(200));
  fresh.openBox("x");
  // The box file is created under the path given to initEngine.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "sub" / "x.quillet"));
}

TEST_F(StoreTest, QuilletListsResolveOnlyWhenNoKeyIsPresent) {
  auto box = open("Items");
  box->put(1, "present");
  const QuilletList absent{"Items", {Key(5), Key("x")}};
  // The box name matches in any case; a list whose keys are all absent from the box resolves to an
  // empty result, while one naming the present key 1 throws.
  EXPECT_TRUE(engine_->resolveQuilletList(absent).empty());
  EXPECT_THROW(engine_->resolveQuilletList({"items", {Key(5), Key(1)}}), QuilletError);
  // A list naming a box that is not open fails with this message.
  EXPECT_EQ(messageOf([&] {
              engine_->resolveQuilletList({"Other", {}});
            }),
            "To use this list, you have to open the box \"Other\" first.");
  box->put("list", Value::quilletList(absent));  // stored and read back as written
  restartEngine();
  // The list value reads back unchanged after the restart.
  EXPECT_EQ(open("items")->get("list"), Value::quilletList(absent));
}

// String values read at opening share the buffer of the file's bytes (decrypted in place for an
// encrypted box): they stay valid after the box and the engine are gone, and a later write
// changes none of them.
TEST_F(StoreTest, ValuesReadAtOpeningOutliveTheirBox) {
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted);
    // Each call makes a new cipher with the same key, so the reopen uses an equal key in a
    // separate object.
    const auto cipher = [&]() -> std::shared_ptr<const AesCipher> {
      return encrypted ? std::make_shared<AesCipher>(std::vector<uint8_t>(32, 3)) : nullptr;
    };
    const std::string name = encrypted ? "secret" : "plain";
    const std::string text(3000, 't');
    ValueMap map;
    map.set("k", "map value");
    open(name, cipher())
        ->putAll({{1, Value(text)},
                  {2, Value::list({Value("in a list"), Value(7)})},
                  {3, Value::map(map)},
                  {4, Value("")}});
    restartEngine();
    auto box = open(name, cipher());
    const Value one = box->get(1), two = box->get(2), three = box->get(3), four = box->get(4);
    // The put after reading must leave the values already read unchanged.
    box->put(1, "replaced");
    box->closeBox();
    box.reset();
    // The box and engine are both released before the checks, so the values must hold their own
    // references to the bytes.
    engine_.reset();
    EXPECT_EQ(one.asString(), text);
    EXPECT_EQ(two.asList().at(0).asString(), "in a list");
    EXPECT_EQ(three.asMap().find(Value("k"))->asString(), "map value");
    EXPECT_EQ(four.asString(), "");
    // The engine was reset above, so it is restarted for the next round.
    restartEngine();
  }
}

TEST_F(StoreTest, StoredTypesSurviveReopen) {
  // The box is encrypted, so each type round-trips through encryption as well as encoding.
  auto box = open("typed", std::make_shared<AesCipher>(std::vector<uint8_t>(32, 9)));
  ValueMap map;
  map.set(1, "one");
  box->putAll({{"date", Value::make<DateTime>(1700000000000000, true)},
               {"big", Value::make<BigInt>(BigInt::fromUnsigned(UINT64_MAX))},
               {"map", Value::map(map)},
               {"color", Value::make<Color>(0.5, 0.25, 1.0, 0.0, ColorSpace::displayP3)}});
  restartEngine();
  box = open("typed", std::make_shared<AesCipher>(std::vector<uint8_t>(32, 9)));
  EXPECT_EQ(box->get("date"), Value::make<DateTime>(1700000000000000, true));
  // UINT64_MAX does not fit in int64, yet the BigInt keeps its full decimal value.
  EXPECT_EQ(box->get("big").objectAs<BigInt>()->decimal(), "18446744073709551615");
  EXPECT_EQ(box->get("map"), Value::map(map));
  EXPECT_EQ(box->get("color"), Value::make<Color>(0.5, 0.25, 1.0, 0.0, ColorSpace::displayP3));
}

}  // namespace
}  // namespace quillet
