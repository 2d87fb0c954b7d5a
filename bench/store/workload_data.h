#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace quillet::bench {

// The application's workload: 10,000 entries of about 1 KB of text.
constexpr int kEntries = 10000;
constexpr size_t kEntrySize = 1000;

// Entry i's text (deterministic).
const std::string& entryText(int i);
std::vector<uint8_t> key32();

// What every subject's pass does with each entry it visits, the same code for all: it reads
// the key and every byte of the (plain) value, as the application does with what it loads.
class Visit {
 public:
  void entry(int64_t key, std::span<const uint8_t> value);
  void entry(int64_t key, std::string_view value) {
    entry(key, {reinterpret_cast<const uint8_t*>(value.data()), value.size()});
  }
  // Throws unless the pass visited every entry (keys 0..kEntries-1) and all their bytes.
  void check() const;

 private:
  uint64_t keys_ = 0;
  uint64_t bytes_ = 0;
  uint64_t byteSum_ = 0;
};

// The subjects of the workload (workload_bench.cpp).
enum class Subject { quillet, sqlite, leveldb };
// Writes the 10,000 entries into a store of the subject in dir (an empty folder).
void writeWorkload(Subject subject, const std::filesystem::path& dir, bool encrypted);
// Opens that store and visits every key and value once (ReopenRead's pass).
void readWorkload(Subject subject, const std::filesystem::path& dir, bool encrypted);

// A fresh, empty folder under the temporary folder; removed by the destructor.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  void reset();

 private:
  std::filesystem::path path_;
};

}  // namespace quillet::bench
