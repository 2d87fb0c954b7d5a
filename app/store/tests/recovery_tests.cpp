/*
 * Opens box files damaged in known ways and checks what survives. A frame, as the hand-built ones
 * here lay it out, has a 4-byte little-endian total length, a key type at offset 4, an int key
 * from offset 5, the value from offset 9, and a CRC-32 of everything before it. Tests flip, cut or
 * rewrite bytes at those offsets, then compare keys, values, the log, the file left on disk and
 * any corrupt- copy. Damage that breaks a checksum is cut and saved aside, intact frames that fail
 * to decode are skipped and kept, and a wrong key fails the open with nothing changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "store/aes_cipher.h"
#include "store/binary_writer.h"
#include "store/crc32.h"
#include "store/file_backend.h"
#include "store/lock_info.h"
#include "store/quillet_error.h"
#include "store_fixture.h"

namespace quillet {
namespace {

using test::StoreTest;

class RecoveryTest : public StoreTest {
 protected:
  // Writes n puts, one frame each, and returns the file and each frame's end offset.
  std::vector<uint8_t> writePuts(int n, std::vector<size_t>* ends) {
    auto box = open();
    for (int i = 0; i < n; ++i) {
      // Each value is longer than the one before, so the frames differ in size.
      box->put(i, "value " + std::to_string(i) + std::string(static_cast<size_t>(i), 'x'));
      // The write offset after each put is that frame's end, which the tests use as frame
      // boundaries.
      ends->push_back(box->backend().writeOffset());
    }
    box->closeBox();
    return readFile("box.quillet");
  }
};

TEST_F(RecoveryTest, TornWriteAtEveryByteKeepsEveryCompleteFrame) {
  std::vector<size_t> ends;
  const auto bytes = writePuts(6, &ends);
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    restartEngine();
    std::filesystem::remove_all(dir_);
    writeFile("box.quillet", std::span(bytes).first(cut));
    auto box = open();
    size_t complete = 0;
    // Frames that end at or before the cut are whole: with ends 20 and 45 and a cut at 44, one
    // frame stays.
    while (complete < ends.size() && ends[complete] <= cut)
      ++complete;
    ASSERT_EQ(box->length(), complete);
    for (size_t i = 0; i < complete; ++i) {
      EXPECT_EQ(box->get(static_cast<int64_t>(i)).asString().rfind("value " + std::to_string(i), 0),
                0u);
    }
    const size_t kept = complete == 0 ? 0 : ends[complete - 1];
    EXPECT_EQ(readFile("box.quillet").size(), kept);
    // The next write starts at the end of the last whole frame.
    box->put(100, "after");
    EXPECT_EQ(box->keystore().frames().back()->offset, static_cast<int64_t>(kept));
    const auto aside = filesStartingWith("box.quillet.corrupt-");
    // A copy is set aside only when bytes past the last whole frame were cut off.
    EXPECT_EQ(aside.size(), cut == kept ? 0u : 1u);
  }
}

TEST_F(RecoveryTest, FlippedByteLosesOnlyItsFrameWhichIsSavedAside) {
  std::vector<size_t> ends;
  auto bytes = writePuts(5, &ends);
  const size_t k = 2;
  struct Case {
    const char* name;
    size_t at;  // offset of the flipped byte
  };
  // Frame 2 runs from ends[1] to ends[2]. The cases hit a value byte, the second byte of its
  // length, and the last checksum byte.
  for (const Case& c : {Case{"value byte", ends[k - 1] + 12}, Case{"length byte", ends[k - 1] + 1},
                        Case{"checksum byte", ends[k] - 1}}) {
    SCOPED_TRACE(c.name);
    restartEngine();
    std::filesystem::remove_all(dir_);
    auto damaged = bytes;
    damaged[c.at] ^= 0x40;
    writeFile("box.quillet", damaged);
    log_.clear();
    auto box = open();
    EXPECT_EQ(box->keys(), (std::vector<Key>{0, 1, 3, 4}));
    EXPECT_TRUE(log_.contains("Recovering corrupted box."));
    // The frame's whole length is dropped, even when the damage was to its length field.
    EXPECT_TRUE(log_.contains("Dropped " + std::to_string(ends[k] - ends[k - 1]) +
                              " bytes from offset " + std::to_string(ends[k - 1])));
    const auto aside = filesStartingWith("box.quillet.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]),
              std::vector<uint8_t>(damaged.begin() + ends[k - 1], damaged.begin() + ends[k]));
    // The box file no longer holds the damaged frame.
    EXPECT_EQ(readFile("box.quillet").size(), bytes.size() - (ends[k] - ends[k - 1]));
    box->put(9, "after");
    restartEngine();
    // The shortened file takes a new write and reopens with it.
    EXPECT_EQ(open()->keys(), (std::vector<Key>{0, 1, 3, 4, 9}));
  }
}

TEST_F(RecoveryTest, LargeFilesLoadWhole) {
  auto box = open();
  for (int i = 0; i < 300; ++i)
    box->put(i, std::string(5000 + i, static_cast<char>('a' + i % 26)));
  box->put("huge", Value::bytes(Bytes(2500000, 3)));
  box->put(1000, "last");
  restartEngine();
  auto bytes = readFile("box.quillet");
  // Cutting three bytes tears the last frame, key 1000, so 301 keys stay: the 300 strings and
  // "huge".
  bytes.resize(bytes.size() - 3);  // and a torn tail
  writeFile("box.quillet", bytes);
  box = open();
  EXPECT_EQ(box->length(), 301u);
  EXPECT_EQ(box->get(299), Value(std::string(5299, static_cast<char>('a' + 299 % 26))));
  EXPECT_EQ(box->get("huge").asBytes().size(), 2500000u);
  EXPECT_EQ(box->get(1000, "gone"), Value("gone"));
  EXPECT_EQ(filesStartingWith("box.quillet.corrupt-").size(), 1u);
}

TEST_F(RecoveryTest, WrongOrMissingKeyFailsTheOpenAndLeavesTheFileUntouched) {
  const auto right = std::make_shared<AesCipher>(std::vector<uint8_t>(32, 1));
  const auto wrong = std::make_shared<AesCipher>(std::vector<uint8_t>(32, 2));
  open("secret", right)->putAll({{1, "a"}, {2, "b"}, {3, "c"}});
  open("plain")->putAll({{1, "a"}, {2, "b"}});
  restartEngine();
  auto secret = readFile("secret.quillet");
  secret.resize(secret.size() - 5);  // a torn last write does not change that
  writeFile("secret.quillet", secret);
  const auto plain = readFile("plain.quillet");
  struct Case {
    const char* name;
    const char* box;
    std::shared_ptr<AesCipher> cipher;
  };
  // A wrong key, a missing key and a key for a plain box are each reported as KeyMismatchError
  // before anything is cut, so the torn tail is still there afterwards.
  for (const Case& c : {Case{"another key", "secret", wrong}, Case{"no key", "secret", nullptr},
                        Case{"a key for a plain box", "plain", right}}) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(open(c.box, c.cipher), KeyMismatchError);
    EXPECT_EQ(readFile("secret.quillet"), secret);
    EXPECT_EQ(readFile("plain.quillet"), plain);
    EXPECT_FALSE(engine_->isBoxOpen(c.box));
    EXPECT_FALSE(exists(std::string(c.box) + ".lock"));
    EXPECT_TRUE(filesStartingWith(std::string(c.box) + ".quillet.corrupt").empty());
  }
  auto box = open("secret", right);
  EXPECT_EQ(box->get(2), Value("b"));
  EXPECT_EQ(box->length(), 2u);  // the torn frame is gone
}

TEST_F(RecoveryTest, DamageInTheFirstFrameOfAnEncryptedBoxIsNoWrongKey) {
  const auto cipher = std::make_shared<AesCipher>(std::vector<uint8_t>(32, 1));
  auto box = open("secret", cipher);
  box->put(1, "first");
  const size_t first = box->backend().writeOffset();
  box->putAll({{2, "b"}, {3, "c"}});
  restartEngine();
  const auto intact = readFile("secret.quillet");
  // The offsets are 0, 20 and the last byte of the first frame. Each must read as damage that
  // loses key 1, not as a wrong key.
  for (const size_t at : {size_t{0}, size_t{20}, first - 1}) {
    SCOPED_TRACE(at);
    auto bytes = intact;
    bytes[at] ^= 0x08;
    writeFile("secret.quillet", bytes);
    box = open("secret", cipher);
    EXPECT_EQ(box->keys(), (std::vector<Key>{2, 3}));
    EXPECT_EQ(box->get(3), Value("c"));
    // Each pass writes its damaged copy from the intact bytes, so an earlier open's cut does not
    // carry over.
    restartEngine();
  }
}

TEST_F(RecoveryTest, IntactFramesThatCannotBeDecodedAreSkippedAndKept) {
  auto box = open();
  box->putAll({{1, "one"}, {2, "two"}, {3, "three"}});
  box->put(2, "two again");
  restartEngine();
  // Frame 1 (key 2) gets a value with an unknown type id and a valid checksum.
  auto bytes = readFile("box.quillet");
  uint32_t first, second;
  // first is frame 0's length, which is also where frame 1 starts, and second is frame 1's length.
  std::memcpy(&first, bytes.data(), 4);
  std::memcpy(&second, bytes.data() + first, 4);
  // Offset 9 within a frame is its value's type byte. The checksum over the frame less its last 4
  // bytes is then written back, so only decoding fails.
  bytes[first + 9] = 0x16;
  const uint32_t crc = crc32(std::span(bytes).subspan(first, second - 4));
  std::memcpy(bytes.data() + first + second - 4, &crc, 4);
  // ... and the file ends with one whose key has an unknown key type.
  BinaryWriter writer(*engine_);
  Frame odd = Frame::put(7, "odd");
  writeFrame(writer, odd, nullptr);
  std::vector<uint8_t> tail(writer.toBytes().begin(), writer.toBytes().end());
  // Byte 4 of a frame holds its key type.
  tail[4] = 9;
  const uint32_t tailCrc = crc32(std::span(tail).first(tail.size() - 4));
  std::memcpy(tail.data() + tail.size() - 4, &tailCrc, 4);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  writeFile("box.quillet", bytes);

  box = open();
  EXPECT_EQ(box->get(1), Value("one"));
  EXPECT_EQ(box->get(2), Value("two again"));  // the later frame of key 2 stands
  EXPECT_EQ(box->get(3), Value("three"));
  // The warning names frame 1's offset, and no recovery runs, since every checksum holds.
  EXPECT_TRUE(log_.contains("WARNING: Skipping the frame at offset " + std::to_string(first)));
  EXPECT_FALSE(log_.contains("Recovering corrupted box."));
  EXPECT_EQ(readFile("box.quillet"), bytes);  // nothing cut
  EXPECT_TRUE(filesStartingWith("box.quillet.corrupt").empty());
  box->compact();  // the key-2 frame it replaced is dead; the keyless one is kept
  const auto compacted = readFile("box.quillet");
  // The frame with the unknown key type survives compaction byte for byte.
  EXPECT_TRUE(std::search(compacted.begin(), compacted.end(), tail.begin(), tail.end()) !=
              compacted.end());
  restartEngine();
  EXPECT_EQ(open()->keys(), (std::vector<Key>{1, 2, 3}));
}

// A frame with a sound checksum whose value is out of range, or nested too deep (as a writer
// without those checks could store), is skipped; the box opens with every other frame.
TEST_F(RecoveryTest, ValuesOutOfRangeOrTooDeepSkipOnlyTheirFrame) {
  open()->putAll({{1, "one"}, {3, "three"}});
  restartEngine();
  auto bytes = readFile("box.quillet");
  const auto frameFor = [](uint8_t key, const std::vector<uint8_t>& value) {
    // Length = value + 13: 4 for the length, 1 for the key type, 4 for the key and 4 for the
    // checksum.
    const size_t length = value.size() + 5 + 8;
    std::vector<uint8_t> frame(length, 0);
    const auto setU32 = [&](size_t at, uint32_t v) {
      for (size_t i = 0; i < 4; ++i)
        frame[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    setU32(0, static_cast<uint32_t>(length));
    frame[5] = key;
    for (size_t i = 0; i < value.size(); ++i)
      frame[9 + i] = value[i];
    setU32(length - 4, crc32(std::span(frame).first(length - 4)));
    return frame;
  };
  std::vector<uint8_t> twoTo63 = test::hex("01 " + test::f64(9223372036854775808.0));
  std::vector<uint8_t> deep;
  for (int i = 0; i < 100000; ++i)
    deep.insert(deep.end(), {0x0A, 1, 0, 0, 0});
  deep.push_back(0);
  std::vector<uint8_t> duration = test::hex("14 " + test::f64(9.3e15));
  // Keys 5, 6 and 7 get the three values the box must not accept; key 8 gets one it reads back as
  // "abc".
  for (const auto& frame : {frameFor(5, twoTo63), frameFor(6, deep), frameFor(7, duration),
                            frameFor(8, test::hex("04 03 00 00 00 61 62 63"))}) {
    bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
  writeFile("box.quillet", bytes);
  auto box = open();
  EXPECT_EQ(box->keys(), (std::vector<Key>{1, 3, 8}));
  EXPECT_EQ(box->get(8), Value("abc"));
  size_t warnings = 0;
  for (const auto& line : log_.lines())
    warnings += line.rfind("WARNING: Skipping the frame", 0) == 0 ? 1 : 0;
  // One warning for each of keys 5, 6 and 7.
  EXPECT_EQ(warnings, 3u);
  box->put(9, "more");
  restartEngine();
  EXPECT_EQ(open()->keys(), (std::vector<Key>{1, 3, 8, 9}));
}

TEST_F(RecoveryTest, AnUnreadableLatestFrameIsKeptUntilItsKeyIsWrittenAgain) {
  open()->putAll({{1, "one"}, {2, "two"}});
  restartEngine();
  auto bytes = readFile("box.quillet");
  uint32_t first;
  std::memcpy(&first, bytes.data(), 4);
  // Frame 0 holds key 1 and is its only frame. The checksum is recomputed so the frame stays
  // intact but unreadable.
  bytes[9] = 0x16;  // key 1's value: unknown type id
  const uint32_t crc = crc32(std::span(bytes).first(first - 4));
  std::memcpy(bytes.data() + first - 4, &crc, 4);
  writeFile("box.quillet", bytes);
  auto box = open();
  EXPECT_EQ(box->get(1, "absent"), Value("absent"));
  box->deleteAll({2});
  box->compact();
  // After the deletion and compaction, the file holds just frame 0's original bytes: an unreadable
  // frame that might be its key's latest is kept.
  EXPECT_EQ(readFile("box.quillet"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + first));
  box->put(1, "new");
  // Once key 1 has a readable later frame, compaction drops the unreadable one, so the next open
  // warns of nothing.
  box->compact();
  restartEngine();
  log_.clear();
  box = open();
  EXPECT_EQ(box->get(1), Value("new"));
  EXPECT_FALSE(log_.contains("WARNING: Skipping"));
}

// An encrypted value that passes its checksum but fails its padding, decrypted in place among
// the file's bytes: it is skipped, and the values after it decrypt as they should.
TEST_F(RecoveryTest, AnEncryptedValueWithBadPaddingAmongGoodOnes) {
  const auto cipher = [] { return std::make_shared<AesCipher>(std::vector<uint8_t>(32, 5)); };
  open("box", cipher())->putAll({{1, "one"}, {2, std::string(100, '2')}, {3, "three"}});
  restartEngine();
  auto bytes = readFile("box.quillet");
  uint32_t first, second;
  std::memcpy(&first, bytes.data(), 4);
  std::memcpy(&second, bytes.data() + first, 4);
  // Key 2's plain value (105 bytes) ends in seven padding bytes 07; a change to the ciphertext
  // block before the last changes the last plain byte alike: 07 ^ 5A is no padding.
  const size_t end = first + second - 4;
  // end is where the checksum starts, so the last cipher block runs from end - 16 to end - 1, and
  // end - 17 is the last byte of the block before it.
  bytes[end - 17] ^= 0x5A;
  // An encrypted frame's checksum is seeded with the key's CRC.
  const uint32_t crc = crc32(std::span(bytes).subspan(first, second - 4), cipher()->keyCrc());
  std::memcpy(bytes.data() + end, &crc, 4);
  writeFile("box.quillet", bytes);
  auto box = open("box", cipher());
  EXPECT_TRUE(log_.contains("Invalid or corrupted pad block"));
  EXPECT_EQ(box->get(1), Value("one"));
  EXPECT_EQ(box->get(2, "absent"), Value("absent"));
  EXPECT_EQ(box->get(3), Value("three"));
  box->closeBox();
  // Skipping the frame changes nothing on disk.
  EXPECT_EQ(readFile("box.quillet"), bytes);
}

TEST_F(RecoveryTest, LeftoverCompactionFiles) {
  open()->put(1, "box");
  restartEngine();
  // A leftover compaction file beside an intact box file is discarded.
  writeFile("box.quilletc", std::vector<uint8_t>{9, 9, 9});
  EXPECT_EQ(open()->get(1), Value("box"));
  EXPECT_FALSE(exists("box.quilletc"));

  restartEngine();
  // With only the compaction file present, it becomes the box file again.
  std::filesystem::rename(path("box.quillet"), path("box.quilletc"));
  EXPECT_EQ(open()->get(1), Value("box"));
  EXPECT_TRUE(log_.contains("Restoring compacted file."));
  EXPECT_TRUE(exists("box.quillet"));
  EXPECT_FALSE(exists("box.quilletc"));
}

TEST_F(RecoveryTest, LockFileFromAnEarlierRun) {
  writeFile("box.lock", std::vector<uint8_t>{'{', '"', 'i', 's', 'o', 'l', 'a', 't', 'e', 'd', '"',
                                             ':', 't', 'r', 'u', 'e', '}'});
  // The old lock says isolated, so opening logs a message and rewrites the lock with isolated
  // false.
  open();
  EXPECT_TRUE(log_.contains(
      "You are opening this box with Quillet, but this box was previously opened with"));
  const auto lock = readFile("box.lock");
  EXPECT_EQ(std::string(lock.begin(), lock.end()), R"({"isolated":false})");
}

TEST(LockInfo, ReadsOnlyABooleanIsolatedFlag) {
  // Only an object whose isolated member is the literal true counts. A string, number or null, an
  // unclosed object, an array, and empty or non-JSON text all give false.
  const std::vector<std::pair<std::string, bool>> cases = {
      {R"({"isolated":true})", true},
      {R"( { "other" : [1, {"a": null}], "isolated" : true } )", true},
      {R"({"isolated":false})", false},
      {R"({"isolated":null})", false},
      {R"({})", false},
      {R"({"isolated":"true"})", false},
      {R"({"isolated":1})", false},
      {R"({"isolated":true)", false},
      {R"([true])", false},
      {"", false},
      {"garbage", false},
  };
  for (const auto& [json, isolated] : cases)
    EXPECT_EQ(LockInfo::fromJson(json).isolated, isolated) << json;
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// One flipped byte anywhere in a file of frames loses only the frame it hit: the open keeps
// every other frame, before and after it, exactly as replaying them would.
TEST_F(RecoveryTest, AFlippedByteAnywhereLosesOnlyItsFrame) {
  test::Registry registry;
  std::mt19937 random(3);
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    const auto cipher =
        encrypted ? std::make_shared<AesCipher>(std::vector<uint8_t>(32, 9)) : nullptr;
    BinaryWriter writer(registry);
    std::vector<Frame> frames;
    std::vector<size_t> ends;
    // Keys repeat (i % 11 for puts, i % 7 for deletions), so losing one frame can bring back an
    // earlier value or a deleted key.
    for (int i = 0; i < 40; ++i) {
      Frame frame = random() % 5 == 0 ? Frame::deletion(i % 7)
                                      : Frame::put(i % 11, std::string(random() % 300, 'q'));
      writeFrame(writer, frame, cipher.get());
      frames.push_back(frame);
      ends.push_back(writer.offset());
    }
    const std::vector<uint8_t> whole(writer.toBytes().begin(), writer.toBytes().end());
    for (int trial = 0; trial < 60; ++trial) {
      const size_t at = random() % whole.size();
      // The first end past the byte names the frame it lies in: with ends 30 and 70, byte 30 is in
      // frame 1.
      const size_t hit =
          static_cast<size_t>(std::upper_bound(ends.begin(), ends.end(), at) - ends.begin());
      SCOPED_TRACE("byte " + std::to_string(at) + " in frame " + std::to_string(hit));
      // The expected state replays every frame except the hit one, keyed by toString so it
      // compares with what the box loads.
      std::map<std::string, Value> expected;
      for (size_t f = 0; f < frames.size(); ++f) {
        if (f == hit)
          continue;
        if (frames[f].deleted) {
          expected.erase(frames[f].key.toString());
        } else {
          expected[frames[f].key.toString()] = frames[f].value;
        }
      }
      auto damaged = whole;
      damaged[at] ^= static_cast<uint8_t>(1u << (random() % 8));
      restartEngine();
      std::filesystem::remove_all(dir_);
      writeFile("box.quillet", damaged);
      auto box = open("box", cipher);
      std::map<std::string, Value> loaded;
      for (const Key& key : box->keys())
        loaded[key.toString()] = box->get(key);
      EXPECT_EQ(loaded, expected);
      // Each single flip leads to exactly one set-aside copy.
      EXPECT_EQ(filesStartingWith("box.quillet.corrupt-").size(), 1u);
      // What is left in the file reads back the same, with nothing to recover.
      restartEngine();
      log_.clear();
      box = open("box", cipher);
      EXPECT_EQ(box->length(), expected.size());
      EXPECT_FALSE(log_.contains("Recovering corrupted box."));
    }
  }
}

}  // namespace
}  // namespace quillet
