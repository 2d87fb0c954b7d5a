/*
 * Tests XdgEmailShare by pointing it at a shell script that SetUp writes into a fresh temporary
 * directory for each test. Each test first writes the control files the script reads when it runs,
 * then calls the share. recordedArguments reads back what the script received, and outcome waits
 * for the returned future and turns it into text. The settle-time tests also collect messages
 * passed to the late-failure handler.
 */
#include "platform/linux/share/xdg_email_share.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace vellicor::share {
namespace {

using namespace std::chrono_literals;

// A stand-in xdg-email: writes each argument followed by a NUL byte to args, then exits with
// the code in the file "code" (0 when absent) after sleeping the seconds in "sleep"; a failure
// first prints the lines of "noise" to its error output, as a shell does for each handler
// it cannot find.
class XdgEmailShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    script = dir.filePath(QStringLiteral("xdg-email"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // QString::arg fills only the %1 placeholder with the directory path, so the script finds its
    // control files wherever it runs from; the printf %s is not an arg placeholder and stays as
    // written.
    file.write(QStringLiteral("#!/bin/sh\n"
                              "d='%1'\n"
                              "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$d/args\"\n"
                              "[ -f \"$d/sleep\" ] && sleep \"$(cat \"$d/sleep\")\"\n"
                              "[ -f \"$d/code\" ] && { cat \"$d/noise\" >&2 2>/dev/null; "
                              "echo 'stand-in failure' >&2; "
                              "exit \"$(cat \"$d/code\")\"; }\n"
                              "exit 0\n")
                   .arg(dir.path())
                   .toUtf8());
    file.close();
    // Without the owner's execute bit the share could not start the script at all.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void writeFile(const QString& name, const QByteArray& content) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The QFile closes when it goes out of scope, so the content is on disk before any script run
    // reads it.
    file.write(content);
  }

  QStringList recordedArguments() {
    QFile file(dir.filePath(QStringLiteral("args")));
    if (!file.open(QIODevice::ReadOnly)) {
      return {};
    }
    QStringList args;
    // An args file holding "a\0b\0" splits into "a", "b" and a trailing empty part, which
    // removeLast drops; an empty file gives one empty part and so an empty list.
    for (const QByteArray& part : file.readAll().split('\0')) {
      args.append(QString::fromUtf8(part));
    }
    args.removeLast();  // after the last NUL
    return args;
  }

  // "" on success, else the error's text.
  static QString outcome(QFuture<void> future) {
    // Spins the event loop for up to 10 s, so a share that never finishes fails the comparison
    // instead of hanging the test.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000)) {
      return QStringLiteral("still waiting");
    }
    try {
      // waitForFinished rethrows the exception the future holds; only ShareError becomes text, and
      // any other exception escapes and fails the test.
      future.waitForFinished();
    } catch (const ShareError& error) {
      return QString::fromStdString(error.what());
    }
    return {};
  }

  QTemporaryDir dir;
  QString script;
};

TEST_F(XdgEmailShareTest, TextsAndPathsReachTheProgramUnchanged) {
  XdgEmailShare share(script);
  ASSERT_TRUE(share.available());
  // The text passes only if it reaches the script as one argument, unchanged, and the command
  // substitution never runs to create the pwned file.
  const QString text = QStringLiteral(
                           "-x --attach /etc/passwd $(touch %1/pwned) `id` ; \"quoted\"\n"
                           "second line \u00e9\u4e2d")
                           .arg(dir.path());
  EXPECT_EQ(outcome(share.shareText(text, {})), QString());
  EXPECT_EQ(recordedArguments(), (QStringList{"--utf8", "--body", text}));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));

  // "-rf" checks that a path starting with a dash is still passed whole after its own --attach.
  const QStringList paths = {QStringLiteral("/tmp/a file.txt"), QStringLiteral("-rf"),
                             QStringLiteral("/tmp/$HOME")};
  EXPECT_EQ(outcome(share.shareFiles(paths, {})), QString());
  EXPECT_EQ(recordedArguments(), (QStringList{"--utf8", "--attach", paths[0], "--attach", paths[1],
                                              "--attach", paths[2]}));
}

