#pragma once

#include "core/filter/search_text_cache.h"
#include "core/records/clipboard_entry.h"
#include "core/records/filter_state.h"

#include <QList>
#include <QStringList>

namespace vellicor::filter {

// What the history window shows: the filter it was made from, the entries (newest first) and
// whether the built-in welcome cards are appended.
struct FilteredHistory {
  records::FilterState filter{};
  QList<records::ClipboardEntry> entries{};
  bool showWelcome = false;
  friend bool operator==(const FilteredHistory&, const FilteredHistory&) = default;
};

// The history through the filter. Without an active filter or the favourites switch the
// entries are the history itself. Search texts come from cache, which is emptied first when
// the history is empty (ids start again at 1) or when it holds more than twice as many texts
// as the history has entries.
FilteredHistory filterHistory(const QList<records::ClipboardEntry>& history,
                              const records::FilterState& filter, SearchTextCache& cache);

// The distinct source applications, compared by their lower-case forms (exact text breaking
// ties), the empty name last.
QStringList appNames(const QList<records::ClipboardEntry>& history);

}  // namespace vellicor::filter
