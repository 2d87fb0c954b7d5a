/*
 * Supplies what every subject shares: the same seeded texts and cipher key in every run and every
 * process, a pass checker that totals keys and value sizes, and per-benchmark temporary folders
 * named with a random suffix.
 */
#include "workload_data.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <stdexcept>

namespace quillet::bench {

const std::string& entryText(int i) {
  // Built once, on the first call. The fixed seed 42 gives the same texts in the cold-pass child
  // as in the parent. sizeof alphabet - 1 leaves out the terminating NUL.
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    out.reserve(kEntries);
    std::mt19937 random(42);
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ0123456789.,;";
    for (int k = 0; k < kEntries; ++k) {
      std::string s(kEntrySize, ' ');
      for (auto& c : s)
        c = alphabet[random() % (sizeof alphabet - 1)];
      out.push_back(std::move(s));
    }
    return out;
  }();
  // The index wraps around, so entryText(10000) returns text 0.
  return texts[static_cast<size_t>(i) % texts.size()];
}

std::vector<uint8_t> key32() {
  std::vector<uint8_t> key(32);
  for (size_t i = 0; i < key.size(); ++i)
    key[i] = static_cast<uint8_t>(i * 7 + 1);
  return key;
}

void Visit::entry(int64_t key, std::span<const uint8_t> value) {
  keys_ += static_cast<uint64_t>(key);
  bytes_ += value.size();
  // Eight bytes a word, then the last few: every byte is read, at the speed of memory.
  uint64_t sum = 0;
  size_t i = 0;
  for (; i + 8 <= value.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, value.data() + i, 8);
    sum += word;
  }
  for (; i < value.size(); ++i)
    sum += value[i];
  byteSum_ += sum;
}

void Visit::check() const {
  constexpr uint64_t n = kEntries;
  // Keys 0..9999 sum to 49,995,000 and the values total 10,000,000 bytes. DoNotOptimize keeps the
  // byte sums from being discarded.
  if (keys_ != n * (n - 1) / 2 || bytes_ != n * kEntrySize)
    throw std::runtime_error("bad read");
  benchmark::DoNotOptimize(byteSum_);
}

ScratchDir::ScratchDir(const std::string& tag) {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("quillet-bench-" + tag + "-" + std::to_string(random()));
  reset();
}

ScratchDir::~ScratchDir() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

void ScratchDir::reset() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
  std::filesystem::create_directories(path_);
}

}  // namespace quillet::bench
