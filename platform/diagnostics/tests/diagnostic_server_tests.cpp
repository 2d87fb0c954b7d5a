/*
 * Tests DiagnosticServer and StoreDiagnostics over real sockets in a fresh folder under /tmp, with
 * one QCoreApplication for the whole suite. Each test gets its own JsonRpcService holding an
 * "echo" method, and servers created through makeServer, which log into log_ so the tests can
 * check the messages. The tests cover file modes, refusal of other users, stale and blocking files
 * at the path, line framing and events, both output and input limits, and the store's boxes served
 * end to end.
 */
#include "store/box.h"
#include "store/inspector/box_inspector.h"
#include "store/storage_engine.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <cstdlib>
#include <fstream>
#include <random>

#include "diagnostic_server.h"
#include "jsonrpc_service.h"
#include "socket_client.h"
#include "store_diagnostics.h"

namespace vellicor::diagnostics {
namespace {

namespace fs = std::filesystem;
using test::SocketClient;

// The whole st_mode, file type bits included, or -1 when nothing is there; lstat reports a link
// itself.
int mode(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode) : -1;
}

class DiagnosticServerTest : public ::testing::Test {
 protected:
  // Static, so the application and the argc and argv it refers to live for every test of the
  // suite.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "diagnostics_server_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }

  DiagnosticServerTest() {
    std::random_device random;
    // Short: socket paths are limited to 107 bytes.
    dir_ = fs::path("/tmp") / ("vd-" + std::to_string(random() % 1000000));
    fs::create_directories(dir_);
    socket_ = dir_ / "vellicor" / "diagnostics.sock";
    // Echo wraps its params under "result", which is why replies show "result":{"result":…}.
    service_.registerMethod("echo", [](const Json& params) {
      Json result = Json::object();
      result["result"] = params;
      return quillet::ServiceResponse::success(result);
    });
  }
  ~DiagnosticServerTest() override {
    // The servers go first so that each destructor unlinks its socket before the folder is
    // removed.
    servers_.clear();
    std::error_code error;
    fs::remove_all(dir_, error);
  }

  DiagnosticServer& makeServer(DiagnosticServer::Options options) {
    servers_.push_back(std::make_unique<DiagnosticServer>(
        service_, std::move(options), [this](const QString& line) { log_ << line; }));
    return *servers_.back();
  }
  // EXPECT rather than ASSERT because a reference must be returned; the log is shown on failure.
  DiagnosticServer& startServer() {
    DiagnosticServer& server = makeServer(DiagnosticServer::optionsFor(socket_));
    EXPECT_TRUE(server.start()) << log_.join('\n').toStdString();
    return server;
  }

