#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace vellicor::logging {

// Levels and their values; a record is printed when its value is at least the root level's.
enum class Level : int { all = 0, info = 800, warning = 900 };

QString levelName(Level level);

struct LogRecord {
  Level level = Level::info;
  QString message;
  QString loggerName;
  std::chrono::system_clock::time_point time;  // creation time; printed in local time
  std::optional<QString> error;
  std::optional<QString> stackTrace;
};

// The local date-time text "YYYY-MM-DD hh:mm:ss.mmm", followed by three digits of
// microseconds when those are not zero.
QString formatLogTime(std::chrono::system_clock::time_point time);

// The printed lines of a record: the head line "<time> <[LEVEL] right-aligned in 9> [<logger>]
// <message>", then the error's text, then the stack trace, each when present.
QStringList formatLogRecord(const LogRecord& record);

// Writes the lines of formatLogRecord to standard output, one write per line.
void printLogRecord(const LogRecord& record);

}  // namespace vellicor::logging
