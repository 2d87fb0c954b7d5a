#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <mutex>
#include <set>

namespace vellicor::logging {

// The name of the logger that Qt's own messages (and those of the libraries Qt passes on,
// such as the image codecs') are logged under.
inline constexpr char kQtLoggerName[] = "Qt";

// What makes two messages the same cause: the category and the text with every run of
// digits replaced by "#" (so "QBuffer::seek: Invalid pos: 12" and "...: 98" are one cause).
QString qtMessageCause(const QString& category, const QString& message);

// Remembers the causes already logged. Thread-safe: Qt reports from any thread.
class QtMessageCauses {
 public:
  explicit QtMessageCauses(std::size_t maxCauses = 512) : maxCauses_(maxCauses) {}

  enum class Verdict { first, repeated, tooMany };
  // first: never seen, now remembered; repeated: seen before; tooMany: the memory is full
  // (the first such message gets firstOverflow true, so that one line can say so).
  Verdict note(const QString& cause, bool* firstOverflow = nullptr);

 private:
  std::mutex mutex_;
  std::set<QString> seen_;
  std::size_t maxCauses_;
  bool overflowed_ = false;
};

// Sends Qt's messages to the named logger "Qt", once per cause: warnings, critical and fatal
// messages at WARNING, debug and info messages at ALL (so only with -v). The category leads
// the message when it is not "default". A message from another thread is logged on the
// application's thread, in the order it arrived; before a QCoreApplication exists, and for a
// fatal message, it is printed at once. A handler installed before this call, other than
// Qt's default one, still gets every message (a tool that counts Qt's warnings keeps
// counting). Call on the UI thread.
void routeQtMessages();

// Qt's handler again (tests).
void restoreQtMessages();

}  // namespace vellicor::logging
