// quillet-inspect: a command-line tool for the store's diagnostic service of a running debug
// vellicor. Connects to the local socket, sends JSON-RPC 2.0 requests and prints JSON lines.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "local_socket.h"
#include "store/inspector/diagnostic_service.h"

namespace {

using quillet::Json;
using vellicor::diagnostics::UniqueFd;
using Clock = std::chrono::steady_clock;

// Printed on standard output for --help and on standard error for any usage error; the exit codes
// it lists are the values of Exit below.
constexpr const char* kUsage = R"(Usage: quillet-inspect [--socket PATH] [--timeout SECONDS] COMMAND
Commands:
  list                  the registered boxes, as the reply's result object
  frames BOX            the frames of BOX in key order, one per line
  load BOX KEY          the inspector bytes of the value under KEY (an integer when KEY is
                        one; --string-key keeps it a string)
  watch [--count N]     lists the boxes (starting their change events), prints that result,
                        then every event as one line; ends after N events
  call METHOD [ARGS]    one request with ARGS as its "args" JSON text; prints the reply
The socket defaults to $XDG_RUNTIME_DIR/vellicor/diagnostics.sock.
Exit codes: 0 done, 1 error reply, 2 usage, 3 no connection, 4 timeout or connection ended.
)";

// run returns these as the process exit code; kTimedOut also covers a closed connection and a
// failed send, since each leaves call without a reply.
enum Exit { kDone = 0, kErrorReply = 1, kUsageError = 2, kNoConnection = 3, kTimedOut = 4 };
// The number of frames asked for per getBoxFrames request; a page shorter than this ends the
// paging.
constexpr size_t kFramePage = 256;
// The cap on buffered bytes that hold no newline; past it, readLine gives up rather than keep
// growing the buffer.
constexpr size_t kMaxLine = size_t{64} << 20;

// Indent -1 gives one compact line per value, which the newline-delimited exchange needs; invalid
// UTF-8 is replaced rather than making dump throw.
std::string dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Carries newline-delimited JSON over the connected socket: send writes one message per line,
// readLine cuts incoming bytes into lines, and call matches a request to its reply by id while
// handing notifications to onEvent.
class Connection {
 public:
  Connection(UniqueFd fd, std::chrono::milliseconds timeout)
      : fd_(std::move(fd)), timeout_(timeout) {}

