// A debug vellicor on the test's display, inspected from outside with quillet-inspect: the
// history box is listed, a copy made with xclip arrives as a box event, and the socket is
// closed to other users.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "core/securestore/tests/keyring_daemon.h"

namespace {

using Json = nlohmann::json;

// Waits in 100 ms slices until a whole line is buffered, the timeout passes or the process exits,
// then returns whatever readLine yields, trimmed, which may be empty or a partial line.
QString readLineFrom(QProcess& process, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!process.canReadLine() && !deadline.hasExpired() &&
         process.state() != QProcess::NotRunning)
    process.waitForReadyRead(100);
  return QString::fromUtf8(process.readLine()).trimmed();
}

// code stays -1 when the tool does not finish within 30 s.
struct ToolRun {
  int code = -1;
  QStringList lines;
};

// Runs quillet-inspect to completion and keeps the non-empty lines of its standard output;
// standard error is not read.
ToolRun inspect(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral(QUILLET_INSPECT_EXE), arguments);
  ToolRun run;
  if (!tool.waitForFinished(30000))
    return run;
  run.code = tool.exitCode();
  run.lines = QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  return run;
}

// Whether a process of user `nobody` can connect to the socket.
bool nobodyCanConnect(const std::string& path) {
  // Forking keeps the identity change in the child, which reports through its exit status: 0
  // connected, 1 refused, 3 could not switch to uid and gid 65534. setgid comes first because
  // after setuid the process could no longer change its group.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
      ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf truncates a path too long for sun_path instead of overflowing it.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ::_exit(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0
                                                                                            : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Only a normal exit with status 0 counts; a failed switch or a crash reads as no connection.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class InspectDesktopTest : public ::testing::Test {
 protected:
  // One QCoreApplication serves the whole suite; argc and argv are static because the application
  // keeps referring to them.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "quillet_inspect_desktop_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }

  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    // An unlocked keyring: the history key is stored and the encrypted box opens.
    keyring_ = std::make_unique<vellicor::securestore::testing::KeyringDaemon>();
    // Data, config and cache point into the temporary home, so each test starts with an empty
    // store; XDG_RUNTIME_DIR is inherited, which is where the test looks for the socket.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home_.path());
    env.insert("XDG_DATA_HOME", home_.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home_.filePath("config"));
    env.insert("XDG_CACHE_HOME", home_.filePath("cache"));
    app_.setProcessEnvironment(env);
    // Merged channels put the app's log on standard output, where the start-up lines are searched
    // for.
    app_.setProcessChannelMode(QProcess::MergedChannels);
    app_.start(QStringLiteral(VELLICOR_EXE), {QStringLiteral("-startup")});
    ASSERT_TRUE(app_.waitForStarted(10000));
    // Start-up gets up to 60 s, and every line read is kept in output_ for the failure message.
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && app_.state() == QProcess::Running) {
      const QString line = readLineFrom(app_, 1000);
      output_ += line + '\n';
      if (line.contains("Start-up complete"))
        break;
    }
    ASSERT_TRUE(output_.contains("Start-up complete")) << output_.toStdString();
  }
  void TearDown() override {
    // With -quiet, xclip stays running as the clipboard owner, so it must be killed here.
    if (clipboardOwner_.state() != QProcess::NotRunning) {
      clipboardOwner_.kill();
      clipboardOwner_.waitForFinished(5000);
    }
    // terminate asks for a clean shutdown, and kill follows only if that takes more than 10 s.
    app_.terminate();
    if (!app_.waitForFinished(10000)) {
      app_.kill();
      app_.waitForFinished(5000);
    }
    // The keyring goes last, after the app that used it has exited.
    keyring_.reset();
  }

  QTemporaryDir home_;
  std::unique_ptr<vellicor::securestore::testing::KeyringDaemon> keyring_;
  QProcess app_;
  QProcess clipboardOwner_;
  QString output_;
};

TEST_F(InspectDesktopTest, TheHistoryBoxIsListedAndACopyArrivesAsABoxEvent) {
  // This path is built the same way as the tool's default, so list and watch below need no
  // --socket.
  const std::string socket =
      std::string(std::getenv("XDG_RUNTIME_DIR")) + "/vellicor/diagnostics.sock";
  EXPECT_TRUE(output_.contains(
      QStringLiteral("Diagnostic service listening on %1").arg(QString::fromStdString(socket))))
      << output_.toStdString();

  const ToolRun list = inspect({"list"});
  ASSERT_EQ(list.code, 0);
  ASSERT_EQ(list.lines.size(), 1);
  const Json boxes = Json::parse(list.lines[0].toStdString())["result"];
  ASSERT_EQ(boxes.size(), 1u) << boxes.dump();
  const std::string box = boxes[0];
  EXPECT_EQ(box, "history_enc");

  QProcess watch;
  watch.start(QStringLiteral(QUILLET_INSPECT_EXE), {"--timeout", "30", "watch", "--count", "1"});
  // The first watch line is the list result, dumped again as {"result": [...]}.
  EXPECT_EQ(readLineFrom(watch, 10000), QString::fromStdString(Json({{"result", boxes}}).dump()));

  clipboardOwner_.start("xclip", {"-quiet", "-selection", "clipboard"});
  ASSERT_TRUE(clipboardOwner_.waitForStarted(5000));
  clipboardOwner_.write("inspect me");
  clipboardOwner_.waitForBytesWritten(5000);  // no event loop turns here to do it
  clipboardOwner_.closeWriteChannel();

  // The box event follows the copy; if the line does not parse, the tool's standard error is
  // shown.
  const Json event = Json::parse(readLineFrom(watch, 30000).toStdString(), nullptr, false);
  ASSERT_TRUE(event.is_object()) << watch.readAllStandardError().toStdString();
  EXPECT_EQ(event.value("method", ""), "ext.quillet_ce.boxEvent") << event.dump();
  EXPECT_EQ(event["params"].value("box", ""), box);
  // Because of --count 1, watch exits with 0 after this one event.
  EXPECT_TRUE(watch.waitForFinished(10000));
  EXPECT_EQ(watch.exitCode(), 0);

  // The entry's bytes hold the copied text.
  const ToolRun frames = inspect({"frames", QString::fromStdString(box)});
  ASSERT_EQ(frames.code, 0);
  bool found = false;
  for (const QString& line : frames.lines) {
    const Json frame = Json::parse(line.toStdString());
    std::string bytes;
    // Each frame's value is a JSON array of byte numbers, rebuilt into a string so the copied text
    // can be searched for.
    for (const auto& byte : frame["value"])
      bytes += static_cast<char>(byte.get<int>());
    found = found || bytes.find("inspect me") != std::string::npos;
  }
  EXPECT_TRUE(found) << frames.lines.join('\n').toStdString();

  struct stat info {};
  ASSERT_EQ(::lstat(socket.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  // The socket must be read/write for its owner only, its folder owner-only, and the socket must
  // belong to the current user.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(info.st_uid, ::geteuid());
  const std::string folder = socket.substr(0, socket.rfind('/'));
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  // Only root can switch to nobody, so other users skip this check.
  if (::geteuid() == 0) {
    EXPECT_FALSE(nobodyCanConnect(socket));
  }
}

}  // namespace
