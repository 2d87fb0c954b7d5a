/*
 * Turns an HTML fragment into readable plain text in a single left-to-right pass. Converter walks
 * the input with pos_: tags change the line layout or skip hidden content, character references
 * are decoded, and all other characters go through text(), which collapses white space outside
 * <pre>. A pending space is written only when a visible character follows, so spaces never end up
 * before a line break. finish() then strips trailing white space from each line and trims the
 * whole result.
 */
#include "core/text/html_plain_text.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace vellicor::text {

namespace {

// Elements whose content is not text a reader sees.
const QSet<QString>& hiddenElements() {
  // An opening tag of these names skips everything up to the matching close tag, so their content
  // never reaches the output.
  static const QSet<QString> names = {"script", "style", "head", "title", "template"};
  return names;
}

// Elements that start and end on lines of their own.
const QSet<QString>& blockElements() {
  static const QSet<QString> names = {
      "address", "article",  "aside",      "blockquote", "dd",      "details", "div", "dl",
      "dt",      "fieldset", "figcaption", "figure",     "footer",  "form",    "h1",  "h2",
      "h3",      "h4",       "h5",         "h6",         "header",  "hr",      "li",  "main",
      "nav",     "ol",       "p",          "pre",        "section", "table",   "tr",  "ul"};
  return names;
}

const QHash<QString, char32_t>& namedReferences() {
  static const QHash<QString, char32_t> names = {
      {"amp", U'&'},        {"lt", U'<'},         {"gt", U'>'},         {"quot", U'"'},
      {"apos", U'\''},      {"nbsp", U' '},       {"copy", U'\u00A9'},  {"reg", U'\u00AE'},
      {"trade", U'\u2122'}, {"mdash", U'\u2014'}, {"ndash", U'\u2013'}, {"hellip", U'\u2026'},
      {"lsquo", U'\u2018'}, {"rsquo", U'\u2019'}, {"ldquo", U'\u201C'}, {"rdquo", U'\u201D'},
      {"laquo", U'\u00AB'}, {"raquo", U'\u00BB'}, {"bull", U'\u2022'},  {"middot", U'\u00B7'},
      {"euro", U'\u20AC'},  {"pound", U'\u00A3'}, {"yen", U'\u00A5'},   {"cent", U'\u00A2'},
      {"sect", U'\u00A7'},  {"deg", U'\u00B0'},   {"times", U'\u00D7'}, {"divide", U'\u00F7'},
      {"shy", U'\u00AD'}};
  return names;
}

class Converter {
 public:
  explicit Converter(const QString& html) : in_(html) {}

  QString run() {
    // Each branch advances pos_. When tag() returns false, the '<' falls through and is emitted as
    // text.
    while (pos_ < in_.size()) {
      const QChar c = in_.at(pos_);
      if (c == u'<' && tag()) {
        continue;
      }
      if (c == u'&') {
        reference();
        continue;
      }
      ++pos_;
      text(c);
    }
    return finish();
  }

 private:
  // A tag, comment or declaration at pos_; false when what follows '<' is no tag (then the
  // '<' is text).
  bool tag() {
    // An unterminated comment swallows the rest of the input.
    if (in_.mid(pos_, 4) == QStringLiteral("<!--")) {
      const qsizetype end = in_.indexOf(QStringLiteral("-->"), pos_ + 4);
      pos_ = end < 0 ? in_.size() : end + 3;
      return true;
    }
    qsizetype p = pos_ + 1;
    // Declarations such as <!DOCTYPE ...> and processing instructions end at the first '>'.
    if (p < in_.size() && (in_.at(p) == u'!' || in_.at(p) == u'?')) {
      const qsizetype end = in_.indexOf(u'>', p);
      pos_ = end < 0 ? in_.size() : end + 1;
      return true;
    }
    const bool closing = p < in_.size() && in_.at(p) == u'/';
    if (closing) {
      ++p;
    }
    const qsizetype nameStart = p;
    while (p < in_.size() && (in_.at(p).isLetterOrNumber() || in_.at(p) == u'-')) {
      ++p;
    }
    // A name must start with a letter, so in "1 <2" the '<' stays text.
    if (p == nameStart || !in_.at(nameStart).isLetter()) {
      return false;
    }
    const QString name = in_.mid(nameStart, p - nameStart).toLower();
    // The end of the tag, past quoted attribute values.
    QChar quote;
    // Tracks quotes so that a '>' inside an attribute value such as title="a>b" does not end the
    // tag; an unterminated tag consumes the rest.
    while (p < in_.size()) {
      const QChar c = in_.at(p);
      if (!quote.isNull()) {
        if (c == quote) {
          quote = QChar();
        }
      } else if (c == u'"' || c == u'\'') {
        quote = c;
      } else if (c == u'>') {
        break;
      }
      ++p;
    }
    pos_ = p < in_.size() ? p + 1 : in_.size();
    element(name, closing);
    return true;
  }

