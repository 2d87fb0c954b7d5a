#pragma once

#include <QString>

#include <cstdint>

namespace vellicor::settings {

// A colour as its 32-bit ARGB value, the stored form of primary_color. The channels as
// fractions are value / 255 in sRGB.
struct ArgbColor {
  std::uint32_t argb = 0;

  int alpha() const { return static_cast<int>((argb >> 24) & 0xFFu); }
  int red() const { return static_cast<int>((argb >> 16) & 0xFFu); }
  int green() const { return static_cast<int>((argb >> 8) & 0xFFu); }
  int blue() const { return static_cast<int>(argb & 0xFFu); }
  double alphaF() const { return alpha() / 255.0; }
  double redF() const { return red() / 255.0; }
  double greenF() const { return green() / 255.0; }
  double blueF() const { return blue() / 255.0; }

  // "Color(0xff607d8b)".
  QString toString() const {
    return QStringLiteral("Color(0x%1)").arg(argb, 8, 16, QLatin1Char('0'));
  }

  friend bool operator==(const ArgbColor&, const ArgbColor&) = default;
};

}  // namespace vellicor::settings
