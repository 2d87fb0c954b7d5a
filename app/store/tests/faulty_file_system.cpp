/*
 * Wraps the native file system so that each call is counted by kind and can be made to throw a
 * FileSystemError. Directory-level calls check the active rule in shouldFail before forwarding.
 * Each opened file is wrapped in a FaultyFile that does the same and feeds the same counters; size
 * and identity on an open file are forwarded uncounted.
 */
#include "faulty_file_system.h"

#include "store/quillet_error.h"

namespace quillet::test {

namespace fs = std::filesystem;

namespace {

class FaultyFile : public File {
 public:
  FaultyFile(FaultyFileSystem& owner, std::unique_ptr<File> inner, fs::path path)
      : owner_(owner), inner_(std::move(inner)), path_(std::move(path)) {}

  uint64_t size() override { return inner_->size(); }
  size_t readAt(uint64_t offset, std::span<uint8_t> out) override {
    owner_.maybeFail(FaultyFileSystem::Op::read, path_);
    return inner_->readAt(offset, out);
  }
  void writeAt(uint64_t offset, std::span<const uint8_t> bytes) override {
    // Tallied by file name before the rule is checked, so writesTo also counts writes that fail.
    ++owner_.writesByName[path_.filename().string()];
    if (owner_.shouldFail(FaultyFileSystem::Op::write)) {
      inner_->writeAt(offset, bytes.first(bytes.size() / 2));
      throw FileSystemError("injected write failure for " + path_.string(), 5);
    }
    inner_->writeAt(offset, bytes);
  }
  void truncate(uint64_t size) override {
    owner_.maybeFail(FaultyFileSystem::Op::truncate, path_);
    inner_->truncate(size);
  }
  void sync() override {
    owner_.maybeFail(FaultyFileSystem::Op::sync, path_);
    inner_->sync();
  }
  void lock() override {
    owner_.maybeFail(FaultyFileSystem::Op::lock, path_);
    inner_->lock();
  }
  FileIdentity identity() override { return inner_->identity(); }
  void close() override {
    if (owner_.shouldFail(FaultyFileSystem::Op::close)) {
      inner_->close();  // released all the same, as a real failed close does
      throw FileSystemError("injected close failure for " + path_.string(), 5);
    }
    inner_->close();
  }

 private:
  FaultyFileSystem& owner_;
  std::unique_ptr<File> inner_;
  fs::path path_;
};

}  // namespace

FaultyFileSystem::FaultyFileSystem() : native_(nativeFileSystem()) {}

void FaultyFileSystem::failAt(Op op, int n, bool sticky) {
  // counts_[op] holds the calls of op so far, so n counts from now: after 4 writes, failAt(write,
  // 1) sets at = 5 and the next write fails.
  rule_ = Rule{false, op, counts_[op] + n, sticky, true};
}

void FaultyFileSystem::failAnyAt(int n, bool sticky) {
  rule_ = Rule{true, Op::open, total_ + n, sticky, true};
}

void FaultyFileSystem::heal() {
  // The counters keep running, so a later failAt counts from the current totals.
  rule_.active = false;
}

int FaultyFileSystem::calls(Op op) const {
  const auto it = counts_.find(op);
  return it == counts_.end() ? 0 : it->second;
}

int FaultyFileSystem::writesTo(const std::string& suffix) const {
  int n = 0;
  for (const auto& [name, count] : writesByName) {
    // The size check keeps compare from starting before the name; "box.quilletc" matches
    // ".quilletc".
    if (name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      n += count;
    }
  }
  return n;
}

bool FaultyFileSystem::shouldFail(Op op) {
  // Both counters advance on every call, even with no rule active.
  const int perOp = ++counts_[op];
  const int any = ++total_;
  if (!rule_.active)
    return false;
  // A per-op rule gives other kinds -1, which never matches.
  const int count = rule_.any ? any : (op == rule_.op ? perOp : -1);
  if (count < 0)
    return false;
  if (count == rule_.at)
    return true;
  // A rule that is not sticky fails only the exact call.
  return rule_.sticky && count > rule_.at;
}

void FaultyFileSystem::maybeFail(Op op, const fs::path& path) {
  if (shouldFail(op)) {
    throw FileSystemError(
        "injected failure (" + std::to_string(static_cast<int>(op)) + ") for " + path.string(), 5);
  }
}

std::unique_ptr<File> FaultyFileSystem::open(const fs::path& path, OpenMode mode) {
  // Thrown before the native open, so an injected open failure opens or creates no file.
  maybeFail(Op::open, path);
  return std::make_unique<FaultyFile>(*this, native_->open(path, mode), path);
}

bool FaultyFileSystem::exists(const fs::path& path) {
  maybeFail(Op::exists, path);
  return native_->exists(path);
}

std::optional<FileIdentity> FaultyFileSystem::identity(const fs::path& path) {
  // Identity lookups share the exists counter and its failures.
  maybeFail(Op::exists, path);
  return native_->identity(path);
}

void FaultyFileSystem::remove(const fs::path& path) {
  maybeFail(Op::remove, path);
  native_->remove(path);
}

void FaultyFileSystem::rename(const fs::path& from, const fs::path& to) {
  maybeFail(Op::rename, from);
  native_->rename(from, to);
}

void FaultyFileSystem::createDirectories(const fs::path& path) {
  maybeFail(Op::mkdir, path);
  native_->createDirectories(path);
}

void FaultyFileSystem::syncDirectory(const fs::path& path) {
  maybeFail(Op::syncDir, path);
  native_->syncDirectory(path);
}

}  // namespace quillet::test