  void element(const QString& name, bool closing) {
    if (!closing && hiddenElements().contains(name)) {
      // Searches for "</" plus the name without regard to case; a missing close tag hides
      // everything to the end.
      const qsizetype end = in_.indexOf(QStringLiteral("</") + name, pos_, Qt::CaseInsensitive);
      if (end < 0) {
        pos_ = in_.size();
        return;
      }
      const qsizetype close = in_.indexOf(u'>', end);
      pos_ = close < 0 ? in_.size() : close + 1;
      return;
    }
    if (name == QStringLiteral("br")) {
      // A <br> always adds a newline, even at the start of a line, so repeated <br> give blank
      // lines, while block elements add at most one break.
      out_ += u'\n';
      space_ = false;
    } else if (name == QStringLiteral("td") || name == QStringLiteral("th")) {
      // Cells are separated by tabs. The first cell of a row follows the line break from <tr> and
      // gets none: "<tr><td>a<td>b" gives "a\tb".
      if (!closing && !atLineStart()) {
        out_ += u'\t';
        space_ = false;
      }
    } else if (blockElements().contains(name)) {
      lineBreak();
      if (name == QStringLiteral("pre")) {
        pre_ += closing ? -1 : 1;
        // A stray </pre> cannot push the depth below zero.
        pre_ = std::max(pre_, 0);
      }
    }
  }

  void reference() {
    const qsizetype end = in_.indexOf(u';', pos_ + 1);
    // The body between '&' and ';' may hold up to 11 characters. An unknown or overlong reference
    // keeps its '&' as text and rescans the rest, so "&nosuch;" stays as written.
    if (end > pos_ + 1 && end - pos_ <= 12) {
      const QString body = in_.mid(pos_ + 1, end - pos_ - 1);
      std::optional<char32_t> code;
      if (body.startsWith(u'#')) {
        bool ok = false;
        const uint value = body.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive)
                               ? body.mid(2).toUInt(&ok, 16)
                               : body.mid(1).toUInt(&ok, 10);
        // Rejects zero, values past U+10FFFF and surrogates; "&#x41;" and "&#65;" both give 'A'.
        if (ok && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) {
          // Numeric 160 becomes a plain space so that it takes the hard-space branch below.
          code = value == 0xA0 ? U' ' : static_cast<char32_t>(value);
        }
      } else if (const auto found = namedReferences().find(body);
                 found != namedReferences().end()) {
        code = *found;
      }
      if (code) {
        pos_ = end + 1;
        if (*code == U' ') {
          space(true);
        } else {
          // Code points above U+FFFF become two UTF-16 units. They are passed as literal, so a
          // decoded white-space character such as "&#10;" is kept and not collapsed.
          const QString decoded = QString::fromUcs4(&*code, 1);
          for (const QChar c : decoded) {
            text(c, true);
          }
        }
        return;
      }
    }
    ++pos_;
    text(u'&');
  }

  void text(QChar c, bool literal = false) {
    // Outside <pre>, white space only marks a pending space; inside, it is copied as it is.
    if (!literal && c.isSpace() && pre_ == 0) {
      space(false);
      return;
    }
    // Outside <pre>, isSpace() already caught a literal U+00A0, so here it comes from <pre> or a
    // reference and is written as a plain space.
    if (c == QChar(0xA0)) {
      c = u' ';
    }
    // The pending space is written only in front of a visible character.
    if (space_) {
      out_ += u' ';
      space_ = false;
    }
    out_ += c;
  }

  // A space in the text: collapsed with its neighbours, dropped at the start of a line;
  // a decoded no-break space always stands.
  void space(bool hard) {
    // A hard space first flushes any pending space, then always adds its own, even at the start of
    // a line.
    if (hard) {
      if (space_) {
        out_ += u' ';
        space_ = false;
      }
      out_ += u' ';
      return;
    }
    // A soft space at the start of a line is dropped.
    if (!atLineStart()) {
      space_ = true;
    }
  }

  bool atLineStart() const { return out_.isEmpty() || out_.back() == u'\n'; }

  void lineBreak() {
    // Dropping the pending space keeps lines from ending in a blank before the break.
    space_ = false;
    if (!atLineStart()) {
      out_ += u'\n';
    }
  }

  QString finish() {
    // Removes trailing white space from each line, including hard spaces and <pre> spaces, then
    // trims the whole text, so leading and trailing blank lines go while inner ones stay.
    QStringList lines = out_.split(u'\n');
    for (QString& line : lines) {
      qsizetype end = line.size();
      while (end > 0 && line.at(end - 1).isSpace()) {
        --end;
      }
      line.truncate(end);
    }
    return lines.join(u'\n').trimmed();
  }

  // A reference into the caller's string, which must outlive the Converter; htmlPlainText keeps it
  // alive for the whole run().
  const QString& in_;
  qsizetype pos_ = 0;
  QString out_;
  bool space_ = false;  // a collapsed space waits for the next character
  int pre_ = 0;         // depth of open <pre> elements
};

}  // namespace

QString htmlPlainText(const QString& html) {
  return Converter(html).run();
}

}  // namespace vellicor::text
