#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QTimeZone>

#include "core/records/clipboard_entry.h"

#include <chrono>
#include <thread>

namespace vellicor::history::testing {

inline QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "history_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

template <typename T>
void waitFor(const QFuture<T>& future) {
  app();
  for (int i = 0; i < 2000 && !future.isFinished(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!future.isFinished()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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
