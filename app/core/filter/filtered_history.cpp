/*
 * Turns the history and a filter into the list the window shows, and collects the distinct
 * application names offered by the application filter.
 */
#include "core/filter/filtered_history.h"

#include "core/filter/filter_notifier.h"

#include <QSet>
#include <QStringMatcher>

#include <algorithm>

namespace vellicor::filter {

using records::ClipboardEntry;
using records::FilterState;

FilteredHistory filterHistory(const QList<ClipboardEntry>& history, const FilterState& filter,
                              SearchTextCache& cache) {
  if (history.isEmpty()) {
    cache.clear();
  }
  const bool active = isFilterActive(filter);
  FilteredHistory result;
  result.filter = filter;
  // Example: no filter and a single entry gives the welcome cards; a second entry, a search or the
  // favourites switch removes them.
  result.showWelcome = !filter.filterFavorites && !active && history.size() < 2;
  if (!filter.filterFavorites && !active) {
    result.entries = history;
    return result;
  }
  // The matcher is case sensitive, so case-free matching relies on the cached search texts being
  // lower case, as the tests' match of "FOO" shows.
  const QString query = filter.searchString.trimmed().toLower();
  // Example: 5 cached texts and 2 entries gives 5 > 4, so the cache is emptied and then refilled
  // only as entries are searched.
  if (cache.size() > 2 * history.size()) {
    cache.clear();
  }
  const QStringMatcher matcher(query);  // one skip table for every entry
  result.entries.reserve(history.size());
  for (const ClipboardEntry& entry : history) {
    if (filter.filterFavorites && !entry.isFavorite) {
      continue;
    }
    if (filter.filterAppName && entry.appName != *filter.filterAppName) {
      continue;
    }
    if (filter.filterTypeIndex && entry.entryTypeIndex() != *filter.filterTypeIndex) {
      continue;
    }
    // An empty query, as with an application or type filter alone, skips the text lookup and
    // leaves the cache untouched.
    if (!query.isEmpty() && matcher.indexIn(cache.textOf(entry)) < 0) {
      continue;
    }
    result.entries.append(entry);
  }
  return result;
}

QStringList appNames(const QList<ClipboardEntry>& history) {
  QSet<QString> seen;
  QStringList names;
  for (const ClipboardEntry& entry : history) {
    if (!seen.contains(entry.appName)) {
      seen.insert(entry.appName);
      names.append(entry.appName);
    }
  }
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    // After de-duplication at most one name is empty, and it sorts after every other name.
    if (a.isEmpty() || b.isEmpty()) {
      return !a.isEmpty() && b.isEmpty();
    }
    const int byLower = a.toLower().compare(b.toLower());
    // Names equal without case fall back to exact order, so "Notepad" comes before "notepad".
    return byLower != 0 ? byLower < 0 : a < b;
  });
  return names;
}

}  // namespace vellicor::filter
