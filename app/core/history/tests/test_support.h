#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QThreadPool>
#include <QTimeZone>

#include "core/records/clipboard_entry.h"

namespace vellicor::history::testing {

inline QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "history_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

// Runs the event loop and waits for the image worker until the future is done; nothing here
// waits on a timer.
template <typename T>
void waitFor(const QFuture<T>& future) {
  app();
  for (int i = 0; i < 100 && !future.isFinished(); ++i) {
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
  }
  QCoreApplication::processEvents();
}

inline QDateTime minute(int m) {
  return QDateTime(QDate(2026, 12, 1), QTime(0, 0), QTimeZone::utc()).addSecs(60LL * m);
}

inline records::ClipboardEntry entry(std::int64_t id, std::int64_t hash, bool pinned = false) {
  records::ClipboardEntry e;
  e.id = id;
  e.text = QStringLiteral("text %1").arg(id);
  e.hash = hash;
  e.isFavorite = pinned;
  e.timestamp = minute(static_cast<int>(id));
  return e;
}

}  // namespace vellicor::history::testing
