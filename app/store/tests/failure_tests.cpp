#include <gtest/gtest.h>

#include <map>

#include "store/file_backend.h"
#include "store/quillet_error.h"
#include "store_fixture.h"

namespace quillet {
namespace {

using test::FaultyFileSystem;
using test::StoreTest;
using Op = FaultyFileSystem::Op;

// "v<i>" (built by appending: GCC 12 at -O3 warns falsely on "v" + std::to_string(i)).
std::string tagged(int i) {
  std::string s = "v";
  s += std::to_string(i);
  return s;
}

class FailureTest : public StoreTest {
 protected:
  std::map<int64_t, std::string> contents(Box& box) {
    std::map<int64_t, std::string> out;
    for (const Key& key : box.keys())
      out[key.asInt()] = box.get(key).asString();
    return out;
  }
};

TEST_F(FailureTest, FailedAppendRollsBackAndLeavesTheFileAsBefore) {
  for (const bool truncateFails : {false, true}) {
    SCOPED_TRACE(truncateFails);
    restartEngine();
    std::filesystem::remove_all(dir_);
    auto box = open();
    box->putAll({{1, "one"}, {2, "two"}});
    const auto before = readFile("box.quillet");
    std::vector<BoxEvent> events;
    auto subscription = box->watch([&](const BoxEvent& e) { events.push_back(e); });

    if (truncateFails) {
      fs_->failAnyAt(1, true);  // the write and the truncate back both fail
    } else {
      fs_->failAt(Op::write, 1);
    }
    EXPECT_THROW(box->putAll({{2, "changed"}, {3, "new"}}), FileSystemError);
    fs_->heal();
    EXPECT_EQ(contents(*box), (std::map<int64_t, std::string>{{1, "one"}, {2, "two"}}));
    ASSERT_EQ(events.size(), 4u);  // two puts, then their undoing
    EXPECT_EQ(events[2], (BoxEvent{2, "two", false}));
    EXPECT_EQ(events[3], (BoxEvent{3, "new", true}));
    if (!truncateFails) {
      EXPECT_EQ(readFile("box.quillet"), before);
    }

    // The box stays usable, and the next write lands where the failed one began.
    box->put(4, "four");
    EXPECT_EQ(box->keystore().frames().back()->offset, static_cast<int64_t>(before.size()));
    restartEngine();
    box = open();
    EXPECT_EQ(contents(*box),
              (std::map<int64_t, std::string>{{1, "one"}, {2, "two"}, {4, "four"}}));
    EXPECT_TRUE(filesStartingWith("box.quillet.corrupt").empty());
  }
}

// Runs a fixed workload with the n-th file call failing (once, or from then on) and checks
// after each run that every acknowledged write is on disk and nothing else is.
TEST_F(FailureTest, FailAtEveryCallOfAWorkload) {
  for (const bool sticky : {false, true}) {
    int n = 1;
    for (;; ++n) {
      SCOPED_TRACE(std::to_string(n) + (sticky ? " sticky" : ""));
      restartEngine();
      std::filesystem::remove_all(dir_);
      std::map<int64_t, std::string> model;
      fs_->failAnyAt(n, sticky);
      bool failed = false;
      const auto attempt = [&](const std::function<void()>& op,
                               const std::function<void()>& onSuccess) {
        try {
          op();
          onSuccess();
        } catch (const QuilletError&) {
          failed = true;
        }
      };
      std::shared_ptr<Box> box;
      attempt([&] { box = open(); }, [] {});
      if (box) {
        for (int i = 0; i < 70; ++i) {
          const int64_t key = i % 5;
          const std::string value = tagged(i);
          attempt([&] { box->put(key, value); }, [&] { model[key] = value; });
          if (i % 9 == 8)
            attempt([&] { box->deleteAll({key}); }, [&] { model.erase(key); });
          ASSERT_EQ(contents(*box), model) << i;
        }
        attempt([&] { box->compact(); }, [] {});
        ASSERT_EQ(contents(*box), model);
      }
      fs_->heal();
      restartEngine();
      auto reopened = open();
      EXPECT_EQ(contents(*reopened), model);
      if (!failed)
        break;  // the workload ran past every call
      ASSERT_LT(n, 1000);
    }
    EXPECT_GT(n, 77);  // 77 writes at least: every call was made to fail
  }
}

TEST_F(FailureTest, FailedCompactionLeavesTheBoxAndCanRunAgain) {
  for (const Op op : {Op::open, Op::write, Op::sync, Op::close, Op::rename}) {
    SCOPED_TRACE(static_cast<int>(op));
    restartEngine();
    std::filesystem::remove_all(dir_);
    auto box = open();
    for (int i = 0; i < 10; ++i)
      box->put(i % 3, tagged(i));
    const auto before = readFile("box.quillet");
    fs_->failAt(op, 1);
    EXPECT_THROW(box->compact(), FileSystemError);
    fs_->heal();
    EXPECT_EQ(readFile("box.quillet"), before);
    EXPECT_FALSE(exists("box.quilletc"));
    EXPECT_EQ(box->deletedEntries(), 7u);
    box->put(5, "after");
    box->compact();
    EXPECT_EQ(box->deletedEntries(), 0u);
    restartEngine();
    box = open();
    EXPECT_EQ(box->keys(), (std::vector<Key>{0, 1, 2, 5}));
    EXPECT_EQ(box->get(0), Value("v9"));
  }
}

TEST_F(FailureTest, AutomaticCompactionErrorIsLoggedAndTheWriteStands) {
  auto box = open();
  for (int i = 0; i < 61; ++i)
    box->put(1, tagged(i));  // 60 dead
  ASSERT_EQ(box->deletedEntries(), 60u);
  fs_->failAt(Op::rename, 1);
  EXPECT_NO_THROW(box->put(1, "last"));  // 61 dead: compaction runs and fails
  EXPECT_TRUE(log_.contains("Automatic compaction of box \"box\" failed"));
  EXPECT_EQ(box->get(1), Value("last"));
  fs_->heal();
  box->put(2, "x");  // tries again and succeeds
  EXPECT_EQ(box->deletedEntries(), 0u);
  restartEngine();
  EXPECT_EQ(open()->get(1), Value("last"));
}

TEST_F(FailureTest, FailedOpenReleasesItsOwnLock) {
  for (const Op op : {Op::open, Op::read, Op::truncate, Op::write, Op::lock}) {
    SCOPED_TRACE(static_cast<int>(op));
    restartEngine();
    open()->put(1, "x");
    restartEngine();
    fs_->failAt(op, op == Op::open ? 2 : 1);
    EXPECT_THROW(open(), FileSystemError);
    fs_->heal();
    EXPECT_FALSE(engine_->isBoxOpen("box"));
    // A lock it did not get is not its to delete.
    if (op != Op::lock) {
      EXPECT_FALSE(exists("box.lock"));
    }
    EXPECT_EQ(open()->get(1), Value("x"));
  }
}

}  // namespace
}  // namespace quillet
