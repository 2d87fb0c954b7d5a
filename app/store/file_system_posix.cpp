// POSIX files: pread/pwrite at explicit offsets, ftruncate, fsync, rename and flock.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "store/file_system.h"
#include "store/quillet_error.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

// Throws FileSystemError with a message built from the call, the path and strerror's text, and
// keeps the error number as its code.
[[noreturn]] void fail(const char* call, const fs::path& path, int error) {
  throw FileSystemError(
      std::string(call) + " failed for " + path.string() + ": " + std::strerror(error), error);
}

class PosixFile final : public File {
 public:
  // Takes ownership of fd. The destructor or close() releases it, and -1 marks it as released.
  PosixFile(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}
  ~PosixFile() override {
    if (fd_ >= 0)
      ::close(fd_);
  }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  uint64_t size() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0)
      fail("fstat", path_, errno);
    return static_cast<uint64_t>(st.st_size);
  }

  // Loops because pread may return fewer bytes than asked. EINTR retries at the same offset and a
  // return of 0 means end of file, so a short count comes only from there. For example, asking for
  // 100 bytes at offset 950 of a 1000-byte file returns 50.
  size_t readAt(uint64_t offset, std::span<uint8_t> out) override {
    size_t done = 0;
    while (done < out.size()) {
      const ssize_t n =
          ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR)
          continue;
        fail("pread", path_, errno);
      }
      if (n == 0)
        break;
      done += static_cast<size_t>(n);
    }
    return done;
  }

  // Each pwrite resumes at offset + done, so a partial write continues rather than starting over.
  void writeAt(uint64_t offset, std::span<const uint8_t> bytes) override {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR)
          continue;
        fail("pwrite", path_, errno);
      }
      done += static_cast<size_t>(n);
    }
  }

  void truncate(uint64_t size) override {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
      fail("ftruncate", path_, errno);
  }

  void sync() override {
    if (::fsync(fd_) != 0)
      fail("fsync", path_, errno);
  }

  // LOCK_NB makes flock fail at once with EWOULDBLOCK instead of waiting, and that case becomes
  // BoxLockedError. Any other errno gives a plain FileSystemError. The lock belongs to the open
  // descriptor, so it lasts until this handle closes.
  void lock() override {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
      return;
    const int error = errno;
    if (error == EWOULDBLOCK) {
      throw BoxLockedError("The lock file " + path_.string() +
                               " is held by another process: " + std::strerror(error),
                           error);
    }
    fail("flock", path_, error);
  }

  FileIdentity identity() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0)
      fail("fstat", path_, errno);
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  }

  // fd_ is cleared before ::close, so the destructor never closes the descriptor a second time,
  // even when this close fails.
  void close() override {
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0)
      fail("close", path_, errno);
  }

 private:
  int fd_;
  fs::path path_;
};

class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> open(const fs::path& path, OpenMode mode) override {
    // Non-blocking, so that a FIFO at the path fails below instead of waiting for a writer.
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (mode == OpenMode::readOnly)
      flags |= O_RDONLY;
    else
      flags |= O_RDWR | O_CREAT;
    if (mode == OpenMode::truncate)
      flags |= O_TRUNC;
    // The boxes hold the user's history: readable by the user alone.
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0)
      fail("open", path, errno);
    // The handle owns the fd before the checks below, so a throw from fstat or from the
    // regular-file test still closes it.
    auto file = std::make_unique<PosixFile>(fd, path);
    struct stat st;
    if (::fstat(fd, &st) != 0)
      fail("fstat", path, errno);
    // A FIFO, a device (a link to /dev/null, say) or a folder would swallow or invent bytes.
    if (!S_ISREG(st.st_mode)) {
      // EISDIR is used for a folder and EINVAL for any other file that is not regular.
      throw FileSystemError("open failed for " + path.string() + ": not a regular file",
                            S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    // Blocking mode is restored once the file is known to be regular. If F_GETFL fails, the flag
    // stays set and no error is raised.
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0)
      ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return file;
  }

  // A missing path returns false; only a failed lookup throws.
  bool exists(const fs::path& path) override {
    std::error_code error;
    const bool found = fs::exists(path, error);
    if (error)
      fail("stat", path, error.value());
    return found;
  }

  std::optional<FileIdentity> identity(const fs::path& path) override {
    struct stat st;
    // stat follows symbolic links, so the identity is that of the link's target. ENOENT alone
    // means there is no file.
    if (::stat(path.c_str(), &st) != 0) {
      if (errno == ENOENT)
        return std::nullopt;
      fail("stat", path, errno);
    }
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  }

  void remove(const fs::path& path) override {
    // A file that is already missing counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
      fail("unlink", path, errno);
  }

  void rename(const fs::path& from, const fs::path& to) override {
    // A failure is reported against `from`.
    if (::rename(from.c_str(), to.c_str()) != 0)
      fail("rename", from, errno);
  }

  // Missing folders are made 0700; existing ones are left as they are.
  void createDirectories(const fs::path& path) override {
    // Parents first; a folder that exists is left as it is.
    fs::path made;
    // Iterating a path yields its root first and then each name. For /a/b the loop makes "/", "/a"
    // and "/a/b", and EEXIST skips the ones already present.
    for (const fs::path& part : path) {
      made /= part;
      if (::mkdir(made.c_str(), 0700) == 0 || errno == EEXIST)
        continue;
      fail("mkdir", made, errno);
    }
    // EEXIST is also returned for a non-folder of that name, so the final stat checks that the
    // path is a folder and reports ENOTDIR when it is not.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
      fail("stat", path, errno);
    if (!S_ISDIR(st.st_mode))
      fail("mkdir", path, ENOTDIR);
  }

  std::vector<std::string> list(const fs::path& folder) override {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
      // A missing folder lists as empty.
      if (errno == ENOENT)
        return names;
      fail("opendir", folder, errno);
    }
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..")
        names.push_back(name);
    }
    ::closedir(dir);
    return names;
  }

  void syncDirectory(const fs::path& path) override {
    // fsync needs a descriptor, so the folder itself is opened read-only.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
      fail("open", path, errno);
    const int rc = ::fsync(fd);
    // errno is saved before ::close, which may overwrite it.
    const int error = errno;
    ::close(fd);
    if (rc != 0)
      fail("fsync", path, error);
  }
};

}  // namespace

std::shared_ptr<FileSystem> nativeFileSystem() {
  // The function-local static is built once, and every call shares that same instance.
  static const std::shared_ptr<FileSystem> instance = std::make_shared<PosixFileSystem>();
  return instance;
}

}  // namespace quillet
