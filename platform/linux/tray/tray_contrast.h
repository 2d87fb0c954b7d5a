#pragma once

#include <QColor>
#include <QImage>

#include <cstdint>
#include <optional>
#include <span>

namespace vellicor::platform::linux_desktop {

// The tone a one-colour tray glyph is drawn in: as its file has it, white, or black.
enum class IconTone { asGiven, light, dark };

// The colour a notification area draws its symbolic icons in: the first of the four colours
// of _NET_SYSTEM_TRAY_COLORS (normal, error, warning, success; each red, green and blue as
// 16-bit values in CARD32s). None when fewer than three values are given.
std::optional<QColor> trayForegroundColour(std::span<const std::uint32_t> values);

// The mean colour of an image's pixels (alpha ignored); none for a null image.
std::optional<QColor> meanColour(const QImage& image);

// The tone that stands out in the tray: the tray's foreground's own (its text and icons are
// drawn in it), else the opposite of the background under the icon, else as given. White or
// black, whichever has the higher contrast ratio, so a high-contrast panel gets the most.
IconTone contrastingTone(std::optional<QColor> trayForeground, std::optional<QColor> background);

}  // namespace vellicor::platform::linux_desktop