  // Loops because send may write only part of the line; EINTR retries, and a zero-byte write or
  // any other error reports false. MSG_NOSIGNAL turns a closed peer into an error return instead
  // of a SIGPIPE that would end the tool.
  bool send(const Json& message) {
    const std::string line = dump(message) + "\n";
    size_t sent = 0;
    while (sent < line.size()) {
      const ssize_t n = ::send(fd_.get(), line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  // The next line before the deadline; none when it passes or the server ends the stream.
  std::optional<std::string> readLine(Clock::time_point deadline) {
    while (true) {
      // Buffered lines come first, so when one read brings several lines, later calls return them
      // without touching the socket.
      if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      // This check runs only after a read, so the buffer can pass the cap by up to one chunk
      // before readLine stops.
      if (buffer_.size() > kMaxLine)
        return std::nullopt;
      // The remaining time is recomputed on every turn, so EINTR retries and partial reads never
      // extend the deadline.
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0)
        return std::nullopt;
      pollfd descriptor{fd_.get(), POLLIN, 0};
      // The wait is clamped to INT_MAX milliseconds to fit poll's int argument; with
      // Clock::time_point::max() as the deadline, the loop simply polls again after each such
      // wait.
      const int ready =
          ::poll(&descriptor, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
      if (ready < 0 && errno == EINTR)
        continue;
      if (ready <= 0)
        return std::nullopt;
      char chunk[65536];
      const ssize_t n = ::read(fd_.get(), chunk, sizeof chunk);
      if (n < 0 && errno == EINTR)
        continue;
      // A zero-byte read means the server closed the stream; any bytes buffered without a newline
      // are dropped.
      if (n <= 0)
        return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // Calls method with {"args": args} (no parameters when args is none) and waits for the
  // reply with its id; events that arrive meanwhile go to onEvent when given.
  std::optional<Json> call(const std::string& method, const std::optional<std::string>& args) {
    Json request = Json::object();
    request["jsonrpc"] = "2.0";
    request["id"] = nextId_;
    request["method"] = method;
    // With no args, "params" is left out entirely. Otherwise args goes in as a JSON string holding
    // the text, so call with {"name":"b"} sends "params":{"args":"{\"name\":\"b\"}"}.
    if (args)
      request["params"] = Json::object({{"args", *args}});
    // The id is kept before the increment, so a connection's first request has id 1.
    const int id = nextId_++;
    if (!send(request))
      return std::nullopt;
    // One deadline covers the whole wait, so events that arrive meanwhile do not extend it.
    const auto deadline = Clock::now() + timeout_;
    while (auto line = readLine(deadline)) {
      // Parsing without exceptions makes a malformed line a discarded value that fails is_object;
      // such lines and replies with other ids are skipped.
      Json reply = Json::parse(*line, nullptr, false);
      if (reply.is_object() && reply.contains("id") && reply["id"] == id)
        return reply;
      if (onEvent && reply.is_object() && reply.contains("method"))
        onEvent(*line);
    }
    return std::nullopt;
  }

  // Only watch sets this; while it is empty, notifications that arrive during a call are dropped.
  std::function<void(const std::string&)> onEvent;

 private:
  UniqueFd fd_;
  std::chrono::milliseconds timeout_;
  std::string buffer_;
  int nextId_ = 1;
};

// The reply's result, or none after printing the error (exit code in `code`).
std::optional<Json> resultOf(const std::optional<Json>& reply, int& code) {
  if (!reply) {
    std::cerr << "quillet-inspect: no reply in time\n";
    code = kTimedOut;
    return std::nullopt;
  }
  // An error member wins even when a result is also present.
  if (const auto error = reply->find("error"); error != reply->end()) {
    std::cerr << dump(*error) << "\n";
    code = kErrorReply;
    return std::nullopt;
  }
  const auto result = reply->find("result");
  if (result == reply->end()) {
    std::cerr << "quillet-inspect: a reply without a result\n";
    code = kErrorReply;
    return std::nullopt;
  }
  return *result;
}

std::string argsText(const Json& args) {
  return dump(args);
}

// Allows an optional leading minus and then digits only, 18 characters at most, so std::stoll
// cannot overflow. "42" and "-7" pass; "", "-", "+5", "1e3" and 19-digit numbers fail and are sent
// as strings.
bool isInteger(const std::string& text) {
  if (text.empty() || text.size() > 18)
    return false;
  size_t start = text[0] == '-' ? 1 : 0;
  if (start == text.size())
    return false;
  for (size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9')
      return false;
  }
  return true;
}

int run(int argc, char** argv) {
  std::optional<std::filesystem::path> socketPath;
  double timeoutSeconds = 10;
  bool stringKey = false;
  // -1 means no --count was given, and watch then runs until the connection ends.
  long count = -1;
  std::vector<std::string> words;
  // Options and words may come in any order; an option given as the last argument has no value, so
  // it falls to the "--" branch and is reported as unknown.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--socket" && hasValue) {
      socketPath = argv[++i];
    } else if (arg == "--timeout" && hasValue) {
      char* end = nullptr;
      timeoutSeconds = std::strtod(argv[++i], &end);
      // The negated comparison also rejects NaN, and the whole text must parse, so "5s" fails.
      if (*end != '\0' || !(timeoutSeconds > 0) || timeoutSeconds > 86400) {
        std::cerr << "quillet-inspect: --timeout takes seconds between 0 and 86400\n";
        return kUsageError;
      }
    } else if (arg == "--count" && hasValue) {
      char* end = nullptr;
      count = std::strtol(argv[++i], &end, 10);
      // Every command accepts this option but only watch reads it; for "x", end stays on 'x' and
      // the check fails.
      if (*end != '\0' || count < 1) {
        std::cerr << "quillet-inspect: --count takes a positive number\n";
        return kUsageError;
      }
    } else if (arg == "--string-key") {
      stringKey = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return kDone;
    } else if (arg.rfind("--", 0) == 0) {
      std::cerr << "quillet-inspect: unknown option " << arg << "\n" << kUsage;
      return kUsageError;
    } else {
      words.push_back(arg);
    }
  }
  const std::string command = words.empty() ? "" : words[0];
  const size_t operands = words.empty() ? 0 : words.size() - 1;
  // This is checked before connecting, so misuse exits with 2 without touching the socket.
  const bool valid =
      (command == "list" && operands == 0) || (command == "frames" && operands == 1) ||
      (command == "load" && operands == 2) || (command == "watch" && operands == 0) ||
      (command == "call" && (operands == 1 || operands == 2));
  if (!valid) {
    std::cerr << kUsage;
    return kUsageError;
  }
  if (!socketPath)
    socketPath = vellicor::diagnostics::diagnosticSocketPath();
  if (!socketPath) {
    std::cerr << "quillet-inspect: XDG_RUNTIME_DIR is not set; pass --socket\n";
    return kNoConnection;
  }
  UniqueFd fd = vellicor::diagnostics::connectToLocalSocket(*socketPath);
  if (!fd.valid()) {
    std::cerr << "quillet-inspect: cannot connect to " << socketPath->string() << ": "
              << std::strerror(errno) << "\n";
    return kNoConnection;
  }
  // --timeout 2.5 gives 2500 ms; any fraction below a millisecond is cut off.
  const auto timeout = std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
  Connection connection(std::move(fd), timeout);
  int code = kDone;

  if (command == "list") {
    const auto result = resultOf(connection.call("ext.quillet_ce.listBoxes", std::nullopt), code);
    if (result)
      std::cout << dump(*result) << std::endl;
    return code;
  }
  if (command == "frames") {
    // With 301 frames, offsets 0 and 256 are requested; the second page has 45 frames, fewer than
    // 256, which ends the loop. A box of exactly 512 frames costs a third request that returns an
    // empty page.
    for (size_t offset = 0;; offset += kFramePage) {
      const Json args =
          Json::object({{"name", words[1]}, {"offset", offset}, {"limit", kFramePage}});
      const auto result =
          resultOf(connection.call("ext.quillet_ce.getBoxFrames", argsText(args)), code);
      if (!result)
        return code;
      const Json& frames = result->value("result", Json::array());
      for (const Json& frame : frames)
        std::cout << dump(frame) << "\n";
      if (frames.size() < kFramePage)
        break;
    }
    // Frame lines end in "\n" rather than std::endl, so the output is flushed once here.
    std::cout.flush();
    return kDone;
  }
  if (command == "load") {
    Json args = Json::object({{"name", words[1]}});
    // KEY "1" is sent as the number 1, or with --string-key as the string "1"; "__order__" is
    // always sent as a string.
    if (!stringKey && isInteger(words[2]))
      args["key"] = std::stoll(words[2]);
    else
      args["key"] = words[2];
    const auto result = resultOf(connection.call("ext.quillet_ce.loadValue", argsText(args)), code);
    if (result)
      std::cout << dump(*result) << std::endl;
    return code;
  }
  if (command == "call") {
    // Unlike the other commands, this prints the whole reply, error included; only the exit code
    // marks an error.
    const auto args = operands == 2 ? std::optional<std::string>(words[2]) : std::nullopt;
    const auto reply = connection.call(words[1], args);
    if (!reply) {
      std::cerr << "quillet-inspect: no reply in time\n";
      return kTimedOut;
    }
    std::cout << dump(*reply) << std::endl;
    return reply->contains("error") ? kErrorReply : kDone;
  }
  // watch: events that arrive while the list is answered count too.
  long seen = 0;
  // Set before listBoxes is sent, so events that arrive ahead of its reply are printed before the
  // list and count toward --count.
  connection.onEvent = [&seen](const std::string& line) {
    std::cout << line << std::endl;
    ++seen;
  };
  const auto result = resultOf(connection.call("ext.quillet_ce.listBoxes", std::nullopt), code);
  if (!result)
    return code;
  std::cout << dump(*result) << std::endl;
  // With --count, one deadline covers all remaining events, starting once the list is printed.
  const auto deadline = Clock::now() + timeout;
  while (count < 0 || seen < count) {
    const auto line = connection.readLine(count < 0 ? Clock::time_point::max() : deadline);
    if (!line)
      return count < 0 ? kDone : kTimedOut;
    Json message = Json::parse(*line, nullptr, false);
    // Only notifications count; a message with an id is a reply and is skipped.
    if (message.is_object() && message.contains("method") && !message.contains("id")) {
      std::cout << *line << std::endl;
      ++seen;
    }
  }
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  return run(argc, argv);
}
