/*
 * Prepares outside text for a single log line. escapeLogText turns control, line-separator and
 * bidi characters into visible escapes, and boundLogLine cuts an over-long line and says how much
 * was dropped.
 */
#include "core/logging/log_text.h"

#include <algorithm>

namespace vellicor::logging {
namespace {

bool isBidiControl(char16_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

bool needsEscape(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || isBidiControl(c);
}

void appendEscape(QString& out, char16_t c) {
  switch (c) {
    case u'\n':
      out += QStringLiteral("\\n");
      return;
    case u'\r':
      out += QStringLiteral("\\r");
      return;
    case u'\t':
      out += QStringLiteral("\\t");
      return;
    default:
      break;
  }
  if (c <= 0xFF) {
    out += QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'));
  } else {
    out += QStringLiteral("\\u{%1}").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
  }
}

}  // namespace

QString escapeLogText(QStringView text) {
  qsizetype first = 0;
  // Finds the first character that needs escaping. If there is none, the text comes back unchanged
  // without being rebuilt.
  while (first < text.size() && !needsEscape(text[first].unicode())) {
    ++first;
  }
  if (first == text.size()) {
    return text.toString();
  }
  QString out;
  out.reserve(text.size() + 16);
  out += text.left(first);
  for (qsizetype i = first; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (needsEscape(c)) {
      appendEscape(out, c);
    } else {
      out += QChar(c);
    }
  }
  return out;
}

QString boundLogLine(QString line, qsizetype maxLength) {
  if (line.size() <= maxLength) {
    return line;
  }
  // The tail's own length depends on the count it names; 24 digits' room is plenty.
  constexpr qsizetype kTailRoom = 48;
  // Keeps maxLength minus 48 characters; a 150-character line with a limit of 100 keeps 52 and
  // reports 98 more characters. A high surrogate at the cut is dropped too, so no lone half of a
  // pair is left.
  qsizetype keep = std::max<qsizetype>(0, maxLength - kTailRoom);
  if (keep > 0 && line[keep - 1].isHighSurrogate()) {
    --keep;
  }
  const qsizetype dropped = line.size() - keep;
  line.truncate(keep);
  line += QStringLiteral("\u2026 [%1 more characters]").arg(dropped);
  return line;
}

}  // namespace vellicor::logging
