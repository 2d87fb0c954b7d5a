/*
 * Picks whether a one-colour tray glyph is drawn light or dark by relative luminance against one
 * threshold. A foreground colour the notification area announces in its property values wins;
 * otherwise the mean colour of the background under the icon decides. The icon window's painting
 * passes both to contrastingTone.
 */
#include "tray/tray_contrast.h"

#include <cmath>

namespace vellicor::platform::linux_desktop {

namespace {

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double luminance(const QColor& colour) {
  const auto linear = [](double channel) {
    // The sRGB transfer curve: linear near black, a 2.4 power above.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

// Above this luminance black has the higher contrast ratio, below it white:
// (L + 0.05) / 0.05 = 1.05 / (L + 0.05).
constexpr double kEqualContrast = 0.1791;

// At L = 0.1791 both ratios meet: 0.2291 / 0.05 and 1.05 / 0.2291 are each about 4.58.
bool isLight(const QColor& colour) {
  return luminance(colour) > kEqualContrast;
}

}  // namespace

std::optional<QColor> trayForegroundColour(std::span<const std::uint32_t> values) {
  if (values.size() < 3) {
    return std::nullopt;
  }
  // Each channel is 16 bits in a CARD32; its high byte is kept, so 0xEEEE gives 0xEE.
  const auto channel = [&](std::size_t i) { return static_cast<int>(values[i] & 0xFFFF) >> 8; };
  return QColor(channel(0), channel(1), channel(2));
}

std::optional<QColor> meanColour(const QImage& image) {
  if (image.isNull()) {
    return std::nullopt;
  }
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  double red = 0, green = 0, blue = 0;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      red += qRed(line[x]);
      green += qGreen(line[x]);
      blue += qBlue(line[x]);
    }
  }
  const double count = static_cast<double>(rgb.width()) * rgb.height();
  return QColor(static_cast<int>(std::lround(red / count)),
                static_cast<int>(std::lround(green / count)),
                static_cast<int>(std::lround(blue / count)));
}

IconTone contrastingTone(std::optional<QColor> trayForeground, std::optional<QColor> background) {
  if (trayForeground && trayForeground->isValid()) {
    // A tray foreground of 0xEEEEEC is well above the threshold, so the glyph is drawn light,
    // matching it; a background is inverted instead.
    return isLight(*trayForeground) ? IconTone::light : IconTone::dark;
  }
  if (background && background->isValid()) {
    return isLight(*background) ? IconTone::dark : IconTone::light;
  }
  return IconTone::asGiven;
}

}  // namespace vellicor::platform::linux_desktop
