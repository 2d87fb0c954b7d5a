/*
 * POSIX helpers behind the diagnostic socket: its path, an owning descriptor, listening,
 * connecting and reading the peer's user id. listenOnLocalSocket checks the path length, secures
 * the folder, then looks at what is already at the path, using a probe connection to tell a live
 * server from a stale socket file, before binding, restricting the file and listening. Failures
 * come back as text, built from errno at the failing call.
 */
#include "local_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vellicor::diagnostics {

namespace fs = std::filesystem;

namespace {

// Reads errno, so it must be called right after the failing call, before anything else can change
// it.
std::string reason(const std::string& what, const fs::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// The path must fit with room for the terminating zero, which the memset has already written; an
// empty path is refused too.
bool fillAddress(const fs::path& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.empty() || text.size() >= sizeof address.sun_path)
    return false;
  std::memcpy(address.sun_path, text.data(), text.size());
  return true;
}

// The folder exists, is a folder (not a link to one) owned by us, and is 0700.
std::string secureFolder(const fs::path& folder) {
  // EEXIST is accepted here; an existing entry is checked below.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return reason("Cannot create", folder);
  // O_NOFOLLOW makes a symbolic link as the last component fail to open, so a link to a folder is
  // refused.
  const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir.valid())
    return reason("Cannot open the folder", folder);
  struct stat info {};
  // fstat and fchmod work on the opened descriptor, so the checks and the change apply to the very
  // folder opened.
  if (::fstat(dir.get(), &info) != 0)
    return reason("Cannot inspect", folder);
  if (info.st_uid != ::geteuid())
    return folder.string() + " belongs to another user.";
  // Masking with 07777 includes the setuid, setgid and sticky bits, so any of them also causes the
  // reset to 0700.
  if ((info.st_mode & 07777) != 0700 && ::fchmod(dir.get(), 0700) != 0)
    return reason("Cannot restrict", folder);
  return {};
}

}  // namespace

std::optional<fs::path> diagnosticSocketPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Only an absolute runtime path is used.
  if (!runtime || *runtime != '/')
    return std::nullopt;
  return fs::path(runtime) / "vellicor" / "diagnostics.sock";
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // The self-move guard keeps reset from closing the descriptor it is about to take.
  if (this != &other)
    reset(other.release());
  return *this;
}

int UniqueFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

// Closes the descriptor held, if any, then takes ownership of fd.
void UniqueFd::reset(int fd) {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = fd;
}

UniqueFd connectToLocalSocket(const fs::path& socketPath) {
  sockaddr_un address;
  if (!fillAddress(socketPath, address))
    return {};
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid())
    return {};
  // On any failure the returned value is invalid; the socket made is closed by fd.
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return {};
  return fd;
}

ListenResult listenOnLocalSocket(const fs::path& socketPath) {
  ListenResult result;
  sockaddr_un address;
  if (!fillAddress(socketPath, address)) {
    result.error = "The socket path " + socketPath.string() + " is too long.";
    return result;
  }
  if (std::string error = secureFolder(socketPath.parent_path()); !error.empty()) {
    result.error = std::move(error);
    return result;
  }
  struct stat existing {};
  // lstat does not follow links, so a symbolic link at the path is not a socket and is refused.
  if (::lstat(socketPath.c_str(), &existing) == 0) {
    if (!S_ISSOCK(existing.st_mode) || existing.st_uid != ::geteuid()) {
      result.error = socketPath.string() + " is in the way and is not a socket of this user.";
      return result;
    }
    // A probe connection that succeeds means a live server; the probe closes at once.
    if (connectToLocalSocket(socketPath).valid()) {
      result.error = "Another process already serves " + socketPath.string() + ".";
      return result;
    }
    // ENOENT is tolerated: the file may have vanished since the lstat.
    if (::unlink(socketPath.c_str()) != 0 && errno != ENOENT) {
      result.error = reason("Cannot remove the stale socket", socketPath);
      return result;
    }
  }
  // Non-blocking, as it is handed to the event loop's server.
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.valid()) {
    result.error = reason("Cannot create a socket for", socketPath);
    return result;
  }
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    result.error = reason("Cannot bind", socketPath);
    return result;
  }
  // Nobody can connect before listen(); the 0700 folder keeps others out meanwhile too.
  if (::chmod(socketPath.c_str(), 0600) != 0 || ::listen(fd.get(), 16) != 0) {
    // The file bound is removed again when it cannot be restricted or listened on; the backlog is
    // 16.
    result.error = reason("Cannot listen on", socketPath);
    ::unlink(socketPath.c_str());
    return result;
  }
  result.fd = std::move(fd);
  return result;
}

std::optional<uid_t> peerUid(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  // The size check makes sure the full credentials were returned.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      size != sizeof credentials)
    return std::nullopt;
  return credentials.uid;
}

}  // namespace vellicor::diagnostics
