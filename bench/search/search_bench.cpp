// One search keystroke on a 10,000-entry history, from the filter change to the rows of the
// list model the view shows: the filter, the derived views and the model's diff by id. The
// same history as bench/history (texts of 20 to 400 characters, one in 500 of 200,000; every
// 20th entry an image, every 20th a file; every tenth pinned).
#include "core/filter/history_views.h"
#include "history/bench_history.h"
#include "ui/models/history_list_model.h"
#include "ui/search/search_controller.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using vellicor::records::ClipboardEntry;

constexpr int kEntries = vellicor::bench::kHistoryEntries;

QList<ClipboardEntry> makeHistory() {
  return vellicor::bench::makeBenchHistory();
}

// The window's search as the program builds it: history, filter, views, the shown model and
// the search controller.
struct Window {
  vellicor::state::Notifier<QList<ClipboardEntry>> history{makeHistory()};
  vellicor::filter::SearchTextCache cache;
  vellicor::filter::FilterNotifier filter{cache};
  vellicor::filter::HistoryViews views{history, filter, cache};
  vellicor::ui::HistoryListModel model{views.filteredHistory(),
                                       [] { return QStringLiteral("/data/images"); }};
  vellicor::ui::search::SearchController search{
      {.filter = filter, .appNames = views.appNames(), .filteredHistory = views.filteredHistory()}};
};

// A keystroke in the field once its debounce has run: "invoic" <-> "invoice" (about 93 % of
// the entries match either, so the model keeps ~9,000 rows and changes a few).
void BM_KeystrokeToModel(benchmark::State& state) {
  Window window;
  window.search.applyFilter({.searchString = QStringLiteral("invoic")});
  bool longer = true;
  for (auto _ : state) {
    window.filter.setSearchString(longer ? QStringLiteral("invoice") : QStringLiteral("invoic"));
    longer = !longer;
    benchmark::DoNotOptimize(window.model.rowCount());
  }
  state.counters["rows"] = window.model.rowCount();
}
BENCHMARK(BM_KeystrokeToModel)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A keystroke that narrows hard: "meeting" <-> "meeting notes alpha" (rows removed, then
// inserted again).
void BM_NarrowingKeystrokeToModel(benchmark::State& state) {
  Window window;
  window.search.applyFilter({.searchString = QStringLiteral("meeting")});
  bool longer = true;
  for (auto _ : state) {
    window.filter.setSearchString(longer ? QStringLiteral("meeting notes alpha")
                                         : QStringLiteral("meeting"));
    longer = !longer;
    benchmark::DoNotOptimize(window.model.rowCount());
  }
}
BENCHMARK(BM_NarrowingKeystrokeToModel)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The first letter typed with the list focused (the search opens and filters at once), then
// Escape (the full list again): two list changes per iteration.
void BM_FirstLetterThenEscape(benchmark::State& state) {
  Window window;
  const vellicor::ui::search::KeyEventInfo letter{.key = Qt::Key_I, .text = QStringLiteral("i")};
  const vellicor::ui::search::KeyEventInfo escape{.key = Qt::Key_Escape};
  for (auto _ : state) {
    window.search.handleKey(letter, false);
    window.search.handleKey(escape, true);
    benchmark::DoNotOptimize(window.model.rowCount());
  }
}
BENCHMARK(BM_FirstLetterThenEscape)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
