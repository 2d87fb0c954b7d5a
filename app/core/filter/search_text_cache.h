#pragma once

#include "core/records/clipboard_entry.h"

#include <QHash>
#include <QString>

#include <cstdint>

namespace vellicor::filter {

// searchText of each entry by id, computed once. Ids never change their text (a re-copy gets
// a new id), so an entry stays valid until the cache is emptied. UI thread only.
class SearchTextCache {
 public:
  const QString& textOf(const records::ClipboardEntry& entry) {
    auto it = texts_.find(entry.id);
    if (it == texts_.end()) {
      it = texts_.insert(entry.id, entry.searchText());
    }
    return *it;
  }
  qsizetype size() const { return texts_.size(); }
  void clear() { texts_.clear(); }

 private:
  QHash<std::int64_t, QString> texts_;
};

}  // namespace vellicor::filter
