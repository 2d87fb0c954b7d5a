// The window effect on a real X display: without a compositor, with xcompmgr, and with a
// window manager that offers blur (announced here by hand, as KWin does on the root window).
#include "testing/wait_until.h"
#include "windoweffect/x11_window_effects.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vellicor::platform::linux_desktop {
namespace {

using testing::waitUntil;
using windoweffect::Brightness;
using windoweffect::WindowEffect;

QString run(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString windowProperty(const QWindow& window, const char* name) {
  return run("xprop", {"-id", QString::number(window.winId()), name});
}

// The colour of one screen pixel, as ImageMagick reads it from the root window.
QColor screenPixel(QPoint at) {
  const QString text =
      run("import", {"-window", "root", "-crop", QString("1x1+%1+%2").arg(at.x()).arg(at.y()),
                     "-depth", "8", "txt:-"});
  const QRegularExpressionMatch hex =
      QRegularExpression("#[0-9A-Fa-f]{6}\\b").match(text);  // "0,0: (34,34,34) #222222 ..."
  return hex.hasMatch() ? QColor(hex.captured()) : QColor();
}

// A white window behind the pop-up, so that translucency shows.
class Backdrop : public QRasterWindow {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(QRect(QPoint(), size()), Qt::white);
  }
};

class X11WindowEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backdrop_.setGeometry(0, 0, 400, 400);
    backdrop_.show();
    QSurfaceFormat format = window_.requestedFormat();
    format.setAlphaBufferSize(8);  // as the runner asks for its pop-up
    window_.setFormat(format);
    window_.setFlags(Qt::FramelessWindowHint);
    window_.setGeometry(100, 100, 200, 200);
    window_.show();
    ASSERT_TRUE(waitUntil([this] { return window_.isExposed(); }));
    effects_.initialize();
  }
  void TearDown() override {
    if (compositor_.state() != QProcess::NotRunning) {
      compositor_.terminate();
      compositor_.waitForFinished(3000);
    }
  }
  void startCompositor() {
    compositor_.start("xcompmgr", {});
    ASSERT_TRUE(waitUntil([this] { return effects_.compositingManagerRunning(); }));
  }
  // The pixel in the middle of the pop-up once it has drawn the colour.
  QColor popupPixel() {
    window_.update();
    waitUntil([] { return false; }, 500);
    return screenPixel({200, 200});
  }

  Backdrop backdrop_;
  QQuickWindow window_;
  X11WindowEffects effects_{&window_};
  QProcess compositor_;
};

TEST_F(X11WindowEffectsTest, WithoutACompositorTheTintIsOpaque) {
  EXPECT_FALSE(effects_.compositingManagerRunning());
  effects_.setEffect(WindowEffect::acrylic, windoweffect::kDarkTint, true);
  EXPECT_EQ(window_.color(), QColor(0x22, 0x22, 0x22));
  EXPECT_EQ(popupPixel(), QColor(0x22, 0x22, 0x22));
  effects_.setEffect(WindowEffect::acrylic, windoweffect::kLightTint, false);
  EXPECT_EQ(window_.color(), QColor(0xDD, 0xDD, 0xDD));
  EXPECT_FALSE(windowProperty(window_, "_KDE_NET_WM_BLUR_BEHIND_REGION").contains("CARDINAL"));
}

TEST_F(X11WindowEffectsTest, WithACompositorTheTintIsTranslucentAndBlurFollowsTheOffer) {
  ASSERT_TRUE(effects_.windowHasAlpha());
  startCompositor();
  effects_.setEffect(WindowEffect::acrylic, windoweffect::kDarkTint, true);
  EXPECT_EQ(window_.color(), QColor::fromRgba(0xCC222222));
  // 80 % of 0x22 over white: a grey between the tint and the backdrop.
  const QColor seen = popupPixel();
  EXPECT_GT(seen.red(), 0x22 + 20);
  EXPECT_LT(seen.red(), 0xFF - 60);
  EXPECT_FALSE(windowProperty(window_, "_KDE_NET_WM_BLUR_BEHIND_REGION").contains("CARDINAL"));

  run("xprop", {"-root", "-f", "_KDE_NET_WM_BLUR_BEHIND_REGION", "32c", "-set",
                "_KDE_NET_WM_BLUR_BEHIND_REGION", "0"});
  EXPECT_TRUE(effects_.blurOffered());
  effects_.setEffect(WindowEffect::acrylic, windoweffect::kLightTint, false);
  EXPECT_EQ(window_.color(), QColor::fromRgba(0x22DDDDDD));
  EXPECT_TRUE(windowProperty(window_, "_KDE_NET_WM_BLUR_BEHIND_REGION").contains("CARDINAL"));

  // High contrast: an opaque window, no blur.
  effects_.setEffect(WindowEffect::disabled, windoweffect::kTransparent, true);
  EXPECT_EQ(window_.color(), QColor(0x22, 0x22, 0x22));
  EXPECT_EQ(popupPixel(), QColor(0x22, 0x22, 0x22));
  EXPECT_FALSE(windowProperty(window_, "_KDE_NET_WM_BLUR_BEHIND_REGION").contains("CARDINAL"));
  run("xprop", {"-root", "-remove", "_KDE_NET_WM_BLUR_BEHIND_REGION"});
}

TEST_F(X11WindowEffectsTest, TheBrightnessGoesToTheWindowManager) {
  effects_.setWindowBrightness(Brightness::dark);
  EXPECT_EQ(windowProperty(window_, "_GTK_THEME_VARIANT"),
            "_GTK_THEME_VARIANT(UTF8_STRING) = \"dark\"");
  effects_.setWindowBrightness(Brightness::light);
  EXPECT_EQ(windowProperty(window_, "_GTK_THEME_VARIANT"),
            "_GTK_THEME_VARIANT(UTF8_STRING) = \"light\"");
}

TEST(X11WindowEffects, AGoneWindowIsAnError) {
  auto window = std::make_unique<QQuickWindow>();
  X11WindowEffects effects(window.get());
  window.reset();
  EXPECT_THROW(effects.setEffect(WindowEffect::acrylic, windoweffect::kDarkTint, true),
               windoweffect::WindowEffectError);
}

}  // namespace
}  // namespace vellicor::platform::linux_desktop

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
