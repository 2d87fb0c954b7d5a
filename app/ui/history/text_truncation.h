#pragma once

#include <QFont>
#include <QString>

namespace vellicor::ui {

// The text a preview shows in at most `maxLines` lines of `width` (wrapped at word
// boundaries, else anywhere, as Text.Wrap does) and cut with an ellipsis. Laid out with
// QTextLayout: when the text needs more lines and the last shown line ends at a line break,
// the text ends there with "…" (what followed is dropped, so that the view has nothing left
// to elide and adds no second ellipsis). Otherwise the text is returned as it is (the view's
// own eliding cuts it).
QString truncateToLines(const QString& text, const QFont& font, qreal width, int maxLines);

}  // namespace vellicor::ui
