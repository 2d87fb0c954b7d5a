// The real vellicor under openbox, driven as a user does with xdotool: the main menu opened
// with a click and walked with the arrow keys, then Escape until the pop-up hides. Escape
// closes the dialog on top, then the pushed page, then hides the pop-up from the history page;
// the app bar's picture tells which page is on top. The last frame of each step is kept in
// $VELLICOR_KEYS_OUT (default: keyboard-screens in the working folder) for a person to look at.
#include "vellicor_program.h"
#include "x11/single_instance.h"
#include "x11/x11_connection.h"
#include "x11_windows.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace vellicor::app {
namespace {

using runner::x11::X11Connection;
using runner::x11::XWindow;

QString screensDir() {
  const QString dir = qEnvironmentVariable("VELLICOR_KEYS_OUT", QStringLiteral("keyboard-screens"));
  QDir().mkpath(dir);
  return dir;
}

// Share of pixels that differ between two pictures of the same size (1 when the sizes differ).
double difference(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) {
    return 1;
  }
  qint64 differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
  }
  return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
}

class KeyboardProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    x11_ = X11Connection::open();
    ASSERT_NE(x11_, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !runner::x11::findRunnerWindow(*x11_); }, 10000));
  }

  std::optional<XWindow> popup() { return runner::x11::findRunnerWindow(*x11_); }
  bool viewable() { return popupBox(*x11_).viewable; }

  // Shown, docked at the right edge, and the window the keys go to.
  ::testing::AssertionResult shownWithTheKeys() {
    if (!waitUntil([&] {
          const WindowBox box = popupBox(*x11_);
          return box.viewable && box.x == 1520 && box.width == 400;
        })) {
      return ::testing::AssertionFailure() << "the pop-up is not shown docked";
    }
    const QString id = QString::number(*popup());
    run("xdotool", {"windowactivate", "--sync", id});
    if (!waitUntil([&] { return toolOutput("xdotool", {"getactivewindow"}).trimmed() == id; },
                   5000)) {
      return ::testing::AssertionFailure() << "the pop-up does not get the focus";
    }
    spin(300);
    return ::testing::AssertionSuccess();
  }

  void keys(const QStringList& names) {
    for (const QString& name : names) {
      run("xdotool", {"key", name});
      spin(150);
    }
  }

  // The menu opens with a click on its button; the pointer then leaves the bar.
  void openMenu() {
    run("xdotool", {"mousemove", "1548", "28", "click", "1"});
    spin(500);
    run("xdotool", {"mousemove", "1720", "1000"});
    spin(200);
  }

  // The pop-up's top 56 pixels: the app bar, or a pushed page's top bar.
  QImage topBar(const QString& name) {
    const auto window = popup();
    if (!window) {
      return {};
    }
    const QString file = QDir(screensDir()).filePath(name + QStringLiteral(".png"));
    run("import", {"-window", QString::number(*window), file});
    return QImage(file).copy(0, 0, 400, 56).convertToFormat(QImage::Format_RGB32);
  }

  std::unique_ptr<X11Connection> x11_;
};

TEST_F(KeyboardProgram, EscapeClosesWhatTheMenuOpenedThenHidesThePopup) {
  Program program(R"(, "slide_animation": {"bool": false})");
  program.start();
  ASSERT_TRUE(shownWithTheKeys());
  const QImage history = topBar("history");
  const QStringList settings{"Down", "Down", "Return"};
  const struct {
    const char* name;
    std::function<void()> open;  // after the menu has opened
    bool coversTheBar;           // a page or a dialog's shade over the app bar
    int escapes;                 // Escapes that lead back to the history page
  } rows[] = {
      {"menu-closed", [] {}, false, 1},
      {"settings", [&] { keys(settings); }, true, 1},
      {"about",
       [&] {
         keys({"Down", "Down", "Down", "Return"});
       },
       true, 1},
      {"clear-dialog",
       [&] {
         keys({"Down", "Return"});
       },
       true, 1},
      {"settings-dialog",
       [&] {
         keys(settings);
         spin(600);
         // The language row (rows take no keyboard focus): its dialog over the page.
         run("xdotool", {"mousemove", "1620", "133", "click", "1"});
         spin(300);
         run("xdotool", {"mousemove", "1720", "1000"});
       },
       true, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    openMenu();
    row.open();
    spin(700);
    const QImage opened = topBar(QStringLiteral("%1-open").arg(row.name));
    if (row.coversTheBar) {
      EXPECT_GT(difference(opened, history), 0.05) << "nothing was opened";
    }
    for (int i = 0; i < row.escapes; ++i) {
      keys({"Escape"});
      spin(700);
      ASSERT_TRUE(viewable()) << "Escape " << i + 1 << " hid the pop-up";
    }
    EXPECT_LT(difference(topBar(QStringLiteral("%1-closed").arg(row.name)), history), 0.01)
        << "Escape did not lead back to the history page";
    keys({"Escape"});
    EXPECT_TRUE(waitUntil([&] { return !viewable(); }, 3000))
        << "Escape on the history page did not hide the pop-up";
    EXPECT_EQ(program.startAgain(), 0);
    ASSERT_TRUE(shownWithTheKeys());
  }
  EXPECT_EQ(program.terminate(), 0);
}

}  // namespace
}  // namespace vellicor::app
