// Boxes that cannot be written (read-only opening, files that are not regular files) and the
// set-aside copies of boxes that a key cannot read.
#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "store/aes_cipher.h"
#include "store/quillet_error.h"
#include "store_fixture.h"

namespace quillet {
namespace {

using test::StoreTest;
namespace fs = std::filesystem;

// A 32-byte key of one repeated byte, so different bytes give different keys.
std::shared_ptr<AesCipher> cipherOf(uint8_t byte) {
  return std::make_shared<AesCipher>(std::vector<uint8_t>(32, byte));
}

TEST_F(StoreTest, AReadOnlyBoxReadsWhatAnotherProcessHoldsAndRefusesWrites) {
  auto holder = open("shared");
  holder->put(1, "kept");
  holder->put("order", Value::intList({1}));
  // A second engine on the same directory: a writable open fails while the holder keeps its lock,
  // but a read-only one (the third argument) succeeds.
  StorageEngine second(fs_);
  second.initEngine(dir_);
  ASSERT_THROW(second.openBox("shared"), BoxLockedError);

  auto reader = second.openBox("shared", nullptr, true);
  EXPECT_EQ(reader->get(1), Value("kept"));
  const auto before = readFile("shared.quillet");
  EXPECT_THROW(reader->put(2, "new"), ReadOnlyBoxError);
  EXPECT_FALSE(reader->containsKey(2)) << "a refused write is rolled back in memory";
  EXPECT_EQ(readFile("shared.quillet"), before);
  reader->closeBox();
  // The holder keeps its lock file and goes on writing.
  EXPECT_TRUE(exists("shared.lock"));
  holder->put(3, "mine");
}

TEST_F(StoreTest, AReadOnlyBoxLeavesDamageAndMissingFilesAlone) {
  {
    auto box = open("torn");
    box->put(1, "first");
    box->put(2, "second");
    box->closeBox();
  }
  auto bytes = readFile("torn.quillet");
  bytes.resize(bytes.size() - 3);  // a torn last frame
  writeFile("torn.quillet", bytes);
  restartEngine();
  // Opened read-only, the box loads the whole first frame and drops the torn second one only in
  // memory.
  auto box = engine_->openBox("torn", nullptr, true);
  EXPECT_EQ(box->get(1), Value("first"));
  EXPECT_FALSE(box->containsKey(2));
  box->closeBox();
  EXPECT_EQ(readFile("torn.quillet"), bytes) << "nothing is cut or saved aside";
  EXPECT_TRUE(filesStartingWith("torn.quillet.corrupt-").empty());

  // A missing box opens empty when read-only and creates neither a box file nor a lock file.
  auto none = engine_->openBox("absent", nullptr, true);
  EXPECT_EQ(none->length(), 0u);
  none->closeBox();
  EXPECT_FALSE(exists("absent.quillet"));
  EXPECT_FALSE(exists("absent.lock"));
}

#ifndef _WIN32
TEST_F(StoreTest, ABoxThatIsNotARegularFileFailsToOpenInsteadOfSwallowingWrites) {
  fs::create_directories(dir_);
  // Neither a named pipe nor a symlink to /dev/null is a regular file, and both ways of opening
  // must refuse them.
  ASSERT_EQ(::mkfifo(path("fifo.quillet").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", path("null.quillet"));
  for (const char* name : {"fifo", "null"}) {
    SCOPED_TRACE(name);
    try {
      open(name);
      ADD_FAILURE() << "opened";
    } catch (const FileSystemError& e) {
      EXPECT_NE(e.message().find("not a regular file"), std::string::npos) << e.message();
    }
    EXPECT_THROW(engine_->openBox(name, nullptr, true), FileSystemError);
    // A failed open leaves no box registered under that name.
    EXPECT_FALSE(engine_->isBoxOpen(name));
  }
}
#endif

TEST_F(StoreTest, SettingAsideDropsEmptyFilesAndKeepsTheNewestCopies) {
  // An empty box file is not worth keeping.
  open("empty")->closeBox();
  ASSERT_TRUE(exists("empty.quillet"));
  EXPECT_TRUE(engine_->setBoxAside("empty").empty());
  EXPECT_FALSE(exists("empty.quillet"));
  EXPECT_TRUE(filesStartingWith("empty.quillet.").empty());

  std::vector<std::string> made;
  // Each pass writes a box and sets it aside, so only the newest kMaxSetAside of the five copies
  // may remain.
  for (int i = 0; i < 5; ++i) {
    auto box = open("box");
    box->put(1, "version " + std::to_string(i));
    box->closeBox();
    const auto kept = engine_->setBoxAside("box");
    ASSERT_EQ(kept.size(), 1u);
    made.push_back(kept[0].filename().string());
  }
  auto left = filesStartingWith("box.quillet.unreadable-");
  std::sort(left.begin(), left.end());
  // The names kept must be the last kMaxSetAside returned, compared as sorted lists.
  std::vector<std::string> newest(made.end() - StorageEngine::kMaxSetAside, made.end());
  std::sort(newest.begin(), newest.end());
  EXPECT_EQ(left, newest);
}

TEST_F(StoreTest, ASetAsideBoxComesBackForTheKeyThatReadsIt) {
  const auto oldKey = cipherOf(1);
  const auto newKey = cipherOf(2);
  {
    auto box = open("history", oldKey);
    box->put(1, "under the old key");
    box->closeBox();
  }
  // The key changed: the old box goes aside and a new one is written under the new key.
  ASSERT_EQ(engine_->setBoxAside("history").size(), 1u);
  // restoreBoxAside gives an empty optional when no copy reads with the key.
  EXPECT_FALSE(engine_->restoreBoxAside("history", newKey)) << "the new key reads none of them";
  {
    auto box = open("history", newKey);
    box->put(1, "under the new key");
    box->closeBox();
  }
  // The old key is back: its box is put back once the box file is out of the way.
  EXPECT_FALSE(engine_->restoreBoxAside("history", oldKey)) << "a box file is in place";
  ASSERT_EQ(engine_->setBoxAside("history").size(), 1u);
  // With the box file set aside, the old key finds its copy and moves it back. The path returned
  // names that copy, which no longer exists afterwards.
  const auto from = engine_->restoreBoxAside("history", oldKey);
  ASSERT_TRUE(from.has_value());
  EXPECT_EQ(open("history", oldKey)->get(1), Value("under the old key"));
  EXPECT_FALSE(exists(from->filename().string()));
  EXPECT_EQ(filesStartingWith("history.quillet.unreadable-").size(), 1u)
      << "the new key's box stays aside";
}

}  // namespace
}  // namespace quillet
