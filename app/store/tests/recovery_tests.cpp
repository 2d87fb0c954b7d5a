#include <gtest/gtest.h>

#include <cstring>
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
      box->put(i, "value " + std::to_string(i) + std::string(static_cast<size_t>(i), 'x'));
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
    EXPECT_EQ(aside.size(), cut == kept ? 0u : 1u);
  }
}

TEST_F(RecoveryTest, FlippedByteKeepsEarlierFramesAndSavesTheRestAside) {
  std::vector<size_t> ends;
  auto bytes = writePuts(5, &ends);
  const size_t k = 2;
  bytes[ends[k - 1] + 6] ^= 0x40;  // inside frame k
  restartEngine();
  writeFile("box.quillet", bytes);
  auto box = open();
  EXPECT_EQ(box->keys(), (std::vector<Key>{0, 1}));
  EXPECT_TRUE(log_.contains("Recovering corrupted box."));
  EXPECT_EQ(readFile("box.quillet").size(), ends[k - 1]);
  const auto aside = filesStartingWith("box.quillet.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readFile(aside[0]),
            std::vector<uint8_t>(bytes.begin() + static_cast<long>(ends[k - 1]), bytes.end()));
  EXPECT_TRUE(log_.contains("Dropped " + std::to_string(bytes.size() - ends[k - 1]) +
                            " bytes from offset " + std::to_string(ends[k - 1])));
}

TEST_F(RecoveryTest, LargeFilesLoadAcrossReadWindows) {
  auto box = open();
  for (int i = 0; i < 300; ++i)
    box->put(i, std::string(5000 + i, static_cast<char>('a' + i % 26)));
  box->put("huge", Value::bytes(Bytes(2500000, 3)));  // larger than one read window
  box->put(1000, "last");
  restartEngine();
  auto bytes = readFile("box.quillet");
  bytes.resize(bytes.size() - 3);  // and a torn tail
  writeFile("box.quillet", bytes);
  box = open();
  EXPECT_EQ(box->length(), 301u);
  EXPECT_EQ(box->get(299), Value(std::string(5299, static_cast<char>('a' + 299 % 26))));
  EXPECT_EQ(box->get("huge").asBytes().size(), 2500000u);
  EXPECT_EQ(box->get(1000, "gone"), Value("gone"));
  EXPECT_EQ(filesStartingWith("box.quillet.corrupt-").size(), 1u);
}

TEST_F(RecoveryTest, WrongKeyFailsTheOpenAndLeavesTheFileUntouched) {
  const auto right = std::make_shared<AesCipher>(std::vector<uint8_t>(32, 1));
  const auto wrong = std::make_shared<AesCipher>(std::vector<uint8_t>(32, 2));
  open("secret", right)->putAll({{1, "a"}, {2, "b"}});
  restartEngine();
  const auto before = readFile("secret.quillet");
  EXPECT_THROW(open("secret", wrong), KeyMismatchError);
  EXPECT_EQ(readFile("secret.quillet"), before);
  EXPECT_FALSE(engine_->isBoxOpen("secret"));
  EXPECT_FALSE(exists("secret.lock"));
  EXPECT_TRUE(filesStartingWith("secret.quillet.corrupt").empty());
  auto box = open("secret", right);
  EXPECT_EQ(box->get(2), Value("b"));
}

TEST_F(RecoveryTest, UnreadableFramesThatPassTheChecksumFailTheOpen) {
  open()->put(1, "x");
  restartEngine();
  // A frame with a valid checksum whose value has an unknown type id.
  auto bytes = readFile("box.quillet");
  bytes[9] = 0x16;
  const uint32_t length = static_cast<uint32_t>(bytes.size());
  const uint32_t crc = crc32(std::span(bytes).first(length - 4));
  std::memcpy(bytes.data() + length - 4, &crc, 4);
  writeFile("box.quillet", bytes);
  EXPECT_THROW(open(), QuilletError);
  EXPECT_EQ(readFile("box.quillet"), bytes);
  EXPECT_FALSE(exists("box.lock"));  // the lock this open took is released
  EXPECT_FALSE(engine_->isBoxOpen("box"));
}

TEST_F(RecoveryTest, LeftoverCompactionFiles) {
  open()->put(1, "box");
  restartEngine();
  writeFile("box.quilletc", std::vector<uint8_t>{9, 9, 9});
  EXPECT_EQ(open()->get(1), Value("box"));
  EXPECT_FALSE(exists("box.quilletc"));

  restartEngine();
  std::filesystem::rename(path("box.quillet"), path("box.quilletc"));
  EXPECT_EQ(open()->get(1), Value("box"));
  EXPECT_TRUE(log_.contains("Restoring compacted file."));
  EXPECT_TRUE(exists("box.quillet"));
  EXPECT_FALSE(exists("box.quilletc"));
}

TEST_F(RecoveryTest, LockFileFromAnEarlierRun) {
  writeFile("box.lock", std::vector<uint8_t>{'{', '"', 'i', 's', 'o', 'l', 'a', 't', 'e', 'd', '"',
                                             ':', 't', 'r', 'u', 'e', '}'});
  open();
  EXPECT_TRUE(log_.contains(
      "You are opening this box with Quillet, but this box was previously opened with"));
  const auto lock = readFile("box.lock");
  EXPECT_EQ(std::string(lock.begin(), lock.end()), R"({"isolated":false})");
}

TEST(LockInfo, ReadsOnlyABooleanIsolatedFlag) {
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

// Loading in windows of any size finds exactly the frames, and the bad offset, that parsing
// the whole file at once finds.
TEST_F(RecoveryTest, WindowedLoadingMatchesWholeFileParsing) {
  test::Registry registry;
  std::mt19937 random(3);
  BinaryWriter writer(registry);
  for (int i = 0; i < 40; ++i) {
    Frame frame = random() % 5 == 0 ? Frame::deletion(i % 7)
                                    : Frame::put(i % 11, std::string(random() % 300, 'q'));
    writeFrame(writer, frame, nullptr);
  }
  const std::vector<uint8_t> whole(writer.toBytes().begin(), writer.toBytes().end());
  std::vector<std::vector<uint8_t>> files = {whole, {}};
  for (int k = 0; k < 6; ++k) {
    auto cut = whole;
    cut.resize(random() % whole.size());
    files.push_back(cut);
    auto flipped = whole;
    flipped[random() % whole.size()] ^= 0x10;
    files.push_back(flipped);
  }
  for (size_t f = 0; f < files.size(); ++f) {
    std::vector<std::string> expected;
    FramesParseResult parsed;
    try {
      parsed = framesFromBytes(files[f], registry, nullptr,
                               [&](Frame&& fr) { expected.push_back(fr.toString()); });
    } catch (const QuilletError&) {
      continue;  // damage inside an intact-looking frame: the open fails either way
    }
    for (const size_t window : {1, 3, 16, 100, 4096}) {
      SCOPED_TRACE("file " + std::to_string(f) + " window " + std::to_string(window));
      std::filesystem::remove_all(dir_);
      writeFile("w.quillet", files[f]);
      std::vector<std::string> loaded;
      auto backend = FileStorageBackend::openBackend(
          fs_, dir_, "w", nullptr, registry, [&](Frame&& fr) { loaded.push_back(fr.toString()); },
          window);
      EXPECT_EQ(loaded, expected);
      EXPECT_EQ(backend->writeOffset(),
                parsed.badOffset < 0 ? files[f].size() : static_cast<size_t>(parsed.badOffset));
      backend->closeFiles();
    }
  }
}

}  // namespace
}  // namespace quillet
