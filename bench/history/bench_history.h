#pragma once

// The benchmarks' 10,000-entry history: texts of mixed sizes (a few of them very long), some
// file and image entries, every tenth entry pinned; the same every run.
#include "core/records/clipboard_entry.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <random>

namespace vellicor::bench {

inline constexpr int kHistoryEntries = 10000;

inline QList<records::ClipboardEntry> makeBenchHistory() {
  std::mt19937 random(42);
  const QStringList words = {"alpha",   "Beta",  "gamma", "delta", "Report",    "invoice",
                             "meeting", "notes", "Lorem", "ipsum", "clipboard", "paste"};
  QList<records::ClipboardEntry> list;
  list.reserve(kHistoryEntries);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (int i = 0; i < kHistoryEntries; ++i) {
    records::ClipboardEntry e;
    e.id = kHistoryEntries - i;
    e.hash = static_cast<std::int64_t>(random()) << 20 | i;
    e.appName = QStringLiteral("App %1").arg(i % 17);
    e.isFavorite = i % 10 == 0;
    e.timestamp = now.addSecs(-i);
    if (i % 20 == 7) {
      e.imageFile = QStringLiteral("img%1.png").arg(i);
    } else if (i % 20 == 11) {
      e.files = {{QStringLiteral("/home/me/Documents/file_%1.pdf").arg(i), false}};
    } else {
      QString text;
      const int length = i % 500 == 0 ? 200000 : 20 + static_cast<int>(random() % 400);
      while (text.size() < length) {
        text += words[static_cast<int>(random() % words.size())] + QLatin1Char(' ');
      }
      e.text = text;
    }
    list.append(e);
  }
  return list;
}

}  // namespace vellicor::bench
