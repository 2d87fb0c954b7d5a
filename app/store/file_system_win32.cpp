// Win32 files: ReadFile/WriteFile at explicit offsets, SetEndOfFile, FlushFileBuffers,
// MoveFileExW and LockFileEx.
#include <windows.h>

#include <system_error>

#include "store/file_system.h"
#include "store/quillet_error.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

// Returns the message std::system_category gives for a Win32 error code.
std::string systemMessage(DWORD error) {
  return std::system_category().message(static_cast<int>(error));
}

// Like the POSIX fail: it throws FileSystemError with the error code cast to int.
[[noreturn]] void fail(const char* call, const fs::path& path, DWORD error) {
  throw FileSystemError(
      std::string(call) + " failed for " + path.string() + ": " + systemMessage(error),
      static_cast<int>(error));
}

// OVERLAPPED carries the position for a positioned ReadFile or WriteFile. The 64-bit offset is
// split into halves, so 0x100000010 gives Offset 0x10 and OffsetHigh 1.
OVERLAPPED at(uint64_t offset) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(offset);
  o.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return o;
}

// The volume serial number serves as the device, and the file index is rebuilt from its high and
// low halves.
FileIdentity identityOf(HANDLE handle, const fs::path& path) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info))
    fail("GetFileInformationByHandle", path, GetLastError());
  return {info.dwVolumeSerialNumber,
          (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

class Win32File final : public File {
 public:
  Win32File(HANDLE handle, fs::path path) : handle_(handle), path_(std::move(path)) {}
  ~Win32File() override {
    if (handle_ != INVALID_HANDLE_VALUE)
      CloseHandle(handle_);
  }
  Win32File(const Win32File&) = delete;
  Win32File& operator=(const Win32File&) = delete;

  uint64_t size() override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size))
      fail("GetFileSizeEx", path_, GetLastError());
    return static_cast<uint64_t>(size.QuadPart);
  }

  size_t readAt(uint64_t offset, std::span<uint8_t> out) override {
    size_t done = 0;
    while (done < out.size()) {
      OVERLAPPED o = at(offset + done);
      DWORD read = 0;
      // ReadFile takes a DWORD count, so each call reads at most 1 GiB; a 3 GiB read takes three
      // calls.
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(out.size() - done, 1u << 30));
      if (!ReadFile(handle_, out.data() + done, chunk, &read, &o)) {
        const DWORD error = GetLastError();
        // ERROR_HANDLE_EOF (reading past the end) and a zero-byte read both end the loop, so a
        // short count comes only from the end of the file.
        if (error == ERROR_HANDLE_EOF)
          break;
        fail("ReadFile", path_, error);
      }
      if (read == 0)
        break;
      done += read;
    }
    return done;
  }

  void writeAt(uint64_t offset, std::span<const uint8_t> bytes) override {
    size_t done = 0;
    while (done < bytes.size()) {
      OVERLAPPED o = at(offset + done);
      DWORD written = 0;
      // Same 1 GiB cap per call as readAt. Each call resumes at offset + done.
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
      if (!WriteFile(handle_, bytes.data() + done, chunk, &written, &o)) {
        fail("WriteFile", path_, GetLastError());
      }
      done += written;
    }
  }

  void truncate(uint64_t size) override {
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    // This sets the end of file directly, without moving the handle's file pointer.
    if (!SetFileInformationByHandle(handle_, FileEndOfFileInfo, &info, sizeof info)) {
      fail("SetFileInformationByHandle", path_, GetLastError());
    }
  }

  void sync() override {
    if (!FlushFileBuffers(handle_))
      fail("FlushFileBuffers", path_, GetLastError());
  }

  void lock() override {
    OVERLAPPED o{};
    // The range starts at offset 0 and is MAXDWORD:MAXDWORD bytes long, so it covers the whole
    // file. LOCKFILE_FAIL_IMMEDIATELY makes a held lock an error instead of a wait.
    if (LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &o)) {
      return;
    }
    const DWORD error = GetLastError();
    // Either code is treated as the lock being held elsewhere and becomes BoxLockedError.
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
      throw BoxLockedError("The lock file " + path_.string() +
                               " is held by another process: " + systemMessage(error),
                           static_cast<int>(error));
    }
    fail("LockFileEx", path_, error);
  }

  FileIdentity identity() override { return identityOf(handle_, path_); }

  void close() override {
    const HANDLE handle = handle_;
    // The handle is cleared before CloseHandle, so the destructor never closes it a second time.
    handle_ = INVALID_HANDLE_VALUE;
    if (handle != INVALID_HANDLE_VALUE && !CloseHandle(handle)) {
      fail("CloseHandle", path_, GetLastError());
    }
  }

 private:
  HANDLE handle_;
  fs::path path_;
};

