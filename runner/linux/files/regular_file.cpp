/*
 * Opens a path read-only without blocking and keeps it only when fstat reports a regular file,
 * recording its size at that moment. Reads use pread at explicit offsets, so they never move a
 * shared file position and a const object can serve them.
 */
#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vellicor::runner::files {

std::optional<RegularFile> RegularFile::open(const std::filesystem::path& path) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. Reads of a
  // regular file do not heed the flag.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    return std::nullopt;
  }
  // The descriptor is wrapped before fstat, so the destructor closes it on the failing return just
  // below.
  RegularFile file(fd, 0);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  file.size_ = static_cast<std::uint64_t>(info.st_size);
  return file;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

std::optional<std::string> RegularFile::read(std::uint64_t offset, std::size_t maxBytes) const {
  std::string bytes;
  bytes.resize(maxBytes);
  std::size_t filled = 0;
  // pread may return fewer bytes than asked, so the loop repeats. EINTR retries, and a count of 0
  // (end of file) stops early. For example, maxBytes 100 at offset 0 of a 30-byte file gives 30,
  // then 0, and 30 bytes are returned.
  while (filled < maxBytes) {
    const ssize_t count =
        ::pread(fd_, bytes.data() + filled, maxBytes - filled, static_cast<off_t>(offset + filled));
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::nullopt;
    }
    if (count == 0) {
      break;
    }
    filled += static_cast<std::size_t>(count);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace vellicor::runner::files
