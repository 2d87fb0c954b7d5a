/*
 * Routes Qt's messages through the logger named by kQtLoggerName and logs only the first message
 * of each cause. handleQtMessage first passes every message to an earlier host handler, then
 * builds a cause key from the category and the digit-masked text and asks the shared
 * QtMessageCauses whether to log it. Messages on the application's thread, fatal ones, and those
 * sent before a QCoreApplication exists are logged at once. The rest are queued to the application
 * object, so the logger runs on that thread.
 */
#include "core/logging/qt_messages.h"

#include "core/logging/logger.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace vellicor::logging {
namespace {

// Whatever routeQtMessages replaced, Qt's default included; restoreQtMessages puts it back as it
// was.
QtMessageHandler previousHandler = nullptr;
// A handler the host installed before (a test or a tool that counts Qt's warnings): it still
// sees every message. Qt's default handler is not chained: the logger prints instead.
std::atomic<QtMessageHandler> hostHandler = nullptr;

QtMessageCauses& causes() {
  static QtMessageCauses instance;
  return instance;
}

Level levelOf(QtMsgType type) {
  switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
      return Level::all;
    case QtWarningMsg:
    case QtCriticalMsg:
    case QtFatalMsg:
      return Level::warning;
  }
  return Level::warning;
}

void logNow(Level level, const QString& message) {
  Logger::named(QString::fromLatin1(kQtLoggerName)).log(level, message);
}

void handleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (const QtMessageHandler host = hostHandler.load()) {
    host(type, context, text);
  }
  const QString category =
      context.category != nullptr ? QString::fromLatin1(context.category) : QString();
  const bool named = !category.isEmpty() && category != QLatin1String("default");
  const QString message = named ? category + QStringLiteral(": ") + text : text;
  const Level level = levelOf(type);
  QString overflowNote;
  bool firstOverflow = false;
  // A repeated cause is dropped. Once the memory is full, only the first overflowing message is
  // logged, and it carries the note. A fatal message is logged even when its cause was seen
  // before.
  switch (causes().note(qtMessageCause(category, text), &firstOverflow)) {
    case QtMessageCauses::Verdict::first:
      break;
    case QtMessageCauses::Verdict::repeated:
      if (type != QtFatalMsg) {
        return;
      }
      break;
    case QtMessageCauses::Verdict::tooMany:
      if (!firstOverflow && type != QtFatalMsg) {
        return;
      }
      overflowNote = QStringLiteral(" (further new kinds of Qt messages are not logged)");
      break;
  }
  QCoreApplication* app = QCoreApplication::instance();
  // A fatal message is logged right here because the process does not live on to run a queued
  // call.
  if (type == QtFatalMsg || app == nullptr || QThread::currentThread() == app->thread()) {
    logNow(level, message + overflowNote);
    return;
  }
  // The lambda captures the finished line by value, so the queued call does not depend on this
  // thread's strings.
  QMetaObject::invokeMethod(
      app, [level, line = message + overflowNote] { logNow(level, line); }, Qt::QueuedConnection);
}

}  // namespace

QString qtMessageCause(const QString& category, const QString& message) {
  QString cause = category + QLatin1Char('\n');
  cause.reserve(cause.size() + message.size());
  bool inDigits = false;
  // Each run of digits becomes one '#': category "default" and text "pos: 12" give "default\npos:
  // #". The newline keeps the category apart from the text.
  for (const QChar c : message) {
    if (c.isDigit()) {
      if (!inDigits) {
        cause += QLatin1Char('#');
      }
      inDigits = true;
      continue;
    }
    inDigits = false;
    cause += c;
  }
  return cause;
}

QtMessageCauses::Verdict QtMessageCauses::note(const QString& cause, bool* firstOverflow) {
  const std::lock_guard lock(mutex_);
  if (seen_.count(cause) != 0) {
    return Verdict::repeated;
  }
  // The set stops growing at maxCauses_. overflowed_ makes firstOverflow true for the first
  // overflowing call only.
  if (seen_.size() >= maxCauses_) {
    if (firstOverflow != nullptr) {
      *firstOverflow = !overflowed_;
    }
    overflowed_ = true;
    return Verdict::tooMany;
  }
  seen_.insert(cause);
  return Verdict::first;
}

void routeQtMessages() {
  // Qt does not name its default handler; installing none and then ours gives it back.
  const QtMessageHandler previous = qInstallMessageHandler(nullptr);
  const QtMessageHandler qtDefault = qInstallMessageHandler(handleQtMessage);
  // On a second call, previous is handleQtMessage. Keeping the first call's values stops the
  // handler from becoming its own host.
  if (previous != handleQtMessage) {
    previousHandler = previous;
    hostHandler = previous == qtDefault ? nullptr : previous;
  }
}

void restoreQtMessages() {
  qInstallMessageHandler(previousHandler);
  hostHandler = nullptr;
}

}  // namespace vellicor::logging
