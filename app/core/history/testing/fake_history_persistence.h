#pragma once

#include "core/history/history_persistence.h"

#include <algorithm>
#include <stdexcept>

namespace vellicor::history {

// Persistence for tests: hands out ids like the in-memory mode (restart at 1 after a clear),
// records every persistHistory call, and fails calls on request.
class FakeHistoryPersistence : public HistoryPersistence {
 public:
  struct Call {
    bool writeOrder;
    QList<std::int64_t> order;  // ids of list
    QList<std::int64_t> deletedIds;
    bool clear;
    QList<std::int64_t> entryIds;
  };

  explicit FakeHistoryPersistence(QString imagesDir = QStringLiteral("/nonexistent/images"))
      : imagesDir_(std::move(imagesDir)) {}

  std::int64_t lastId = 0;
  bool failNextId = false;
  bool failPersist = false;
  QList<Call> calls;
  QList<records::ClipboardEntry> stored;  // the last list written

  std::int64_t nextEntryId() override {
    if (failNextId) {
      throw std::runtime_error("id counter unavailable");
    }
    return ++lastId;
  }

  void persistHistory(const HistoryChange& change) override {
    if (failPersist) {
      throw std::runtime_error("disk full");
    }
    Call call{change.writeOrder, {}, change.deletedIds, change.clear, {}};
    for (const auto& e : change.list) {
      call.order.append(e.id);
    }
    for (const auto& e : change.entries) {
      call.entryIds.append(e.id);
    }
    calls.append(call);
    stored = change.list;
    if (change.clear) {
      lastId = 0;
    } else {
      for (const auto& e : change.list) {
        lastId = std::max(lastId, e.id);
      }
    }
  }

  QString imagesDir() const override { return imagesDir_; }

 private:
  QString imagesDir_;
};

}  // namespace vellicor::history
