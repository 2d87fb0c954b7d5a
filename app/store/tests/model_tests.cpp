// The box against a model: random sequences of put, putAll, deleteAll, clear, compact,
// close and reopen, and crashes (the file cut at a random offset), plain and encrypted, with
// values of every kind the registry has, edge values of every range and deep nesting. The model
// keeps the file as a log of frames; after every reopen the box holds exactly what replaying
// the frames that survived gives. QUILLET_MODEL_SEEDS=n runs more seeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <random>

#include "store/aes_cipher.h"
#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/builtin_types.h"
#include "store/file_backend.h"
#include "store/key_order.h"
#include "store/quillet_error.h"
#include "store/stored_ranges.h"
#include "store_fixture.h"

namespace quillet {
namespace {

using State = std::map<Key, Value, KeyLess>;

constexpr int64_t kMaxInt = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinInt = std::numeric_limits<int64_t>::min();

// Values drawn from every kind, edge values included; some of them the writer must refuse.
class ValueSource {
 public:
  // Every choice draws from the caller's generator, held by reference, so one seed repeats one
  // whole run.
  explicit ValueSource(std::mt19937_64& random) : random_(random) {}

  Value any() {
    // pick(22) gives 0 to 21, and only 21 falls to the default, so one value in 22 is a nested
    // one.
    switch (pick(22)) {
      case 0:
        return Value();
      case 1:
        // kMaxInt - 1023 is the largest int offered here, while refused() offers kMaxInt and, in a
        // list, kMaxInt - 100. 2^53 and 2^53 + 1 sit where doubles stop holding every integer.
        return Value(oneOf<int64_t>({0, -1, 1, kMinInt, kMaxInt - 1023, int64_t{1} << 53,
                                     (int64_t{1} << 53) + 1, static_cast<int64_t>(random_())}));
      case 2:
        return Value(oneOf<double>({0.0, -0.0, 1.5, -1e308, std::numeric_limits<double>::max(),
                                    std::numeric_limits<double>::denorm_min(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity()}));
      case 3:
        return Value(pick(2) == 0);
      case 4:
        return Value(text());
      case 5: {
        // The byte array is empty one time in three, otherwise 0 to 2999 random bytes.
        Bytes bytes(pick(3) == 0 ? 0 : pick(3000));
        for (auto& b : bytes)
          b = static_cast<uint8_t>(random_());
        return Value::bytes(std::move(bytes));
      }
      case 6:
        return Value::intList({kMinInt, 0, static_cast<int64_t>(pick(1000)), kMaxInt - 1023});
      case 7:
        return Value::doubleList({0.25, -std::numeric_limits<double>::infinity()});
      case 8:
        return Value::boolList({true, false, true});
      case 9:
        return Value::stringList({text(), "", text()});
      case 10:
        return Value::list({Value(1), Value(text()), Value::list({Value(), Value(2.5)})});
      case 11:
        return Value::intSet(OrderedSet<int64_t>({3, 1, 3, kMinInt}));
      case 12:
        return Value::doubleSet(OrderedSet<double>({0.5, -0.5}));
      case 13:
        return Value::stringSet(OrderedSet<std::string>({"b", "a", "b"}));
      case 14:
        return Value::set(OrderedSet<Value>({Value(1), Value("1"), Value::intList({1})}));
      case 15: {
        ValueMap map;
        map.set(Value("k"), Value(1));
        map.set(Value(2), Value::list({Value(text())}));
        map.set(Value::intList({1, 2}), Value());
        return Value::map(std::move(map));
      }
      case 16:
        return Value::quilletList({std::string(pick(2) == 0 ? 255 : 3, 'n'), {Key(1), Key("k")}});
      case 17: {
        const int64_t ms =
            oneOf<int64_t>({ranges::kMaxDateTimeMilliseconds, -ranges::kMaxDateTimeMilliseconds, -1,
                            0, static_cast<int64_t>(pick(1000000))});
        // Sub-millisecond digits are added only for 0 <= ms < the maximum, so the maximum stays
        // exactly at its limit and negative times stay whole milliseconds.
        const int64_t micros = ms * 1000 + (ms >= 0 && ms < ranges::kMaxDateTimeMilliseconds
                                                ? static_cast<int64_t>(pick(1000))
                                                : 0);
        return pick(2) == 0 ? Value::make<DateTime>(micros, pick(2) == 0)
                            : Value::make<DateTimeWithoutTz>(micros);
      }
      case 18: {
        // The string is one to 256 characters long. A lone "-" is no number, so it becomes "-1".
        // At 256 characters with a sign there are 255 digits, where refused() uses 256.
        std::string digits(1 + pick(255), '7');
        if (pick(2) == 0)
          digits[0] = '-';
        return Value::make<BigInt>(
            BigInt::parse(digits.size() > 1 || digits[0] != '-' ? digits : std::string("-1")));
      }
      case 19:
        return Value::make<Duration>(oneOf<int64_t>(
            {0, -1500, (kMaxInt / 1000 - 1023) * 1000, -(kMaxInt / 1000 - 1023) * 1000, 999}));
      case 20:
        return pick(2) == 0
                   ? Value::make<Color>(1.0, 0.5, 0.0, 0.25, ColorSpace::displayP3)
                   : Value::make<TimeOfDay>(static_cast<int>(pick(24)), static_cast<int>(pick(60)));
      default:
        // Depth runs from 1 to kMaxNestingDepth; refused() goes one past it.
        return nested(static_cast<int>(pick(ranges::kMaxNestingDepth)) + 1);
    }
  }

  // What the writer must refuse.
  Value refused() {
    // Each case goes just past a limit that any() stays within, such as minute 60 or nesting
    // kMaxNestingDepth + 1.
    switch (pick(6)) {
      case 0:
        return Value(kMaxInt);
      case 1:
        return Value::intList({1, kMaxInt - 100});
      case 2:
        return Value::make<Duration>(kMaxInt);
      case 3:
        return Value::make<TimeOfDay>(0, 60);
      case 4:
        return nested(ranges::kMaxNestingDepth + 1);
      default:
        return Value::make<BigInt>(BigInt::parse(std::string(256, '1')));
    }
  }

  Key key() {
    // Half the keys come from twelve small ints and a quarter from eight short strings, so puts,
    // deletions and replacements keep meeting the same keys; the rest are edge keys.
    switch (pick(8)) {
      case 0:
        return Key(oneOf<int64_t>({0, 4294967295}));
      case 1:
        return Key(oneOf<std::string>({"", std::string(255, 'k'), "a\xFF", "\xC3\xA9"}));
      case 2:
      case 3:
        return Key("s" + std::to_string(pick(8)));
      default:
        return Key(static_cast<int64_t>(pick(12)));
    }
  }

  // n must be at least 1.
  size_t pick(size_t n) { return static_cast<size_t>(random_() % n); }

 private:
  template <class T>
  T oneOf(std::initializer_list<T> items) {
    return *(items.begin() + pick(items.size()));
  }
  std::string text() {
    switch (pick(4)) {
      case 0:
        return "";
      case 1:
        return "caf\xC3\xA9 \xF0\x9F\x98\x80";
      case 2:
        return "bad \xED\xA0\x80 utf-8 \xFF";  // written with U+FFFD
      default:
        return std::string(pick(400), static_cast<char>('a' + pick(26)));
    }
  }
  Value nested(int depth) {
    // Wraps the int depth in depth containers: a map under "in" when i % 3 == 1, a list otherwise.
    // Depth 3 gives list(map(list(3))).
    Value v(static_cast<int64_t>(depth));
    for (int i = 0; i < depth; ++i) {
      if (i % 3 == 1) {
        ValueMap map;
        map.set(Value("in"), v);
        v = Value::map(std::move(map));
      } else {
        v = Value::list({v});
      }
    }
    return v;
  }

  std::mt19937_64& random_;
};

// The box file as the model sees it: frames in file order, each with its end offset.
struct LogFrame {
  Key key;
  std::optional<Value> value;  // as it reads back; none for a deletion
  // The frame's size in bytes; the running sum of these sizes is where the next frame would start.
  uint64_t length = 0;
};

class ModelTest : public test::StoreTest {
 protected:
  // Each step changes the box and the model alike, then checks the box against the model.
  void run(uint64_t seed, bool encrypted) {
    std::mt19937_64 random(seed);
    ValueSource values(random);
    log_.clear();
    memory_.clear();
    // A fixed 32-byte key, so every reopen in this run can read the file.
    cipher_ = encrypted ? std::make_shared<AesCipher>(std::vector<uint8_t>(32, 0x5A)) : nullptr;
    box_ = open("model", cipher_);
    for (int step = 0; step < 120 && !::testing::Test::HasFailure(); ++step) {
      // Out of 100: 35 single puts, 15 putAll of up to five pairs, 5 refused writes, 15 deletions
      // of one to four keys, 3 deletions of every key, 7 compactions, 10 reopens and 10 crashes.
      const size_t op = values.pick(100);
      if (op < 35) {
        put({{values.key(), values.any()}});
      } else if (op < 50) {
        std::vector<std::pair<Key, Value>> pairs;
        for (size_t n = values.pick(6); n > 0; --n)
          pairs.emplace_back(values.key(), values.any());
        put(pairs);
      } else if (op < 55) {
        refusedPut(values.key(), values.refused());
      } else if (op < 70) {
        std::vector<Key> keys;
        for (size_t n = 1 + values.pick(4); n > 0; --n)
          keys.push_back(values.key());
        remove(keys);
      } else if (op < 73) {
        std::vector<Key> all;
        for (const auto& [key, value] : memory_)
          all.push_back(key);
        remove(all);
      } else if (op < 80) {
        box_->compact();
        followCompaction();
      } else if (op < 90) {
        reopen(std::nullopt);
      } else {
        // The + 1 lets the cut fall anywhere from 0 to the whole file and keeps pick from a zero
        // divisor.
        reopen(values.pick(static_cast<size_t>(fileSize()) + 1));
      }
    }
    // A last reopen checks the file that the final step left.
    reopen(std::nullopt);
    box_->closeBox();
    box_.reset();
  }

