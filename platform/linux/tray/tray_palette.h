#pragma once

#include <QColor>
#include <QPalette>

namespace vellicor::platform::linux_desktop {

// The colours of the tray's menu and tooltip, in one place: taken from a palette (the
// application's, which follows the desktop's light or dark scheme where the platform tells).
struct TrayPalette {
  QColor menuBackground;
  QColor menuBorder;
  QColor text;
  QColor disabledText;
  QColor highlight;
  QColor highlightedText;
  QColor toolTipBackground;
  QColor toolTipText;

  static TrayPalette from(const QPalette& palette) {
    return {
        .menuBackground = palette.color(QPalette::Active, QPalette::Window),
        .menuBorder = palette.color(QPalette::Active, QPalette::Mid),
        .text = palette.color(QPalette::Active, QPalette::WindowText),
        .disabledText = palette.color(QPalette::Disabled, QPalette::WindowText),
        .highlight = palette.color(QPalette::Active, QPalette::Highlight),
        .highlightedText = palette.color(QPalette::Active, QPalette::HighlightedText),
        .toolTipBackground = palette.color(QPalette::Inactive, QPalette::ToolTipBase),
        .toolTipText = palette.color(QPalette::Inactive, QPalette::ToolTipText),
    };
  }
};

}  // namespace vellicor::platform::linux_desktop
