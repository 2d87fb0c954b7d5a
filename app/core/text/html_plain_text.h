#pragma once

#include <QString>

namespace vellicor::text {

// The text a reader sees in an HTML fragment, as it lands in a plain-text field: tags dropped,
// the content of script, style, head, title and template elements dropped, comments dropped,
// character references decoded (named ones for the common characters, every numeric one),
// runs of white space outside <pre> collapsed to one space, a line break for <br> and around
// block elements, a tab between table cells, no-break spaces as spaces; the lines trimmed at
// their end and the whole trimmed. Malformed markup never fails: what cannot be parsed as a
// tag or a reference is text.
QString htmlPlainText(const QString& html);

}  // namespace vellicor::text