  fs::path dir_;
  fs::path socket_;
  QStringList log_;
  JsonRpcService service_;
  std::vector<std::unique_ptr<DiagnosticServer>> servers_;
};

TEST_F(DiagnosticServerTest, FolderAndSocketBelongToThisUserOnly) {
  // The folder is made 0755 beforehand so the test shows that start narrows it to 0700.
  fs::create_directories(socket_.parent_path());
  ::chmod(socket_.parent_path().c_str(), 0755);
  startServer();
  EXPECT_EQ(mode(socket_.parent_path()), S_IFDIR | 0700);
  EXPECT_EQ(mode(socket_), S_IFSOCK | 0600);
  struct stat info {};
  ASSERT_EQ(::stat(socket_.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, ::geteuid());
  EXPECT_TRUE(log_.contains(
      QStringLiteral("Diagnostic service listening on %1").arg(QString::fromStdString(socket_))));
  // Destroying the server must remove the socket file.
  servers_.clear();
  EXPECT_FALSE(fs::exists(socket_));
}

TEST_F(DiagnosticServerTest, AConnectionOfAnotherUserIsRefused) {
  DiagnosticServer::Options options = DiagnosticServer::optionsFor(socket_);
  // The test's own connection then fails the peer check, so the server must abort it, count no
  // client and log the real uid.
  options.allowedUid = ::geteuid() + 1;  // as if this test ran as someone else
  DiagnosticServer& server = makeServer(options);
  ASSERT_TRUE(server.start());
  QSignalSpy refused(&server, &DiagnosticServer::clientRefused);
  SocketClient client(socket_);
  ASSERT_TRUE(client.connected());
  client.send(R"({"jsonrpc":"2.0","id":1,"method":"echo"})"
              "\n");
  EXPECT_TRUE(client.waitForEnd());
  EXPECT_EQ(refused.count(), 1);
  EXPECT_EQ(server.clientCount(), 0);
  EXPECT_TRUE(log_.contains(
      QStringLiteral("Diagnostic service refused a connection from user %1").arg(::geteuid())));
}

// Needs root to switch the child to another user and group; the child exits 0 only when connect
// fails with EACCES, 1 when it connected, 2 on another error and 3 when it could not switch.
TEST_F(DiagnosticServerTest, AnotherUserCannotEvenReachTheSocket) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to act as another user";
  startServer();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
      ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_.c_str());
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::_exit(connected ? 1 : (errno == EACCES ? 0 : 2));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(DiagnosticServerTest, AStaleSocketIsReplacedButALiveOneOrAFileIsNot) {
  fs::create_directories(socket_.parent_path());
  {  // a socket file left by a process that ended
    // Binding and then closing leaves a socket file with no listener, which start must remove and
    // replace.
    UniqueFd stale(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_.c_str());
    ASSERT_EQ(::bind(stale.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }
  startServer();
  EXPECT_TRUE(SocketClient(socket_).call("echo").has_value());

  // A second server on the same live path must refuse, and the first must keep serving.
  DiagnosticServer& second = makeServer(DiagnosticServer::optionsFor(socket_));
  EXPECT_FALSE(second.start());
  EXPECT_TRUE(log_.contains(QStringLiteral("Diagnostic service not started: Another process "
                                           "already serves %1.")
                                .arg(QString::fromStdString(socket_))));
  EXPECT_TRUE(SocketClient(socket_).call("echo").has_value());  // the first one still serves

  const fs::path blocked = dir_ / "other" / "diagnostics.sock";
  fs::create_directories(blocked.parent_path());
  // A regular file in the way must refuse start and be left as it was, still four bytes.
  std::ofstream(blocked) << "keep";
  EXPECT_FALSE(makeServer(DiagnosticServer::optionsFor(blocked)).start());
  EXPECT_EQ(fs::file_size(blocked), 4u);

  const fs::path linked = dir_ / "link" / "diagnostics.sock";
  // The link makes the socket's folder a symbolic link, which start must refuse.
  fs::create_directory_symlink(dir_ / "other", dir_ / "link");
  EXPECT_FALSE(makeServer(DiagnosticServer::optionsFor(linked)).start());
}

TEST_F(DiagnosticServerTest, LinesAreRequestsAndEventsReachEveryClient) {
  DiagnosticServer& server = startServer();
  service_.setNotificationSink([&server](const std::string& line) { server.broadcast(line); });
  SocketClient first(socket_);
  SocketClient second(socket_);
  // One request in two pieces, then two requests in one piece, one of them ending in CRLF.
  first.send(R"({"jsonrpc":"2.0","id":1,"meth)");
  first.send(R"(od":"echo","params":{"a":1}})"
             "\n\n");
  EXPECT_EQ(first.readLine(), R"({"jsonrpc":"2.0","id":1,"result":{"result":{"a":1}}})");
  first.send(R"({"jsonrpc":"2.0","id":2,"method":"echo"})"
             "\r\n"
             R"({"jsonrpc":"2.0","id":3,"method":"nope"})"
             "\n");
  EXPECT_EQ(first.readLine(), R"({"jsonrpc":"2.0","id":2,"result":{"result":{}}})");
  EXPECT_EQ(first.readLine(),
            R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"Method not found"}})");
  first.send("{oops\n");
  EXPECT_EQ(first.readLine(),
            R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})");

  // A call first makes sure the second client has been accepted before the event is posted.
  ASSERT_TRUE(second.call("echo"));  // connected and served before the event
  service_.postEvent("ext.quillet_ce.boxRegistered", Json::object({{"name", "box"}}));
  const char* event =
      R"({"jsonrpc":"2.0","method":"ext.quillet_ce.boxRegistered","params":{"name":"box"}})";
  EXPECT_EQ(first.readLine(), event);
  EXPECT_EQ(second.readLine(), event);
  EXPECT_EQ(server.clientCount(), 2);
}

