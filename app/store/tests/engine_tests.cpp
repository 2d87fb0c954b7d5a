/*
 * Tests the engine's start-up checks and its box locking. Initializing from a thread other than
 * the test's own logs a multi-isolate warning that names it, and a home path must be absolute
 * unless a documents folder is set. A box held by one engine or process makes every other open
 * throw BoxLockedError at once, while the holder keeps its lock file. The POSIX-only tests use
 * named threads and forked child processes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#ifndef _WIN32
#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "store/quillet_error.h"
#include "store_fixture.h"

namespace quillet {
namespace {

using test::StoreTest;

const char* kWarning = "WARNING: QUILLET MULTI-ISOLATE RISK DETECTED";

TEST_F(StoreTest, MainThreadGivesNoWarning) {
  engine_->initAtPath(dir_);
  open();
  EXPECT_FALSE(log_.contains(kWarning));
}

TEST_F(StoreTest, ASecondEngineCannotOpenABoxThatIsOpen) {
  auto box = open("shared");
  // Built on the same file system and folder, the second engine must take the lock the first one
  // holds.
  StorageEngine second(fs_);
  second.initEngine(dir_);
  EXPECT_THROW(second.openBox("shared"), BoxLockedError);
  EXPECT_TRUE(exists("shared.lock"));
  box->put(1, "still mine");  // the holder keeps its lock and its box
  box->closeBox();
  // After the holder closes, its lock is free and the second engine sees the write made after its
  // refused open.
  EXPECT_EQ(second.openBox("shared")->get(1), Value("still mine"));
}

#ifndef _WIN32
// Names the thread only when a name is given, then waits for it, so the engine runs on a thread
// other than the test's own; join also keeps the captured f alive throughout.
void runNamed(const char* name, const std::function<void()>& f) {
  std::thread t([&] {
    if (name)
      pthread_setname_np(pthread_self(), name);
    f();
  });
  t.join();
}

TEST_F(StoreTest, OtherThreadsAreWarnedAboutByName) {
  runNamed("worker-1", [&] { engine_->initAtPath(dir_); });
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_EQ(log_.lines()[0],
            "\xE2\x9A\xA0\xEF\xB8\x8F WARNING: QUILLET MULTI-ISOLATE RISK DETECTED "
            "\xE2\x9A\xA0\xEF\xB8\x8F\n\nAccessing Quillet from an unsafe isolate (current "
            "isolate: \"worker-1\")\nThis can lead to DATA CORRUPTION as Quillet boxes are not "
            "designed for concurrent\naccess across isolates. Each isolate would maintain its "
            "own box cache,\npotentially causing data inconsistency and corruption.\n\n"
            "RECOMMENDED ACTIONS:\n- Use IsolatedQuillet instead\n");
  runNamed(nullptr, [&] { engine_->initAtPath(dir_); });
  ASSERT_EQ(log_.lines().size(), 2u);
  EXPECT_NE(log_.lines()[1].find("(current isolate: \"\")"), std::string::npos);
  // ("_quillet_isolate" is longer than the 15 characters a Linux thread name holds.)
  runNamed("test_suite_7", [&] { engine_->initAtPath(dir_); });
  EXPECT_EQ(log_.lines().size(), 2u);
  // A worker's open and write log a third warning yet succeed, and the value reads back on the
  // main thread.
  runNamed("worker-2", [&] { open("from_worker")->put(1, 1); });  // works all the same
  EXPECT_EQ(log_.lines().size(), 3u);
  EXPECT_EQ(open("from_worker")->get(1), Value(1));
}

TEST_F(StoreTest, AbsoluteHomeNeedsNoDocumentsFolder) {
  const char* home = std::getenv("HOME");
  const std::string saved = home ? home : "";
  // With both variables unset there is no documents folder to resolve a relative path against, so
  // only an absolute one initializes.
  unsetenv("HOME");
  unsetenv("XDG_DOCUMENTS_DIR");
  StorageEngine engine(fs_);
  EXPECT_NO_THROW(engine.initEngine(dir_ / "abs"));
  EXPECT_EQ(*engine.homePath(), dir_ / "abs");
  EXPECT_THROW(engine.initEngine("relative"), QuilletError);
  // HOME is restored only if it was set; the environment is process-wide and would otherwise carry
  // into later tests.
  if (home)
    setenv("HOME", saved.c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (dir_ / "docs").c_str(), 1);
  engine.initEngine("relative");
  EXPECT_EQ(*engine.homePath(), dir_ / "docs" / "relative");
  unsetenv("XDG_DOCUMENTS_DIR");
}

// A child process holds the box open until told to let go.
class LockHolder {
 public:
  // The child opens "shared" in its own engine, writes "holder", signals on ready_ and then blocks
  // on release_. The constructor returns only after that signal, so the box is locked from then
  // on.
  explicit LockHolder(const std::filesystem::path& dir) {
    if (pipe(ready_) != 0 || pipe(release_) != 0)
      throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      int code = 0;
      {
        StorageEngine engine;
        engine.initEngine(dir);
        auto box = engine.openBox("shared");
        box->put("holder", 1);
        char c = 1;
        if (write(ready_[1], &c, 1) != 1)
          code = 2;
        if (read(release_[0], &c, 1) != 1)
          code = 3;
        box->closeBox();
      }
      // _exit skips the atexit handlers and static destructors the child inherited; its code is 0,
      // or 2 or 3 when the pipe write or read failed.
      _exit(code);
    }
    char c;
    if (read(ready_[0], &c, 1) != 1)
      throw std::runtime_error("holder did not start");
  }
  // Returns the child's exit code after letting it close its box, or -1 if the write failed or the
  // child did not exit normally.
  int release() {
    char c = 1;
    if (write(release_[1], &c, 1) != 1)
      return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int ready_[2];
  int release_[2];
  pid_t pid_;
};

TEST_F(StoreTest, LockHeldByAnotherProcessFailsTheOpenAtOnce) {
  open("shared")->closeBox();
  LockHolder holder(dir_);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(open("shared"), BoxLockedError);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(engine_->isBoxOpen("shared"));
  EXPECT_TRUE(exists("shared.lock"));            // the holder's lock file stays
  EXPECT_THROW(open("shared"), BoxLockedError);  // and so does its lock
  EXPECT_THROW(engine_->deleteBoxFromDisk("shared"), BoxLockedError);
  EXPECT_TRUE(exists("shared.quillet"));
  EXPECT_EQ(holder.release(), 0);
  auto box = open("shared");
  EXPECT_EQ(box->get("holder"), Value(1));
}

// Two processes open and close one box as fast as they can: the lock never has two holders,
// also while one of them is closing (its lock file is removed before it is unlocked, and an
// open checks that it locked the file the path still names).
TEST_F(StoreTest, TwoProcessesRacingOpenAndCloseNeverBothHoldTheBox) {
  // Placed in an anonymous shared mapping with placement new, so both forked children and the
  // parent see the same atomics.
  struct Shared {
    std::atomic<int> holders{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> opened[2] = {0, 0};
    std::atomic<int> errors{0};
  };
  void* memory =
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto* shared = new (memory) Shared();
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] != 0)
      continue;
    StorageEngine engine;
    engine.initAtPath(dir_);
    for (int round = 0; round < 1000; ++round) {
      // Losing the race with BoxLockedError is expected and ignored; any other QuilletError is
      // counted.
      try {
        auto box = engine.openBox("race");
        // fetch_add returns the count before this increment, so a nonzero value means the other
        // child had the box open at the same time.
        if (shared->holders.fetch_add(1) != 0)
          shared->overlaps.fetch_add(1);
        box->put(c, round);
        shared->opened[c].fetch_add(1);
        shared->holders.fetch_sub(1);
        box->closeBox();
      } catch (const BoxLockedError&) {
      } catch (const QuilletError&) {
        shared->errors.fetch_add(1);
      }
    }
    _exit(0);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(shared->overlaps.load(), 0);
  EXPECT_EQ(shared->errors.load(), 0);
  EXPECT_GT(shared->opened[0].load(), 0);
  EXPECT_GT(shared->opened[1].load(), 0);
  auto box = open("race");
  EXPECT_EQ(box->keys(), (std::vector<Key>{0, 1}));
  shared->~Shared();
  munmap(memory, sizeof(Shared));
}
#endif

}  // namespace
}  // namespace quillet
