/*
 * Tests quillet-inspect against a storage engine and diagnostic service that run inside the test
 * process itself. The fixture points XDG_RUNTIME_DIR at a fresh folder under /tmp, so the tool's
 * default socket path reaches this process, and it opens one box; each tool runs as a child
 * process. The service answers through this process's event loop, so readLine and finish pump
 * events while they wait instead of blocking. The tests cover listing, paging through frames,
 * loading by integer and string key, watching events, and the exit codes for error replies, misuse
 * and a missing socket.
 */
#include "store/box.h"
#include "store/storage_engine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "store_diagnostics.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int code = -1;
  QStringList lines;
  // Standard error is kept apart from the output lines, since the channels are not merged.
  QString errors;
};

// The engine and its diagnostics in this process; quillet-inspect runs as a child while the
// event loop serves it.
class QuilletInspectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "quillet_inspect_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }

  QuilletInspectTest() {
    std::random_device random;
    // A random suffix keeps the folders of separate runs apart; the destructor removes the folder.
    dir_ = fs::path("/tmp") / ("qi-" + std::to_string(random() % 1000000));
    fs::create_directories(dir_);
    ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    engine_.initEngine(dir_ / "store");
    diagnostics_ = vellicor::diagnostics::StoreDiagnostics::start(engine_, [](const QString&) {});
    box_ = engine_.openBox("history_plain");
  }
  // The box is closed before the service stops, and the folder is removed last, with removal
  // errors ignored.
  ~QuilletInspectTest() override {
    box_->closeBox();
    diagnostics_.reset();
    std::error_code error;
    fs::remove_all(dir_, error);
  }

  void startTool(QProcess& process, const QStringList& arguments) {
    process.start(QStringLiteral(QUILLET_INSPECT_EXE), arguments);
    ASSERT_TRUE(process.waitForStarted());
  }
  // Pumps events in 5 ms slices, because a blocking wait would keep this process from answering
  // the tool.
  static QString readLine(QProcess& process, int timeoutMs = 10000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!process.canReadLine() && !deadline.hasExpired() &&
           process.state() != QProcess::NotRunning)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return QString::fromUtf8(process.readLine()).trimmed();
  }
  static int finish(QProcess& process) {
    const QDeadlineTimer deadline(20000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Returns -1 when the tool is still running after 20 s.
    return process.state() == QProcess::NotRunning ? process.exitCode() : -1;
  }
  ToolRun run(const QStringList& arguments) {
    QProcess process;
    startTool(process, arguments);
    ToolRun result;
    result.code = finish(process);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    result.lines = out.split('\n', Qt::SkipEmptyParts);
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
  }

  fs::path dir_;
  quillet::StorageEngine engine_;
  std::unique_ptr<vellicor::diagnostics::StoreDiagnostics> diagnostics_;
  std::shared_ptr<quillet::Box> box_;
};

TEST_F(QuilletInspectTest, ListsBoxesPagesThroughFramesAndLoadsValues) {
  ASSERT_TRUE(diagnostics_);
  // 300 integer keys plus one string key make 301 frames, more than one 256-frame page, so frames
  // must request twice.
  for (int key = 0; key < 300; ++key)
    box_->put(key, key);
  box_->put("__order__", "x");

  const ToolRun list = run({"list"});
  EXPECT_EQ(list.code, 0) << list.errors.toStdString();
  EXPECT_EQ(list.lines, QStringList{R"({"result":["history_plain"]})"});

  const ToolRun frames = run({"frames", "history_plain"});
  EXPECT_EQ(frames.code, 0) << frames.errors.toStdString();
  // Integer keys come first in key order and the string key comes last.
  ASSERT_EQ(frames.lines.size(), 301);
  EXPECT_EQ(frames.lines[0],
            R"({"key":0,"value":[1,0,0,0,0,0,0,0,0],"lazy":false,"deleted":false})");
  EXPECT_EQ(frames.lines[300],
            R"({"key":"__order__","value":[4,1,0,0,0,120],"lazy":false,"deleted":false})");

  EXPECT_EQ(run({"load", "history_plain", "__order__"}).lines,
            QStringList{R"({"result":[4,1,0,0,0,120]})"});
  EXPECT_EQ(run({"load", "history_plain", "1"}).lines,
            QStringList{R"({"result":[1,0,0,0,0,0,0,240,63]})"});
  // With --string-key, "1" is looked up as a string, and the box holds no such key.
  EXPECT_EQ(run({"--string-key", "load", "history_plain", "1"}).lines,
            QStringList{R"({"result":[0]})"});  // no string key "1": null
  // An unknown box is not an error: load gives a null result and frames prints nothing.
  EXPECT_EQ(run({"load", "nobox", "1"}).lines, QStringList{R"({"result":null})"});
  EXPECT_EQ(run({"frames", "nobox"}).lines, QStringList{});
}

TEST_F(QuilletInspectTest, WatchPrintsTheListThenEachEvent) {
  QProcess watch;
  startTool(watch, {"--timeout", "20", "watch", "--count", "2"});
  EXPECT_EQ(readLine(watch), R"({"result":["history_plain"]})");
  // Each pair put here gives one event, so --count 2 ends after both.
  box_->putAll({{1, "a"}, {2, "b"}});
  EXPECT_EQ(
      readLine(watch),
      R"({"jsonrpc":"2.0","method":"ext.quillet_ce.boxEvent","params":{"box":"history_plain","frame":{"key":1,"value":[4,1,0,0,0,97],"lazy":false,"deleted":false}}})");
  EXPECT_TRUE(readLine(watch).contains(R"("key":2)"));
  EXPECT_EQ(finish(watch), 0);
}

TEST_F(QuilletInspectTest, ErrorsAndMisuseGetTheirExitCodes) {
  // The id is 1 because this is the connection's first request; the reply is printed whole and
  // gives exit code 1.
  const ToolRun bad = run({"call", "ext.quillet_ce.getBoxFrames", R"({"name":5})"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(
      bad.lines,
      QStringList{
          R"({"jsonrpc":"2.0","id":1,"error":{"code":-32602,"message":"The argument \"name\" must be a string."}})"});
  const ToolRun unknown = run({"call", "nope"});
  EXPECT_EQ(unknown.code, 1);
  EXPECT_EQ(run({"frames"}).code, 2);
  // A negative timeout and a non-numeric count are misuse (2); a socket file that does not exist
  // is no connection (3).
  EXPECT_EQ(run({"--timeout", "-1", "list"}).code, 2);
  EXPECT_EQ(run({"--count", "x", "watch"}).code, 2);
  const ToolRun absent = run({"--socket", QString::fromStdString(dir_ / "none.sock"), "list"});
  EXPECT_EQ(absent.code, 3);
  EXPECT_TRUE(absent.errors.contains("cannot connect to")) << absent.errors.toStdString();
}

}  // namespace
