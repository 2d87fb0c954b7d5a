/*
 * Tests that escapeLogText writes control, separator and bidirectional characters as visible
 * escapes. They also check that boundLogLine cuts long lines with a count of what was dropped and
 * never splits a surrogate pair. Finally, they check that formatLogRecord applies both to every
 * line it produces.
 */
#include "core/logging/log_record.h"
#include "core/logging/log_text.h"

#include <gtest/gtest.h>

namespace vellicor::logging {
namespace {

TEST(LogText, ControlCharactersAreEscaped) {
  // Each case pairs an input with its escaped output. The NUL case passes an explicit length of 7,
  // so the embedded zero stays in the string instead of ending it.
  struct Case {
    QString in;
    QString out;
  } cases[] = {
      {"plain /home/a b/ü.png", "plain /home/a b/ü.png"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {QString::fromUtf16(u"nul\0end", 7), "nul\\x00end"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {QString(QChar(0x7F)) + QChar(0x9B) + "31m", "\\x7f\\x9b31m"},
      {QString(QChar(0x2028)) + QChar(0x202E) + "gnp.exe", "\\u{2028}\\u{202e}gnp.exe"},
      {"C:\\Users\\n", "C:\\Users\\n"},  // backslashes stay as they are
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escapeLogText(c.in), c.out) << c.out.toStdString();
  }
}

TEST(LogText, LongLinesAreCutWithTheCount) {
  EXPECT_EQ(boundLogLine("short", 100), "short");
  const QString exact(100, 'x');
  EXPECT_EQ(boundLogLine(exact, 100), exact);

  // With 300000 characters and the 4000 limit, the count in the tail must equal 300000 minus the
  // kept prefix, found at the ellipsis.
  const QString cut = boundLogLine(QString(300'000, 'y'), kMaxLogLineLength);
  EXPECT_LE(cut.size(), kMaxLogLineLength);
  EXPECT_TRUE(cut.startsWith(QString(1000, 'y')));
  const qsizetype kept = cut.indexOf(QChar(0x2026));
  ASSERT_GT(kept, 0);
  EXPECT_EQ(cut.mid(kept), QStringLiteral("\u2026 [%1 more characters]").arg(300'000 - kept));

  // Never half of a surrogate pair: a line of emoji is cut between two of them.
  QString emoji;
  for (int i = 0; i < 200; ++i) {
    // Each emoji is two UTF-16 units, so a cut between two emoji leaves an even count before the
    // ellipsis and no high surrogate as the last unit.
    emoji += QString::fromUtf16(u"\U0001F600");
  }
  const QString cutEmoji = boundLogLine(emoji, 100);
  const qsizetype end = cutEmoji.indexOf(QChar(0x2026));
  ASSERT_GT(end, 0);
  EXPECT_FALSE(cutEmoji[end - 1].isHighSurrogate());
  EXPECT_EQ(end % 2, 0);
}

// A logged value must not be able to make a line that reads as the program's own.
TEST(LogRecordFormat, LoggedValuesCannotForgeLinesOrReachTheTerminal) {
  const auto t = std::chrono::system_clock::now();
  const QString uri = QStringLiteral(
      "Failed to parse URI: Not an absolute URI: x\n2026-03-07 09:05:02.004 [WARNING] "
      "[PersistenceService] Recovering corrupted box.\x1b[8m");
  const QStringList lines =
      formatLogRecord({Level::warning, uri, "ClipboardInfo", t, QString("boom\nforged"),
                       QString("#0 a\n#1 \x1b[1mb")});
  // Newlines in the message and the error are escaped, while the stack trace is split at its
  // newline: one head, one error line, two frames.
  ASSERT_EQ(lines.size(), 4);  // head, error, two stack frames
  for (const QString& line : lines) {
    for (const QChar c : line) {
      // No character below 0x20 and no DEL may remain on any line.
      EXPECT_FALSE(c.unicode() < 0x20 || c.unicode() == 0x7F) << line.toStdString();
    }
  }
  EXPECT_TRUE(lines[0].contains("x\\n2026-03-07")) << lines[0].toStdString();
  EXPECT_EQ(lines[1], "boom\\nforged");
  EXPECT_EQ(lines[3], "#1 \\x1b[1mb");

  // Formatting bounds lines too, so a 300000-character message yields one line within the limit.
  const QStringList huge =
      formatLogRecord({Level::info, QString(300'000, 'p'), "ClipboardInfo", t, {}, {}});
  ASSERT_EQ(huge.size(), 1);
  EXPECT_LE(huge[0].size(), kMaxLogLineLength);
}

}  // namespace
}  // namespace vellicor::logging
