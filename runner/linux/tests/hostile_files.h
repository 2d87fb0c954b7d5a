#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vellicor::runner::testing {

// Things a hostile world puts where a file is expected.
enum class Hostile { fifo, deviceLink, hugeFile, directory, linkLoop, danglingLink };

struct HostileCase {
  const char* name;
  const char* stem;  // for a file name
  Hostile kind;
};

inline constexpr HostileCase kHostileCases[] = {
    {"FIFO", "fifo", Hostile::fifo},
    {"link to /dev/zero", "device-link", Hostile::deviceLink},
    {"200 MB file of zeros", "huge", Hostile::hugeFile},
    {"directory", "directory", Hostile::directory},
    {"link loop", "loop", Hostile::linkLoop},
    {"dangling link", "dangling", Hostile::danglingLink},
};

// Makes `path` into the hostile thing; false when the system refused.
inline bool makeHostile(const std::filesystem::path& path, Hostile kind) {
  namespace fs = std::filesystem;
  std::error_code error;
  switch (kind) {
    case Hostile::fifo:
      return ::mkfifo(path.c_str(), 0600) == 0;
    case Hostile::deviceLink:
      fs::create_symlink("/dev/zero", path, error);
      return !error;
    case Hostile::hugeFile: {
      // Sparse: 200 MB to read, nothing on disk.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      const bool made = fd >= 0 && ::ftruncate(fd, 200LL * 1024 * 1024) == 0;
      if (fd >= 0) {
        ::close(fd);
      }
      return made;
    }
    case Hostile::directory:
      return fs::create_directory(path, error);
    case Hostile::linkLoop:
      fs::create_symlink(path.filename(), path, error);
      return !error;
    case Hostile::danglingLink:
      fs::create_symlink(path.string() + ".missing", path, error);
      return !error;
  }
  return false;
}

// Runs `call` on this thread and answers whether it returned within `limit`. A call that is
// stuck in opening `fifo` for reading is let go by a watchdog (from the limit on it opens the
// FIFO for writing now and then), so such a hang fails the test instead of stopping it.
inline bool returnsInTime(const std::function<void()>& call, const std::filesystem::path& fifo,
                          std::chrono::milliseconds limit) {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::atomic<bool> late = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (done.wait_for(lock, limit, [&] { return finished; })) {
      return;
    }
    late = true;
    do {
      lock.unlock();
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ::close(fd);
      }
      lock.lock();
    } while (!done.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished; }));
  });
  call();
  {
    std::lock_guard lock(mutex);
    finished = true;
  }
  done.notify_one();
  watchdog.join();
  return !late;
}

}  // namespace vellicor::runner::testing
