#pragma once

#include "core/logging/log_record.h"

#include <functional>

namespace vellicor::logging {

// A named logger. Loggers are created once, on first use of their name, and live for the
// process; every logger hands its records to the root, whose level alone decides what is
// printed. Main (UI) thread only.
class Logger {
 public:
  static Logger& named(const QString& name);

  const QString& name() const { return name_; }

  void info(const QString& message);
  void warning(const QString& message, std::optional<QString> error = std::nullopt,
               std::optional<QString> stackTrace = std::nullopt);
  void log(Level level, const QString& message, std::optional<QString> error = std::nullopt,
           std::optional<QString> stackTrace = std::nullopt);

  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

 private:
  struct Key {
    explicit Key() = default;
  };

 public:
  Logger(Key, QString name) : name_(std::move(name)) {}

 private:
  QString name_;
};

void setRootLevel(Level level);
Level rootLevel();

// ALL when the arguments hold "-v" or "--verbose" (whole arguments only), else INFO.
Level rootLevelForArguments(const QStringList& arguments);

// Where the root sends the records it lets through; printLogRecord by default.
using RecordListener = std::function<void(const LogRecord&)>;
void setRecordListener(RecordListener listener);

// Replaces the listener for a scope (tests) and restores the previous one.
class ScopedRecordListener {
 public:
  explicit ScopedRecordListener(RecordListener listener);
  ~ScopedRecordListener();
  ScopedRecordListener(const ScopedRecordListener&) = delete;
  ScopedRecordListener& operator=(const ScopedRecordListener&) = delete;

 private:
  RecordListener previous_;
};

}  // namespace vellicor::logging
