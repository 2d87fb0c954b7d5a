#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vellicor::runner::files {

// An open regular file, for reading input that anyone may have put in place: opening never
// blocks (a FIFO, a device, a socket or a directory is refused after a non-blocking open, a
// link loop or a missing file fails), and what is read is bounded by the caller. Closes the
// descriptor when destroyed. Movable, not copyable.
class RegularFile {
 public:
  // The file at `path` (links followed) when it is a regular file; none otherwise.
  static std::optional<RegularFile> open(const std::filesystem::path& path);

  ~RegularFile();
  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  int descriptor() const { return fd_; }
  // The size when the file was opened.
  std::uint64_t size() const { return size_; }
  // Up to `maxBytes` bytes from `offset` on (fewer at the end of the file); none on a read
  // error.
  std::optional<std::string> read(std::uint64_t offset, std::size_t maxBytes) const;

 private:
  RegularFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace vellicor::runner::files
