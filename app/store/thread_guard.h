#pragma once

#include <optional>
#include <string>
#include <thread>

namespace quillet {

// Remembers the thread that started the engine and warns (through engineLog) when the engine
// is started or used from another one. The engine works all the same: the warning only says
// that two threads would keep separate box caches.
class ThreadGuard {
 public:
  // Records the calling thread as the main one, once.
  void recordMainThread();
  // Prints the multi-thread warning unless the caller is the main thread or its name is
  // "main", "_quillet_isolate" or starts with "test_suite".
  void check() const;
  // The caller's name: "main" on the main thread, else the thread's description ("" when it
  // has none of its own).
  std::string currentName() const;

 private:
  std::optional<std::thread::id> main_;
  std::string mainName_;
};

// The calling thread's description as the system keeps it ("" when unavailable).
std::string threadDescription();

}  // namespace quillet
