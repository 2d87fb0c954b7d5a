/*
 * Each setter replaces one field of the current filter through copyWith and hands the result to
 * the notifier's set, which the tests show publishes only when the value really changes.
 */
#include "core/filter/filter_notifier.h"

namespace vellicor::filter {

using records::FilterState;

bool isFilterActive(const FilterState& filter) {
  return !filter.searchString.trimmed().isEmpty() || filter.filterAppName.has_value() ||
         filter.filterTypeIndex.has_value();
}

FilterNotifier::FilterNotifier(SearchTextCache& cache)
    : Notifier(FilterState::defaultFilter()), cache_(cache) {}

void FilterNotifier::setSearchString(const QString& text) {
  set(value().copyWith({.searchString = text}));
}

void FilterNotifier::setFilterAppName(const std::optional<QString>& appName) {
  set(value().copyWith({.filterAppName = appName}));
}

void FilterNotifier::setFilterTypeIndex(std::optional<int> typeIndex) {
  set(value().copyWith({.filterTypeIndex = typeIndex}));
}

void FilterNotifier::setFilterFavorites(bool favorites) {
  set(value().copyWith({.filterFavorites = favorites}));
}

void FilterNotifier::resetFilters() {
  set(value().copyWith(
      {.searchString = QString(), .filterAppName = std::nullopt, .filterTypeIndex = std::nullopt}));
}

void FilterNotifier::resetFilterState() {
  // The cache is emptied before the new filter is published, so listeners that refilter on it
  // start from an empty cache.
  cache_.clear();
  set(FilterState::defaultFilter());
}

}  // namespace vellicor::filter
