// Which tone the tray glyph takes from what the notification area tells, and the glyph
// drawn in it.
#include "tray/icon_frames.h"
#include "tray/tray_contrast.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include <array>
#include <vector>

namespace vellicor::platform::linux_desktop {
namespace {

TEST(TrayContrast, TheTraysForegroundIsTheFirstOfItsColours) {
  // normal, error, warning, success; 16 bits a channel.
  const std::array<std::uint32_t, 12> colours{0xFFFF, 0xEEEE, 0x0000, 0xFFFF, 0,      0,
                                              0xFFFF, 0xFFFF, 0,      0,      0xFFFF, 0};
  // Sixteen bits a channel, and the high byte is the 8-bit value: 0xEEEE gives 0xEE.
  EXPECT_EQ(trayForegroundColour(colours), QColor(0xFF, 0xEE, 0x00));
  // Bits above the sixteen are not the channel's.
  const std::array<std::uint32_t, 3> wide{0x10000 | 0x8000, 0x4000, 0x0100};
  // Only the low sixteen bits count: 0x18000 gives 0x8000, hence 0x80; 0x0100 gives 0x01.
  EXPECT_EQ(trayForegroundColour(wide), QColor(0x80, 0x40, 0x01));
  const std::array<std::uint32_t, 2> cut{0xFFFF, 0xFFFF};
  // Fewer than three values name no colour, and so does an empty span.
  EXPECT_EQ(trayForegroundColour(cut), std::nullopt);
  EXPECT_EQ(trayForegroundColour({}), std::nullopt);
}

TEST(TrayContrast, TheToneStandsOutFromWhatTheTraySays) {
  using C = std::optional<QColor>;
  // Each row: what the tray says of its foreground and of its background, and the tone expected.
  const struct {
    const char* what;
    C foreground;
    C background;
    IconTone tone;
  } rows[] = {
      {"nothing known: the desktop's preference decides", {}, {}, IconTone::asGiven},
      {"light icons of a dark panel", QColor(0xEE, 0xEE, 0xEC), {}, IconTone::light},
      {"dark icons of a light panel", QColor(0x2E, 0x34, 0x36), {}, IconTone::dark},
      {"the tray's icon colour over what shows through", QColor(Qt::white), QColor(Qt::white),
       IconTone::light},
      {"a dark panel behind the icon", {}, QColor(0x30, 0x30, 0x30), IconTone::light},
      {"a light panel behind the icon", {}, QColor(0xF6, 0xF5, 0xF4), IconTone::dark},
      // By luminance, not by the mean of the channels: saturated blue is dark, yellow light.
      {"a blue panel", {}, QColor(0, 0, 0xFF), IconTone::light},
      {"a yellow panel", {}, QColor(0xFF, 0xFF, 0), IconTone::dark},
      {"mid grey just above the crossover", {}, QColor(0x77, 0x77, 0x77), IconTone::dark},
      {"mid grey just below it", {}, QColor(0x74, 0x74, 0x74), IconTone::light},
      {"an invalid colour counts as none", QColor(), QColor(Qt::black), IconTone::light},
  };
  for (const auto& row : rows) {
    // A failing row is reported with its description.
    EXPECT_EQ(contrastingTone(row.foreground, row.background), row.tone) << row.what;
  }
}

TEST(TrayContrast, TheMeanColourOfTheBackground) {
  // The left 2x2 orange, the right 2x2 black. Red averages (0xFF*4)/8 = 127.5, rounding to 0x80;
  // green 0x80*4/8 = 0x40.
  QImage ground(4, 2, QImage::Format_RGB32);
  ground.fill(Qt::black);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      ground.setPixel(x, y, qRgb(0xFF, 0x80, 0x00));
    }
  }
  EXPECT_EQ(meanColour(ground), QColor(0x80, 0x40, 0x00));
  // A null image has no mean.
  EXPECT_EQ(meanColour(QImage()), std::nullopt);
}

class IconToneTest : public ::testing::Test {
 protected:
  // An icon file of two sizes: a white disc, and a second shape in `second` colour.
  QString write(QColor second) {
    // A white disc at 2..22 and a 10x10 square at 20..30 in `second`; the square overlaps the
    // disc's edge, so a white square keeps the icon one colour.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(2, 2, 20, 20);
    painter.setBrush(second);
    painter.drawRect(20, 20, 10, 10);
    painter.end();
    // The counter gives each call a file of its own in the temporary directory.
    const QString path = dir.filePath(QStringLiteral("icon-%1.png").arg(++files));
    EXPECT_TRUE(image.save(path));
    return path;
  }

  QTemporaryDir dir;
  int files = 0;
};

TEST_F(IconToneTest, AOneColourGlyphTakesTheToneWithItsOwnAlpha) {
  const IconFrames glyph = IconFrames::read(write(Qt::white));
  ASSERT_TRUE(glyph.isGlyph());
  // 24 is not the file's size, so the 32 frame is scaled down and produces partly transparent
  // edges.
  const QSize size(24, 24);  // scaled: the soft edges too
  // Compared as straight ARGB32 so the colour channels read independently of alpha.
  const auto straight = [](const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
  };
  const QImage given = straight(glyph.picture(size));
  const QImage dark = straight(glyph.picture(size, IconTone::dark));
  const QImage light = straight(glyph.picture(size, IconTone::light));
  int shown = 0;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const QRgb g = given.pixel(x, y), d = dark.pixel(x, y), l = light.pixel(x, y);
      // The tone changes colour only: each pixel keeps the alpha of the picture as given.
      ASSERT_EQ(qAlpha(d), qAlpha(g)) << x << "," << y;
      ASSERT_EQ(qAlpha(l), qAlpha(g)) << x << "," << y;
      if (qAlpha(g) > 0) {
        ++shown;
        // Every visible pixel, soft edges included, is pure black in the dark tone and pure white
        // in the light.
        ASSERT_EQ(d & RGB_MASK, 0u) << x << "," << y;
        ASSERT_EQ(l & RGB_MASK, qRgb(0xFF, 0xFF, 0xFF) & RGB_MASK) << x << "," << y;
      }
    }
  }
  // Enough visible pixels that the loop's checks actually ran.
  EXPECT_GT(shown, 100);
}

TEST_F(IconToneTest, AColouredIconKeepsItsColours) {
  // A teal square gives a second colour, so the icon is no glyph.
  const IconFrames coloured = IconFrames::read(write(QColor(0x26, 0xA6, 0x9A)));
  EXPECT_FALSE(coloured.isGlyph());
  const QSize size(32, 32);
  // A non-glyph ignores the tone: the pictures are identical.
  EXPECT_EQ(coloured.picture(size, IconTone::dark), coloured.picture(size));
  EXPECT_EQ(coloured.picture(size, IconTone::light), coloured.picture(size));
}

}  // namespace
}  // namespace vellicor::platform::linux_desktop
