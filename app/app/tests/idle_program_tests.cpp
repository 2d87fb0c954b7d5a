// The real vellicor at rest: once nothing changes on screen it draws no frame, also right
// after a burst of copies. Frames are counted from Qt Quick's own render-loop timing lines
// (logging category qt.scenegraph.time.renderloop), one per frame drawn, whatever the loop.
#include "vellicor_program.h"
#include "x11/single_instance.h"
#include "x11/x11_connection.h"

#include <QGuiApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace vellicor::app {
namespace {

using runner::x11::X11Connection;

// Puts a text on the clipboard with xclip, which serves it until the object goes.
class Copy {
 public:
  explicit Copy(const QString& text) {
    xclip_.start("xclip", {"-quiet", "-selection", "clipboard"});
    EXPECT_TRUE(xclip_.waitForStarted(5000));
    xclip_.write(text.toUtf8());
    xclip_.closeWriteChannel();
  }
  ~Copy() {
    xclip_.kill();
    xclip_.waitForFinished(2000);
  }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

 private:
  QProcess xclip_;
};

class IdleProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    x11_ = X11Connection::open();
    ASSERT_NE(x11_, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !runner::x11::findRunnerWindow(*x11_); }, 10000));
    run("xdotool", {"mousemove", "960", "540"});  // away from the docked window
    program_.setEnv("QT_LOGGING_RULES", "qt.scenegraph.time.renderloop=true");
  }

  qsizetype framesSoFar() {
    program_.waitForOutput("\n", 0);
    static const QRegularExpression frame(QStringLiteral("frame rendered"),
                                          QRegularExpression::CaseInsensitiveOption);
    return program_.output().count(frame);
  }
  qsizetype snapshots() {
    program_.waitForOutput("\n", 0);
    return program_.output().count(QStringLiteral("[ClipboardInfo] Clipboard state:"));
  }
  // Waits until no new clipboard snapshot came for `quietMs`.
  void waitForCaptureToSettle(int quietMs = 1500) {
    qsizetype last = snapshots();
    QElapsedTimer quiet;
    quiet.start();
    waitUntil(
        [&] {
          if (const qsizetype now = snapshots(); now != last) {
            last = now;
            quiet.restart();
          }
          return quiet.elapsed() >= quietMs;
        },
        60000);
  }

  std::unique_ptr<X11Connection> x11_;
  // Without notifications: a notification daemon's windows over the pop-up would make the X
  // server ask it to redraw what they uncover.
  Program program_{R"(, "show_notifications": {"bool": false})"};
};

TEST_F(IdleProgram, AStillScreenAfterABurstOfCopiesDrawsNoFrame) {
  program_.start();
  ASSERT_TRUE(program_.waitForOutput("First frame")) << program_.output().toStdString();
  // 60 copies at 20 a second; each text is served for a few copies' time.
  std::deque<std::unique_ptr<Copy>> serving;
  for (int i = 0; i < 60; ++i) {
    serving.push_back(std::make_unique<Copy>(QStringLiteral("burst copy %1").arg(i)));
    if (serving.size() > 4) {
      serving.pop_front();
    }
    spin(50);
  }
  waitForCaptureToSettle();
  serving.clear();
  ASSERT_GT(snapshots(), 20) << program_.output().toStdString();
  ASSERT_GT(framesSoFar(), 0) << "no frame timing lines: " << program_.output().toStdString();
  // The list's 580 ms of movement after the last change, with room to spare.
  spin(1500);
  const qsizetype before = framesSoFar();
  spin(5000);
  EXPECT_EQ(framesSoFar() - before, 0);
  EXPECT_EQ(program_.terminate(), 0);
}

}  // namespace
}  // namespace vellicor::app

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
