#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace vellicor::diagnostics {

// $XDG_RUNTIME_DIR/vellicor/diagnostics.sock; none when XDG_RUNTIME_DIR is unset or relative.
std::optional<std::filesystem::path> diagnosticSocketPath();

// An owned file descriptor, closed when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release();
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

struct ListenResult {
  UniqueFd fd;        // a listening AF_UNIX stream socket when valid
  std::string error;  // why not, otherwise
};

// Makes the socket's folder (mode 0700; an existing one must be a real folder of this user
// and is set to 0700), removes a stale socket of this user left there by an ended process,
// binds, sets the socket file to 0600 and listens. Refuses when another process serves the
// path or when something that is not a socket is in the way.
ListenResult listenOnLocalSocket(const std::filesystem::path& socketPath);

// The user id of the process at the other end of a connected AF_UNIX socket.
std::optional<uid_t> peerUid(int fd);

// A blocking connection to the socket at path; invalid when it cannot be made.
UniqueFd connectToLocalSocket(const std::filesystem::path& socketPath);

}  // namespace vellicor::diagnostics
