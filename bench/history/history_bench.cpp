// One keystroke of search over a 10,000-entry history, and one add to a 10,000-entry
// history. Peers in the same run: the search without the search-text cache, and a plain copy
// of the list (the floor of any add that builds a new list).
#include "core/filter/filtered_history.h"
#include "core/history/future_utils.h"
#include "core/history/history_notifier.h"
#include "history/bench_history.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using vellicor::records::ClipboardEntry;

constexpr int kEntries = vellicor::bench::kHistoryEntries;
constexpr int kUnpinned = 9000;  // every tenth entry is pinned

QList<ClipboardEntry> makeHistory() {
  return vellicor::bench::makeBenchHistory();
}

const QList<ClipboardEntry>& history() {
  static const QList<ClipboardEntry> list = makeHistory();
  return list;
}

void BM_SearchKeystroke(benchmark::State& state) {
  vellicor::filter::SearchTextCache cache;
  vellicor::records::FilterState filter;
  filter.searchString = "invoic";
  vellicor::filter::filterHistory(history(), filter, cache);  // earlier keystrokes filled it
  filter.searchString = "invoice";
  for (auto _ : state) {
    auto view = vellicor::filter::filterHistory(history(), filter, cache);
    benchmark::DoNotOptimize(view);
  }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

void BM_SearchWithoutCache(benchmark::State& state) {
  vellicor::records::FilterState filter;
  filter.searchString = "invoice";
  for (auto _ : state) {
    vellicor::filter::SearchTextCache cache;
    auto view = vellicor::filter::filterHistory(history(), filter, cache);
    benchmark::DoNotOptimize(view);
  }
}
BENCHMARK(BM_SearchWithoutCache)->Unit(benchmark::kMicrosecond);

class NullPersistence : public vellicor::history::HistoryPersistence {
 public:
  std::int64_t nextEntryId() override { return ++id; }
  void persistHistory(const vellicor::history::HistoryChange&) override {}
  QString imagesDir() const override { return QStringLiteral("/nonexistent"); }
  std::int64_t id = 1000000;
};

void BM_AddEntry(benchmark::State& state) {
  NullPersistence persistence;
  vellicor::history::HistoryNotifier notifier(
      persistence, history(), {[](const QString&) { return false; }, [](const QString&) {}});
  std::int64_t hash = 1;
  for (auto _ : state) {
    vellicor::history::AddEntryAction add;
    add.id = persistence.nextEntryId();
    add.text = QStringLiteral("new text");
    add.hash = -(hash++);
    add.timestamp = QDateTime::currentDateTimeUtc();
    add.maxEntries = kUnpinned;  // a full history: every add drops its oldest unpinned entry
    auto done = notifier.dispatch(std::move(add));
    benchmark::DoNotOptimize(done);
  }
  state.counters["entries"] = static_cast<double>(notifier.value().size());
}
BENCHMARK(BM_AddEntry)->Unit(benchmark::kMicrosecond);

void BM_CopyList(benchmark::State& state) {
  for (auto _ : state) {
    QList<ClipboardEntry> copy;
    copy.reserve(history().size() + 1);
    for (const ClipboardEntry& e : history()) {
      copy.append(e);
    }
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyList)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
