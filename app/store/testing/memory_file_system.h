#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "store/file_system.h"

namespace quillet::testing {

// Files in memory, for tests and fuzz targets that open thousands of boxes: the same calls and
// errors as the native files (an exclusive lock per handle that fails at once when another
// handle holds it; an open handle keeps its file after the path is removed or renamed over).
class MemoryFileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> open(const std::filesystem::path& path, OpenMode mode) override;
  bool exists(const std::filesystem::path& path) override;
  std::optional<FileIdentity> identity(const std::filesystem::path& path) override;
  void remove(const std::filesystem::path& path) override;
  void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void createDirectories(const std::filesystem::path& path) override;
  std::vector<std::string> list(const std::filesystem::path& folder) override;
  void syncDirectory(const std::filesystem::path&) override {}

  // The bytes of the file at path (empty when there is none), and setting them.
  std::vector<uint8_t> contents(const std::filesystem::path& path) const;
  void setContents(const std::filesystem::path& path, std::vector<uint8_t> bytes);
  // Paths of the files in folder, in order.
  std::vector<std::filesystem::path> files(const std::filesystem::path& folder) const;

  struct Node {
    std::vector<uint8_t> bytes;
    uint64_t id = 0;
    const void* lockedBy = nullptr;
  };

 private:
  std::map<std::filesystem::path, std::shared_ptr<Node>> files_;
  std::set<std::filesystem::path> folders_;
  uint64_t nextId_ = 1;
};

}  // namespace quillet::testing