 private:
  // The model stores and compares keys in the form storableKey gives.
  static Key normalised(const Key& key) { return storableKey(key); }

  // The value as the file gives it back: encoded and decoded once.
  Value readBack(const Value& value) {
    // Invalid UTF-8 text, for one, comes back changed; the model keeps what a reopen would read.
    BinaryWriter writer(*engine_);
    writer.writeValue(value);
    BinaryReader reader(writer.toBytes(), *engine_);
    return reader.readValue();
  }

  uint32_t frameLength(const Key& key, const std::optional<Value>& value) {
    BinaryWriter writer(*engine_);
    Frame frame = value ? Frame::put(key, *value) : Frame::deletion(key);
    // writeFrame returns the encoded size, through the same cipher, of the frame the box is
    // expected to append.
    return writeFrame(writer, frame, cipher_.get());
  }

  uint64_t fileSize() const {
    uint64_t size = 0;
    for (const auto& frame : log_)
      size += frame.length;
    return size;
  }

  void append(const Key& key, const std::optional<Value>& value) {
    log_.push_back(
        {key, value ? std::optional(readBack(*value)) : std::nullopt, frameLength(key, value)});
  }

  void put(const std::vector<std::pair<Key, Value>>& pairs) {
    // One frame per key in order of first appearance, with its last value.
    std::vector<std::pair<Key, Value>> frames;
    // The pairs (1, a), (2, b), (1, c) give frames (1, c) then (2, b); an empty list gives no
    // frames.
    for (const auto& [key, value] : pairs) {
      const Key k = normalised(key);
      auto it = std::find_if(frames.begin(), frames.end(), [&](auto& f) { return f.first == k; });
      if (it == frames.end()) {
        frames.emplace_back(k, value);
      } else {
        it->second = value;
      }
    }
    box_->putAll(pairs);
    for (const auto& [key, value] : frames) {
      append(key, value);
      memory_[key] = value;
    }
    checkMemory();
    followCompaction();
  }

