#pragma once

#include "core/filter/search_text_cache.h"
#include "core/records/filter_state.h"
#include "core/state/notifier.h"

#include <optional>

namespace vellicor::filter {

// True when the trimmed search text is not empty, or an application or a type is chosen.
// filterFavorites does not count.
bool isFilterActive(const records::FilterState& filter);

// The history window's filter. Starts at the default filter. UI thread only.
class FilterNotifier : public state::Notifier<records::FilterState> {
 public:
  // cache must outlive the notifier; resetFilterState empties it.
  explicit FilterNotifier(SearchTextCache& cache);

  void setSearchString(const QString& text);
  void setFilterAppName(const std::optional<QString>& appName);
  void setFilterTypeIndex(std::optional<int> typeIndex);
  void setFilterFavorites(bool favorites);
  // Clears search, application and type; keeps filterFavorites.
  void resetFilters();
  // Empties the search-text cache and sets the default filter (the window's page went away).
  void resetFilterState();

 private:
  SearchTextCache& cache_;
};

}  // namespace vellicor::filter