TEST_F(XdgEmailShareTest, AFailingExitIsReportedWithItsReason) {
  writeFile(QStringLiteral("code"), "2");
  XdgEmailShare share(script);
  EXPECT_EQ(outcome(share.shareFiles({QStringLiteral("/gone")}, {})),
            QStringLiteral("xdg-email failed: one of the files passed does not exist "
                           "(stand-in failure)"));
}

TEST_F(XdgEmailShareTest, TheReasonIsTheProgramsLastLineNotTheShellsNoise) {
  writeFile(QStringLiteral("code"), "3");
  // The expected reason comes from the script's last error line, not from these noise lines or the
  // trailing blank line.
  writeFile(QStringLiteral("noise"),
            "/usr/bin/xdg-open: 882: x-www-browser: not found\n"
            "/usr/bin/xdg-open: 882: firefox: not found\n\n");
  XdgEmailShare share(script);
  EXPECT_EQ(outcome(share.shareText(QStringLiteral("hi"), {})),
            QStringLiteral("xdg-email failed: a required tool could not be found "
                           "(stand-in failure)"));
}

TEST_F(XdgEmailShareTest, AComposerThatStaysInFrontCountsAsHandedOver) {
  // The script sleeps well past the 100 ms settle time, so the future finishes successfully while
  // the script is still running.
  writeFile(QStringLiteral("sleep"), "3");
  XdgEmailShare share(script, 100ms);
  QStringList late;
  share.setLateFailureHandler([&](const QString& message) { late.append(message); });
  EXPECT_EQ(outcome(share.shareText(QStringLiteral("hi"), {})), QString());
  EXPECT_TRUE(late.isEmpty());
}

// A desktop that looks a mail handler up for longer than the settle time: the request was
// counted as handed over, but the user still learns why no composer came.
TEST_F(XdgEmailShareTest, AFailureAfterTheSettleTimeStillReachesTheUser) {
  // The exit with code 3 comes about a second in, after the 100 ms settle time, so the future
  // succeeds and the failure can only arrive through the handler.
  writeFile(QStringLiteral("sleep"), "1");
  writeFile(QStringLiteral("code"), "3");
  XdgEmailShare share(script, 100ms);
  QStringList late;
  share.setLateFailureHandler([&](const QString& message) { late.append(message); });
  EXPECT_EQ(outcome(share.shareText(QStringLiteral("hi"), {})), QString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !late.isEmpty(); }, 10000));
  EXPECT_EQ(late, QStringList{QStringLiteral(
                      "xdg-email failed: a required tool could not be found (stand-in failure)")});
}

TEST_F(XdgEmailShareTest, WithoutTheProgramNothingIsAvailableAndRequestsFail) {
  XdgEmailShare missing(dir.filePath(QStringLiteral("no-such-program")));
  EXPECT_FALSE(missing.available());
  EXPECT_EQ(outcome(missing.shareText(QStringLiteral("x"), {})),
            QStringLiteral("xdg-email is not installed"));
}

TEST_F(XdgEmailShareTest, ATextTooLongForOneArgumentIsRefusedClearly) {
  XdgEmailShare share(script);
  EXPECT_EQ(
      outcome(share.shareText(QString(XdgEmailShare::kMaxBodyBytes + 1, QLatin1Char('a')), {})),
      QStringLiteral("The text is too long to be shared by e-mail; copy it instead"));
  // No args file means the script never ran.
  EXPECT_TRUE(recordedArguments().isEmpty());
}

}  // namespace
}  // namespace vellicor::share

int main(int argc, char** argv) {
  // The application object has to exist before any test, because outcome and the late-failure
  // waits spin its event loop through QTest::qWaitFor.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