  void refusedPut(const Key& key, const Value& value) {
    const uint64_t before = box_->backend().writeOffset();
    // A valid pair comes first, so the check also shows that none of the batch is written when one
    // value is refused.
    EXPECT_THROW(box_->putAll({{Key(1), Value(1)}, {key, value}}), QuilletError)
        << value.toString().substr(0, 80);
    EXPECT_EQ(box_->backend().writeOffset(), before);
    checkMemory();
  }

  void remove(const std::vector<Key>& keys) {
    std::vector<Key> deleted;
    for (const Key& given : keys) {
      // Only keys that are present, each once, get a deletion frame. The box is handed the keys as
      // given, duplicates and absent ones included.
      const Key k = normalised(given);
      if (memory_.contains(k) && std::find(deleted.begin(), deleted.end(), k) == deleted.end())
        deleted.push_back(k);
    }
    box_->deleteAll(keys);
    for (const Key& key : deleted) {
      append(key, std::nullopt);
      memory_.erase(key);
    }
    checkMemory();
    followCompaction();
  }

  // A compaction (asked for, or after a write) rewrites the file with the latest frame of
  // every live key, in file order.
  void followCompaction() {
    // A write offset that matches the model's size is taken to mean no compaction happened.
    if (box_->backend().writeOffset() == fileSize())
      return;
    // Later frames overwrite earlier indexes and deletions drop the key: [1:a, 2:b, 1:c, del 2]
    // keeps only index 2, which is 1:c.
    std::map<Key, size_t, KeyLess> latest;
    for (size_t i = 0; i < log_.size(); ++i) {
      if (log_[i].value) {
        latest[log_[i].key] = i;
      } else {
        latest.erase(log_[i].key);
      }
    }
    std::vector<size_t> kept;
    for (const auto& [key, index] : latest)
      kept.push_back(index);
    // Sorting the indexes keeps file order rather than key order.
    std::sort(kept.begin(), kept.end());
    std::vector<LogFrame> compacted;
    for (const size_t index : kept)
      compacted.push_back(log_[index]);
    log_ = std::move(compacted);
    EXPECT_EQ(box_->backend().writeOffset(), fileSize()) << "after a compaction";
  }

