#pragma once

#include "core/filter/filter_notifier.h"
#include "core/filter/filtered_history.h"
#include "core/state/notifier.h"

#include <QList>
#include <QStringList>

namespace vellicor::filter {

// The views derived from the history and the filter, kept up to date as either changes:
// filteredHistory (history through the filter) and appNames (the application filter's
// choices). All references must outlive this object. UI thread only.
class HistoryViews {
 public:
  HistoryViews(state::Notifier<QList<records::ClipboardEntry>>& history, FilterNotifier& filter,
               SearchTextCache& cache);
  HistoryViews(const HistoryViews&) = delete;
  HistoryViews& operator=(const HistoryViews&) = delete;

  state::Notifier<FilteredHistory>& filteredHistory() { return filteredHistory_; }
  state::Notifier<QStringList>& appNames() { return appNames_; }

 private:
  void refilter();

  state::Notifier<QList<records::ClipboardEntry>>& history_;
  FilterNotifier& filter_;
  SearchTextCache& cache_;
  state::Notifier<FilteredHistory> filteredHistory_;
  state::Notifier<QStringList> appNames_;
  state::Notifier<QList<records::ClipboardEntry>>::Subscription historySubscription_;
  state::Notifier<records::FilterState>::Subscription filterSubscription_;
};

}  // namespace vellicor::filter
