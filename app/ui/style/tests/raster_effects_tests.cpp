// Material's controls drawn by Qt Quick's software renderer with the shader-free stand-ins: the
// backgrounds that the toolkit draws through its elevation effect, and the shadows.
#include "ui/style/raster_effects.h"
#include "ui/style/testing/fake_dark_preference.h"
#include "ui/style/theme.h"

#include <QtQml/qqml.h>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vellicor::style {
namespace {

constexpr char kScene[] = R"(
import QtQuick
import QtQuick.Controls.Material
import Vellicor

Rectangle {
    width: 400
    height: 300
    color: Theme.surface

    RoundButton {
        x: 20; y: 20; width: 60; height: 60
        Material.background: Theme.primary
    }
    Button {
        x: 20; y: 120; width: 100; height: 48
        Material.background: Theme.secondary
    }
    Popup {
        objectName: "popup"
        x: 200; y: 60; width: 120; height: 80
        visible: true
        closePolicy: Popup.NoAutoClose
        enter: null
        Material.background: Theme.tertiary
    }
}
)";

// Members are built in declaration order and destroyed in reverse. The preference comes before the
// theme that holds it, and the effects outlive the engine that intercepts through them. The root
// item is destroyed before the window it is parented into.
class RasterEffectsTest : public ::testing::Test {
 protected:
  // A fatal assertion here stops the test before its body runs. The singleton and the interceptor
  // must be in place before create(), or the scene's imports and URLs would resolve without them.
  void SetUp() override {
    // The stand-ins read the theme as the program's views do: the "Vellicor" module's
    // singleton, here of this test's own.
    qmlRegisterSingletonInstance("Vellicor", 1, 0, "Theme", &theme);
    // Every URL the engine resolves while loading the scene passes through the effects.
    engine.addUrlInterceptor(&effects);
    QQmlComponent component(&engine);
    // The URL only places the scene under the QML directory; the text comes from kScene, so no
    // file is read.
    component.setData(kScene, QUrl::fromLocalFile(QStringLiteral(VELLICOR_QML_DIR "/scene.qml")));
    // create() returns null on a QML error, and qobject_cast returns null if the root is not an
    // item; the assertion then prints the component's errors.
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    window.resize(400, 300);
    root->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QObject* popup = root->findChild<QObject*>(QStringLiteral("popup"));
    ASSERT_NE(popup, nullptr);
    // The pop-up reports opened only after its enter transition ends; with a null one that happens
    // on the first frames.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }));
    // The window is rendered by the software backend that main() selects.
    image = window.grabWindow();
    ASSERT_FALSE(image.isNull());
  }

  QColor at(int x, int y) const { return image.pixelColor(x, y); }
  // Colours are compared as "#AARRGGBB" strings, so alpha is checked too and failures print
  // readable values.
  static std::string hex(const QColor& color) { return color.name(QColor::HexArgb).toStdString(); }

  testing::FakeDarkPreference desktop;
  Theme theme{desktop};
  RasterEffects effects{QUrl::fromLocalFile(VELLICOR_QML_DIR "/controls/")};
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
  QImage image;
};

TEST_F(RasterEffectsTest, BackgroundsOfElevatedControlsAreDrawn) {
  // Each point is the centre of its control, away from edges, corners and shadows.
  EXPECT_EQ(hex(at(50, 50)), hex(theme.primary())) << "round button";
  EXPECT_EQ(hex(at(70, 144)), hex(theme.secondary())) << "button";
  EXPECT_EQ(hex(at(260, 100)), hex(theme.tertiary())) << "pop-up";
}

TEST_F(RasterEffectsTest, ShadowsFallOffBelowAnElevatedControl) {
  // The pop-up's (elevation 24) shadow: darkest next to its lower edge, gone far below.
  const QColor surface = theme.surface();
  // The pop-up's lower edge is at y 140, so these points are 3 and 20 pixels below it.
  const QColor near = at(260, 143);
  const QColor farther = at(260, 160);
  EXPECT_LT(near.lightness(), surface.lightness());
  EXPECT_LT(near.lightness(), farther.lightness());
  EXPECT_EQ(hex(at(260, 295)), hex(surface)) << "beyond the blur";
  // Right of every control and above the pop-up, where no shadow reaches.
  EXPECT_EQ(hex(at(390, 10)), hex(surface)) << "beside it";
}

}  // namespace
}  // namespace vellicor::style

// The graphics API and style are set before any window or engine exists, which both calls require.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QQuickStyle::setStyle(QStringLiteral("Material"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
