#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "local_socket.h"

namespace vellicor::diagnostics::test {

// A tool's end of the diagnostic socket for tests that run the server in the same thread:
// waiting for a line keeps the Qt event loop turning.
class SocketClient {
 public:
  explicit SocketClient(const std::filesystem::path& path);
  bool connected() const { return fd_.valid(); }
  void send(const std::string& bytes);
  // The next line without its line break; none at the end of the stream or after timeoutMs.
  std::optional<std::string> readLine(int timeoutMs = 5000);
  // True when the server ends the connection within timeoutMs (lines before it are skipped).
  bool waitForEnd(int timeoutMs = 5000);
  // Sends a JSON-RPC request and returns the reply line, skipping notifications.
  std::optional<std::string> call(const std::string& method, const std::string& params = "{}");

 private:
  UniqueFd fd_;
  std::string buffer_;
  bool ended_ = false;
  int nextId_ = 1;
};

}  // namespace vellicor::diagnostics::test
