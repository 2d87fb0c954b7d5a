/*
 * Models files as shared Nodes in a path-keyed map and folders as a set of paths. A MemoryFile
 * handle holds its own shared_ptr to its Node, so removing or renaming the path leaves open
 * handles on the same bytes, and the lock lives on the Node. Failures go through fail:
 * FileSystemError with code 2 naming the call, path and reason.
 */
#include "store/testing/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "store/quillet_error.h"

namespace quillet::testing {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* call, const fs::path& path, const char* why) {
  throw FileSystemError(std::string(call) + " failed for " + path.string() + ": " + why, 2);
}

class MemoryFile final : public File {
 public:
  MemoryFile(std::shared_ptr<MemoryFileSystem::Node> node, fs::path path, bool readOnly)
      : node_(std::move(node)), path_(std::move(path)), readOnly_(readOnly) {}
  ~MemoryFile() override { release(); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  uint64_t size() override { return check().bytes.size(); }

  // Reading at or past the end gives 0; otherwise n is clipped to the bytes left, so reading 10
  // bytes at offset 8 of a 12-byte file yields 4.
  size_t readAt(uint64_t offset, std::span<uint8_t> out) override {
    const auto& bytes = check().bytes;
    if (offset >= bytes.size())
      return 0;
    const size_t n = std::min<size_t>(out.size(), bytes.size() - static_cast<size_t>(offset));
    std::memcpy(out.data(), bytes.data() + offset, n);
    return n;
  }

  void writeAt(uint64_t offset, std::span<const uint8_t> in) override {
    auto& bytes = writable().bytes;
    // Writing past the end grows the buffer first, zero-filling any gap between the old size and
    // offset.
    if (bytes.size() < offset + in.size())
      bytes.resize(static_cast<size_t>(offset + in.size()));
    if (!in.empty())
      std::memcpy(bytes.data() + offset, in.data(), in.size());
  }

  void truncate(uint64_t size) override { writable().bytes.resize(static_cast<size_t>(size)); }
  // With nothing to flush, sync only fails once the handle is closed.
  void sync() override { check(); }

  void lock() override {
    auto& node = writable();
    // The lock is exclusive per handle and re-entrant for its holder; it needs a writable handle
    // and is released when the handle closes or is destroyed.
    if (node.lockedBy && node.lockedBy != this)
      throw BoxLockedError("The lock file " + path_.string() + " is held by another handle.");
    node.lockedBy = this;
  }

  // The first part is always 1, so identity is the Node's id, which survives renames.
  FileIdentity identity() override { return {1, check().id}; }

  void close() override {
    release();
    node_.reset();
  }

 private:
  MemoryFileSystem::Node& check() {
    if (!node_)
      fail("use", path_, "the file is closed");
    return *node_;
  }
  MemoryFileSystem::Node& writable() {
    if (readOnly_)
      fail("write", path_, "the file is open read-only");
    return check();
  }
  void release() {
    if (node_ && node_->lockedBy == this)
      node_->lockedBy = nullptr;
  }

  std::shared_ptr<MemoryFileSystem::Node> node_;
  fs::path path_;
  bool readOnly_ = false;
};

}  // namespace

std::unique_ptr<File> MemoryFileSystem::open(const fs::path& path, OpenMode mode) {
  // The parent must already be a known folder (createDirectories or setContents); a path with no
  // parent always fails.
  if (!path.has_parent_path() || !folders_.contains(path.parent_path()))
    fail("open", path, "no such folder");
  if (folders_.contains(path))
    fail("open", path, "is a folder");
  // Read-only opens never create a file. The other modes reuse the Node or create one with a fresh
  // id, and truncate empties the shared bytes for every open handle.
  if (mode == OpenMode::readOnly) {
    const auto it = files_.find(path);
    if (it == files_.end())
      fail("open", path, "no such file");
    return std::make_unique<MemoryFile>(it->second, path, true);
  }
  auto& node = files_[path];
  if (!node) {
    node = std::make_shared<Node>();
    node->id = nextId_++;
  } else if (mode == OpenMode::truncate) {
    node->bytes.clear();
  }
  return std::make_unique<MemoryFile>(node, path, false);
}

bool MemoryFileSystem::exists(const fs::path& path) {
  return files_.contains(path) || folders_.contains(path);
}

std::optional<FileIdentity> MemoryFileSystem::identity(const fs::path& path) {
  const auto it = files_.find(path);
  if (it == files_.end())
    return std::nullopt;
  return FileIdentity{1, it->second->id};
}

void MemoryFileSystem::remove(const fs::path& path) {
  // Only the path is dropped; open handles keep the Node, and folders are untouched.
  files_.erase(path);
}

void MemoryFileSystem::rename(const fs::path& from, const fs::path& to) {
  const auto it = files_.find(from);
  if (it == files_.end())
    fail("rename", from, "no such file");
  auto node = it->second;
  files_.erase(it);
  // Renaming over an existing path replaces its Node, which lives on in any handle still open on
  // it.
  files_[to] = std::move(node);
}

void MemoryFileSystem::createDirectories(const fs::path& path) {
  fs::path made;
  // Every prefix becomes a folder, so /a/b yields /, /a and /a/b; a prefix that is already a file
  // fails.
  for (const fs::path& part : path) {
    made /= part;
    if (files_.contains(made))
      fail("mkdir", made, "is a file");
    folders_.insert(made);
  }
}

std::vector<std::string> MemoryFileSystem::list(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& [path, node] : files_) {
    // Only files directly in folder are listed, by name; folders are not.
    if (path.parent_path() == folder)
      names.push_back(path.filename().string());
  }
  return names;
}

std::vector<uint8_t> MemoryFileSystem::contents(const fs::path& path) const {
  const auto it = files_.find(path);
  return it == files_.end() ? std::vector<uint8_t>() : it->second->bytes;
}

void MemoryFileSystem::setContents(const fs::path& path, std::vector<uint8_t> bytes) {
  createDirectories(path.parent_path());
  auto& node = files_[path];
  // An existing Node keeps its id, so identity() stays the same across setContents.
  if (!node) {
    node = std::make_shared<Node>();
    node->id = nextId_++;
  }
  node->bytes = std::move(bytes);
}

std::vector<fs::path> MemoryFileSystem::files(const fs::path& folder) const {
  std::vector<fs::path> out;
  for (const auto& [path, node] : files_) {
    if (path.parent_path() == folder)
      out.push_back(path);
  }
  return out;
}

}  // namespace quillet::testing