TEST_F(DiagnosticServerTest, AnOversizedRequestLineEndsTheConnection) {
  DiagnosticServer::Options options = DiagnosticServer::optionsFor(socket_);
  options.maxRequestBytes = 1024;
  DiagnosticServer& server = makeServer(options);
  ASSERT_TRUE(server.start());
  // The first flood is an unended tail of 5001 bytes, the second a full line of 3000; both exceed
  // 1024 and must get the error and lose the connection.
  for (const std::string& flood : {std::string(5000, ' ') + "x", std::string(3000, 'x') + "\n"}) {
    SocketClient client(socket_);
    client.send(flood);
    EXPECT_EQ(
        client.readLine(),
        R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"A request line holds at most 1024 bytes."}})");
    EXPECT_TRUE(client.waitForEnd());
  }
  EXPECT_EQ(server.clientCount(), 0);
  // The server still serves new clients afterwards.
  EXPECT_TRUE(SocketClient(socket_).call("echo").has_value());
}

TEST_F(DiagnosticServerTest, AClientThatDoesNotReadIsDropped) {
  DiagnosticServer::Options options = DiagnosticServer::optionsFor(socket_);
  // Both clients get every 8 KiB line; the reader drains its replies while idle does not, so only
  // idle's output passes 256 KiB. The loop ends at the first disconnection or after 400 rounds.
  options.maxPendingBytes = 256 * 1024;
  DiagnosticServer& server = makeServer(options);
  ASSERT_TRUE(server.start());
  SocketClient idle(socket_);
  SocketClient reader(socket_);
  ASSERT_TRUE(idle.call("echo"));
  ASSERT_TRUE(reader.call("echo"));
  QSignalSpy gone(&server, &DiagnosticServer::clientDisconnected);
  const std::string line(8192, 'e');
  for (int i = 0; i < 400 && gone.isEmpty(); ++i) {
    server.broadcast(line);
    // Lets the server write its output and handle the reader's traffic.
    QCoreApplication::processEvents();
    while (reader.readLine(0)) {
    }
  }
  EXPECT_EQ(gone.count(), 1);
  EXPECT_TRUE(log_.contains(
      QStringLiteral("Diagnostic service dropped a client that does not read its replies")));
  EXPECT_EQ(server.clientCount(), 1);
  EXPECT_TRUE(reader.call("echo").has_value());
  EXPECT_TRUE(idle.waitForEnd());
}

TEST_F(DiagnosticServerTest, StoreDiagnosticsServeTheEnginesBoxes) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string previous = saved ? saved : "";
  ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  quillet::StorageEngine engine;
  engine.initEngine(dir_ / "store");
  auto diagnostics = StoreDiagnostics::start(engine, [this](const QString& line) { log_ << line; });
  ASSERT_TRUE(diagnostics);
  EXPECT_EQ(diagnostics->server().socketPath(), socket_);
  SocketClient client(socket_);
  ASSERT_TRUE(client.connected());
  // Before any box is opened the listBoxes method is not there.
  EXPECT_EQ(client.call("ext.quillet_ce.listBoxes"),
            R"({"jsonrpc":"2.0","id":1,"error":{"code":-32601,"message":"Method not found"}})");

  // Events name the box in lower case, and method arguments go as a JSON text under "args".
  auto box = engine.openBox("History_Plain");
  EXPECT_EQ(
      client.readLine(),
      R"({"jsonrpc":"2.0","method":"ext.quillet_ce.boxRegistered","params":{"name":"history_plain"}})");
  EXPECT_EQ(client.call("ext.quillet_ce.listBoxes", R"({"args":"{}"})"),
            R"({"jsonrpc":"2.0","id":2,"result":{"result":["history_plain"]}})");
  box->put("__order__", true);
  EXPECT_EQ(
      client.readLine(),
      R"({"jsonrpc":"2.0","method":"ext.quillet_ce.boxEvent","params":{"box":"history_plain","frame":{"key":"__order__","value":[3,1],"lazy":false,"deleted":false}}})");
  EXPECT_EQ(
      client.call("ext.quillet_ce.getBoxFrames", R"({"args":"{\"name\":5}"})"),
      R"({"jsonrpc":"2.0","id":3,"error":{"code":-32602,"message":"The argument \"name\" must be a string."}})");
  box->deleteFromDisk();
  EXPECT_EQ(
      client.readLine(),
      R"({"jsonrpc":"2.0","method":"ext.quillet_ce.boxUnregistered","params":{"name":"history_plain"}})");
  // Destroying the diagnostics must end the client's connection and leave the engine without a
  // registration listener.
  diagnostics.reset();
  EXPECT_TRUE(client.waitForEnd());
  EXPECT_EQ(engine.registrationListener(), nullptr);
  if (saved)
    ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace vellicor::diagnostics