class Win32FileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> open(const fs::path& path, OpenMode mode) override {
    // truncate maps to CREATE_ALWAYS, readOnly to OPEN_EXISTING, and readWrite to OPEN_ALWAYS. The
    // share flags let other handles read, write, delete or rename the file meanwhile.
    const DWORD disposition = mode == OpenMode::truncate   ? CREATE_ALWAYS
                              : mode == OpenMode::readOnly ? OPEN_EXISTING
                                                           : OPEN_ALWAYS;
    const HANDLE handle = CreateFileW(
        path.c_str(), mode == OpenMode::readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
      fail("CreateFileW", path, GetLastError());
    return std::make_unique<Win32File>(handle, path);
  }

  bool exists(const fs::path& path) override {
    // Any failure of GetFileAttributesW, not only a missing path, gives false.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  std::optional<FileIdentity> identity(const fs::path& path) override {
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder as well. Only attribute access is
    // requested.
    const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return std::nullopt;
      fail("CreateFileW", path, error);
    }
    // The handle is closed on both paths: after identityOf succeeds, and before an error is
    // rethrown.
    try {
      const FileIdentity id = identityOf(handle, path);
      CloseHandle(handle);
      return id;
    } catch (...) {
      CloseHandle(handle);
      throw;
    }
  }

  void remove(const fs::path& path) override {
    if (!DeleteFileW(path.c_str())) {
      const DWORD error = GetLastError();
      // A missing file or parent folder counts as removed.
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
        fail("DeleteFileW", path, error);
      }
    }
  }

  void rename(const fs::path& from, const fs::path& to) override {
    // MOVEFILE_REPLACE_EXISTING overwrites `to`. MOVEFILE_WRITE_THROUGH returns only after the
    // move reaches the disk.
    if (!MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      fail("MoveFileExW", from, GetLastError());
    }
  }

  void createDirectories(const fs::path& path) override {
    std::error_code error;
    // Relies on std::filesystem; its error code is reported under the CreateDirectoryW name.
    fs::create_directories(path, error);
    if (error)
      fail("CreateDirectoryW", path, static_cast<DWORD>(error.value()));
  }

  std::vector<std::string> list(const fs::path& folder) override {
    std::vector<std::string> names;
    std::error_code error;
    // The loop stops at the first error from the constructor or from increment.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
      names.push_back(it->path().filename().string());
    // A missing folder gives an empty list. Any other error throws, and the names gathered so far
    // are dropped.
    if (error && error != std::errc::no_such_file_or_directory)
      fail("FindFirstFileW", folder, static_cast<DWORD>(error.value()));
    return names;
  }

  // MoveFileExW with MOVEFILE_WRITE_THROUGH already flushes the rename.
  void syncDirectory(const fs::path&) override {}
};

}  // namespace

std::shared_ptr<FileSystem> nativeFileSystem() {
  // The function-local static is built once, and every call shares that same instance.
  static const std::shared_ptr<FileSystem> instance = std::make_shared<Win32FileSystem>();
  return instance;
}

}  // namespace quillet
