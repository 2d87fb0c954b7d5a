#include "ui/history/text_truncation.h"

#include <QTextLayout>

namespace vellicor::ui {

QString truncateToLines(const QString& text, const QFont& font, qreal width, int maxLines) {
  if (maxLines < 1 || width <= 0 || text.isEmpty()) {
    return text;
  }
  // Laid out as Text lays out plain text: line feeds are line separators.
  QString laidOut = text;
  laidOut.replace(u'\n', QChar::LineSeparator);
  QTextLayout layout(laidOut, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  int hardBreaks = 0;  // among the lines before the last shown one
  bool lastShownEndsAtBreak = false;
  int lines = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    const int end = line.textStart() + line.textLength();
    const bool endsAtBreak = end > 0 && laidOut.at(end - 1) == QChar::LineSeparator;
    ++lines;
    if (lines < maxLines) {
      hardBreaks += endsAtBreak ? 1 : 0;
    } else if (lines == maxLines) {
      lastShownEndsAtBreak = endsAtBreak;
    } else {
      break;  // one line more than shown is all that is needed
    }
  }
  layout.endLayout();
  if (lines <= maxLines || !lastShownEndsAtBreak) {
    return text;
  }
  // The (hardBreaks + 1)-th line feed ends the last shown line.
  qsizetype at = -1;
  for (int k = 0; k <= hardBreaks; ++k) {
    at = text.indexOf(u'\n', at + 1);
    if (at < 0) {
      return text;
    }
  }
  return text.left(at) + QChar(0x2026);
}

}  // namespace vellicor::ui
