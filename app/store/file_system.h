#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillet {

// Which file a handle or a path names (device and inode, or volume and file index).
struct FileIdentity {
  uint64_t device = 0;
  uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The file calls the store makes, behind an interface so tests can fail any of them. Every
// failure throws FileSystemError (BoxLockedError when a lock is held elsewhere). Handles close
// on destruction; close() reports a failed close. One thread per handle.
class File {
 public:
  virtual ~File() = default;
  virtual uint64_t size() = 0;
  // Reads up to out.size() bytes at offset; returns fewer only at the end of the file.
  virtual size_t readAt(uint64_t offset, std::span<uint8_t> out) = 0;
  // Writes all bytes at offset in one call, or throws (some bytes may have reached the file).
  virtual void writeAt(uint64_t offset, std::span<const uint8_t> bytes) = 0;
  virtual void truncate(uint64_t size) = 0;
  virtual void sync() = 0;
  // An exclusive lock on the whole file that fails at once when another handle holds it.
  virtual void lock() = 0;
  virtual FileIdentity identity() = 0;
  virtual void close() = 0;
};

// Files are created readable and writable by their owner only (0600 on POSIX). Only regular
// files open: a FIFO, a device or a folder at the path fails the open (on POSIX).
enum class OpenMode {
  readWrite,  // created when missing
  truncate,   // created when missing, emptied when present
  readOnly,   // never created; writes, truncation and locks through the handle fail
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual std::unique_ptr<File> open(const std::filesystem::path& path, OpenMode mode) = 0;
  virtual bool exists(const std::filesystem::path& path) = 0;
  // The file at path, or none when there is none.
  virtual std::optional<FileIdentity> identity(const std::filesystem::path& path) = 0;
  virtual void remove(const std::filesystem::path& path) = 0;
  // Replaces `to` when it exists.
  virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Creates the folder and its missing parents, each accessible by its owner only (0700).
  virtual void createDirectories(const std::filesystem::path& path) = 0;
  // The names of the entries of folder, in no particular order; empty when it does not exist.
  virtual std::vector<std::string> list(const std::filesystem::path& folder) = 0;
  // Makes a rename or a new file in the folder durable (no-op where the system has no such call).
  virtual void syncDirectory(const std::filesystem::path& path) = 0;
};

// The operating system's files (POSIX, or Win32 in the mingw build).
std::shared_ptr<FileSystem> nativeFileSystem();

}  // namespace quillet
