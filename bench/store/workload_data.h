#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillet::bench {

// The application's workload: 10,000 entries of about 1 KB of text.
constexpr int kEntries = 10000;
constexpr size_t kEntrySize = 1000;

// Entry i's text (deterministic).
const std::string& entryText(int i);
std::vector<uint8_t> key32();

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