  static State replay(const std::vector<LogFrame>& log) {
    State state;
    for (const auto& frame : log) {
      if (frame.value) {
        state[frame.key] = *frame.value;
      } else {
        state.erase(frame.key);
      }
    }
    return state;
  }

  // Closes the box and opens it again, after cutting the file at `cut` when given (a crash:
  // the end of the file never reached the disk).
  void reopen(std::optional<uint64_t> cut) {
    box_->closeBox();
    box_.reset();
    restartEngine();
    if (cut) {
      std::filesystem::resize_file(path("model.quillet"), *cut);
      uint64_t end = 0;
      size_t whole = 0;
      // Keeps only frames that end at or before the cut: with lengths 30, 40 and 50 and a cut at
      // 75, two frames stay, ending at 70.
      while (whole < log_.size() && end + log_[whole].length <= *cut)
        end += log_[whole++].length;
      log_.resize(whole);
    }
    box_ = open("model", cipher_);
    memory_ = replay(log_);
    // The box must have cut any torn tail, so its write offset equals the model's size of whole
    // frames.
    EXPECT_EQ(box_->backend().writeOffset(), fileSize()) << "after reopening";
    checkMemory();
  }

  void checkMemory() {
    std::vector<Key> keys;
    for (const auto& [key, value] : memory_)
      keys.push_back(key);
    // ASSERT ends this check at the first mismatch, and the step loop in run stops once the test
    // has failed.
    ASSERT_EQ(box_->keys(), keys);
    for (const auto& [key, value] : memory_)
      ASSERT_EQ(box_->get(key), value) << key.toString();
  }

  std::shared_ptr<AesCipher> cipher_;
  std::shared_ptr<Box> box_;
  std::vector<LogFrame> log_;
  State memory_;  // what the box holds now: given values, or read-back ones after a reopen
};

int seeds() {
  const char* text = std::getenv("QUILLET_MODEL_SEEDS");
  // A value that atoi reads as 0 or less, including text that is no number, still runs one seed.
  return text ? std::max(1, std::atoi(text)) : 12;
}

TEST_F(ModelTest, PlainBoxMatchesTheModel) {
  for (int seed = 1; seed <= seeds() && !HasFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " (plain)");
    // Each seed starts from an empty directory.
    std::filesystem::remove_all(dir_);
    restartEngine();
    run(static_cast<uint64_t>(seed), false);
  }
}

TEST_F(ModelTest, EncryptedBoxMatchesTheModel) {
  for (int seed = 1; seed <= seeds() && !HasFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " (encrypted)");
    std::filesystem::remove_all(dir_);
    restartEngine();
    // Scaling the seed gives the encrypted runs their own sequences.
    run(static_cast<uint64_t>(seed) * 7919, true);
  }
}

}  // namespace
}  // namespace quillet
