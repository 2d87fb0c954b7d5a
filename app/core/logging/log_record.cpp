#include "core/logging/log_record.h"

#include "core/logging/log_text.h"

#include <cstdio>
#include <ctime>

namespace vellicor::logging {

QString levelName(Level level) {
  switch (level) {
    case Level::all:
      return QStringLiteral("ALL");
    case Level::info:
      return QStringLiteral("INFO");
    case Level::warning:
      return QStringLiteral("WARNING");
  }
  return QString::number(static_cast<int>(level));
}

QString formatLogTime(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto sinceEpoch = time.time_since_epoch();
  auto secs = duration_cast<seconds>(sinceEpoch);
  auto micros = duration_cast<microseconds>(sinceEpoch - secs).count();
  if (micros < 0) {  // times before the epoch round towards the earlier second
    secs -= seconds(1);
    micros += 1'000'000;
  }
  const std::time_t t = static_cast<std::time_t>(secs.count());
  std::tm local{};
  localtime_r(&t, &local);
  char head[96];
  std::snprintf(head, sizeof head, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(micros / 1000));
  QString text = QString::fromLatin1(head);
  if (micros % 1000 != 0) {
    text += QStringLiteral("%1").arg(micros % 1000, 3, 10, QLatin1Char('0'));
  }
  return text;
}

QStringList formatLogRecord(const LogRecord& record) {
  // Logged values come from the clipboard, file names and other programs: a control character
  // in one of them must not start a line of its own or reach the terminal as a command.
  const QString level = QLatin1Char('[') + levelName(record.level) + QLatin1Char(']');
  QStringList lines;
  lines << boundLogLine(formatLogTime(record.time) + QLatin1Char(' ') +
                        level.rightJustified(9, QLatin1Char(' ')) + QStringLiteral(" [") +
                        escapeLogText(record.loggerName) + QStringLiteral("] ") +
                        escapeLogText(record.message));
  if (record.error) {
    lines << boundLogLine(escapeLogText(*record.error));
  }
  if (record.stackTrace) {
    // A stack trace has lines of its own; each is escaped and bounded like the others.
    constexpr qsizetype kMaxStackLines = 200;
    const QStringList frames = record.stackTrace->split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < frames.size() && i < kMaxStackLines; ++i) {
      lines << boundLogLine(escapeLogText(frames[i]));
    }
    if (frames.size() > kMaxStackLines) {
      lines << QStringLiteral("\u2026 [%1 more lines]").arg(frames.size() - kMaxStackLines);
    }
  }
  return lines;
}

void printLogRecord(const LogRecord& record) {
  for (const QString& line : formatLogRecord(record)) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
  }
  std::fflush(stdout);
}

}  // namespace vellicor::logging
