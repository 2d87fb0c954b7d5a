/*
 * Builds both views once from the current values, then subscribes so a history change refilters
 * and recomputes the names, while a filter change only refilters.
 */
#include "core/filter/history_views.h"

namespace vellicor::filter {

HistoryViews::HistoryViews(state::Notifier<QList<records::ClipboardEntry>>& history,
                           FilterNotifier& filter, SearchTextCache& cache)
    : history_(history),
      filter_(filter),
      cache_(cache),
      filteredHistory_(filterHistory(history.value(), filter.value(), cache)),
      appNames_(filter::appNames(history.value())) {
  historySubscription_ = history_.listen([this](const QList<records::ClipboardEntry>& list) {
    // refilter reads history_.value() rather than list, which must therefore already hold the new
    // list when listeners run.
    refilter();
    appNames_.set(filter::appNames(list));
  });
  filterSubscription_ = filter_.listen([this](const records::FilterState&) { refilter(); });
}

void HistoryViews::refilter() {
  filteredHistory_.set(filterHistory(history_.value(), filter_.value(), cache_));
}

}  // namespace vellicor::filter
