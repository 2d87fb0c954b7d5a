// The start-up load of a 10,000-entry encrypted history through the persistence service, in
// process: preferences read, key fetched from the (fake) secure store, box opened, every record
// decrypted and decoded, and the history list built from the stored order.
#include "core/persistence/persistence_service.h"
#include "core/persistence/quillet_history_engine.h"
#include "core/persistence/testing/json_store_dependencies.h"
#include "core/securestore/testing/fake_secure_store.h"
#include "store/quillet.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using namespace vellicor;

constexpr int kEntries = 10000;

class Folder {
 public:
  // One start of the service over the folder; the engine lives as long as the service.
  struct Started {
    std::unique_ptr<quillet::StorageEngine> engine;
    std::unique_ptr<persistence::QuilletHistoryEngine> historyEngine;
    std::shared_ptr<persistence::PersistenceService> service;
  };

  Started start() {
    Started s;
    s.engine = std::make_unique<quillet::StorageEngine>();
    s.historyEngine = std::make_unique<persistence::QuilletHistoryEngine>(*s.engine);
    const persistence::PersistenceService::Dependencies d =
        persistence::testing::jsonStoreDependencies(dir_.filePath("vellicor"), secure_,
                                                    *s.historyEngine);
    s.service = persistence::PersistenceService::initPersistence(d).result();
    if (s.service->inMemoryMode() || s.service->historyBox() == nullptr)
      throw std::runtime_error("no history box");
    return s;
  }

  // Entries as the application captures them: texts of 20 to ~400 characters, an application
  // name, every tenth pinned, every twentieth with an HTML form.
  void fill() {
    Started s = start();
    s.service->preferences().setInt(QStringLiteral("history_depth"), kEntries);
    QList<records::ClipboardEntry> entries;
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(1'760'000'000'000, Qt::UTC);
    for (int i = 0; i < kEntries; ++i) {
      records::ClipboardEntry entry;
      entry.id = s.service->nextEntryId();
      entry.text =
          QStringLiteral("Entry %1: ").arg(i) + QString(10 + (i * 37) % 390, QChar(u'a' + i % 26));
      if (i % 20 == 3)
        entry.html = QStringLiteral("<b>") + *entry.text + QStringLiteral("</b>");
      entry.hash = 1'000'000 + i;
      entry.appName = QStringLiteral("Editor %1").arg(i % 7);
      entry.isFavorite = i % 10 == 0;
      entry.timestamp = first.addSecs(i);
      entries.prepend(entry);
    }
    s.service->persistHistory({.writeOrder = true, .list = entries, .entries = entries});
  }

 private:
  QTemporaryDir dir_;
  securestore::FakeSecureStore secure_;
};

void BM_StartupLoad(benchmark::State& state) {
  Folder folder;
  folder.fill();
  for (auto _ : state) {
    Folder::Started s = folder.start();
    const QList<records::ClipboardEntry> history = s.service->initialHistory();
    if (history.size() != kEntries)
      throw std::runtime_error("history not loaded");
    benchmark::DoNotOptimize(history.constData());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_StartupLoad)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
