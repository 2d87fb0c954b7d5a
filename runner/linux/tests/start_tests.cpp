#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts the real executable on the test's display and reads its first lines.
TEST(RunnerStart, PrintsInitLinesAndKeepsRunning) {
  QProcess process;
  // A history of its own, and no session bus: no keyring to wait for, the plain box is used.
  QTemporaryDir data;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
             QStringLiteral("unix:path=/nonexistent/vellicor-no-bus"));
  process.setProcessEnvironment(env);
  process.setProgram(QStringLiteral(VELLICOR_EXE));
  process.setArguments({QStringLiteral("-v")});
  process.start();
  ASSERT_TRUE(process.waitForStarted(10000));
  QByteArray out;
  while (!out.contains("Start-up complete") && process.waitForReadyRead(10000)) {
    out += process.readAllStandardOutput();
  }
  const QString text = QString::fromUtf8(out);
  static const QRegularExpression line(QStringLiteral(
      R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(\d{3})?    \[INFO\] \[Init\] Starting )"));
  EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
  EXPECT_TRUE(text.contains("[Init] Arguments: [-v]")) << text.toStdString();
  EXPECT_FALSE(process.waitForFinished(500)) << "the application must keep running";
  process.terminate();
  EXPECT_TRUE(process.waitForFinished(5000));
}

}  // namespace
