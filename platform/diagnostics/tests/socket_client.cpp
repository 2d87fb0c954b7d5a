/*
 * Drives the client end of a local socket from the same thread as the server, so every wait runs
 * pending Qt events to let the server accept, read and answer. Bytes read are buffered and split
 * into lines. A zero or failed read marks the stream ended, though lines already buffered are
 * still returned.
 */
#include "socket_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace vellicor::diagnostics::test {

SocketClient::SocketClient(const std::filesystem::path& path) : fd_(connectToLocalSocket(path)) {}

// Loops over partial writes. MSG_NOSIGNAL turns a closed peer into an error return instead of
// SIGPIPE, and the loop then stops without reporting it.
void SocketClient::send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd_.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0)
      return;
    sent += static_cast<size_t>(n);
    QCoreApplication::processEvents();
  }
}

std::optional<std::string> SocketClient::readLine(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (true) {
    if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return line;
    }
    if (ended_)
      return std::nullopt;
    QCoreApplication::processEvents();
    pollfd descriptor{fd_.get(), POLLIN, 0};
    // Polls in 5 ms slices so events keep running while waiting; after the deadline it polls with
    // 0 for one last read before giving none.
    if (::poll(&descriptor, 1, deadline.hasExpired() ? 0 : 5) > 0) {
      char chunk[65536];
      const ssize_t n = ::read(fd_.get(), chunk, sizeof chunk);
      if (n <= 0)
        ended_ = true;
      else
        buffer_.append(chunk, static_cast<size_t>(n));
    } else if (deadline.hasExpired()) {
      return std::nullopt;
    }
  }
}

bool SocketClient::waitForEnd(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired()) {
    if (!readLine(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))) && ended_)
      return true;
  }
  return ended_;
}

std::optional<std::string> SocketClient::call(const std::string& method,
                                              const std::string& params) {
  // The reply is found by the text "id":N followed by a comma; the comma keeps id 1 from matching
  // a line with id 12.
  const std::string id = std::to_string(nextId_++);
  send(R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":")" + method + R"(","params":)" + params +
       "}\n");
  while (auto line = readLine()) {
    if (line->find(R"("id":)" + id + ",") != std::string::npos)
      return line;
  }
  return std::nullopt;
}

}  // namespace vellicor::diagnostics::test
