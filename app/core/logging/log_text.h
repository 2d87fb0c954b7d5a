#pragma once

#include <QString>
#include <QStringView>

namespace vellicor::logging {

// The longest printed log line, in UTF-16 code units; longer lines are cut (see boundLogLine).
inline constexpr qsizetype kMaxLogLineLength = 4000;

// text with every character that could move the terminal's cursor, start an escape sequence
// or forge a line written as a visible escape: "\n", "\r", "\t", "\xHH" for the other C0
// controls, DEL and the C1 controls (NUL is "\x00"), "\u{HHHH}" for the line and paragraph
// separators and the bidirectional controls. Everything else, backslashes included, stays.
QString escapeLogText(QStringView text);

// line cut to at most maxLength code units, never inside a surrogate pair, ending in
// "… [N more characters]" when cut. maxLength must leave room for that tail (>= 64).
QString boundLogLine(QString line, qsizetype maxLength = kMaxLogLineLength);

}  // namespace vellicor::logging
