// How the stored history grows and what it costs, through the persistence service on the
// real store (encrypted, as by default):
//   Load/<case>     start-up in a fresh process per run (the service started over a folder
//                   written once, the history list built): wall time to the loaded history,
//                   page faults, and the private memory it added (smaps_rollup Private_Clean +
//                   Private_Dirty after the load minus before it), also per MB of text stored;
//   DayOfCopies/*   500 copies on a full history of 10,000 entries (~1 KB each, depth 10,000,
//                   so every copy drops the oldest): bytes written to the box file per copy,
//                   compactions included, and the file's size after the day. "WholeOrder"
//                   replays the earlier write of one change with its box calls (four appends,
//                   the whole order list every time) on today's store; "Now" is persistHistory.
// Started with --load=<folder>,<entries>, it is the fresh process of one Load iteration.
#include "core/persistence/history_box.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/quillet_history_engine.h"
#include "core/persistence/stored_records.h"
#include "core/persistence/testing/json_store_dependencies.h"
#include "core/securestore/testing/fake_secure_store.h"
#include "store/quillet.h"

#include "fresh_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string>

extern char** environ;

namespace {

using namespace vellicor;
using records::ClipboardEntry;

// A fixed history key, so that a fresh process reads what another one wrote.
void seedKey(securestore::FakeSecureStore& secure) {
  secure.set(QStringLiteral("history_encryption_key_v1"),
             QString::fromLatin1(QByteArray(32, '\x5a').toBase64()));
}

struct Started {
  std::unique_ptr<quillet::StorageEngine> engine;
  std::unique_ptr<persistence::QuilletHistoryEngine> historyEngine;
  std::shared_ptr<persistence::PersistenceService> service;
};

Started start(const QString& appSupport, securestore::FakeSecureStore& secure) {
  Started s;
  s.engine = std::make_unique<quillet::StorageEngine>();
  s.historyEngine = std::make_unique<persistence::QuilletHistoryEngine>(*s.engine);
  s.service = persistence::PersistenceService::initPersistence(
                  persistence::testing::jsonStoreDependencies(appSupport, secure, *s.historyEngine))
                  .result();
  if (s.service->inMemoryMode())
    throw std::runtime_error("no history box");
  return s;
}

ClipboardEntry makeEntry(std::int64_t id, qsizetype textSize) {
  ClipboardEntry entry;
  entry.id = id;
  const QString head = QStringLiteral("Entry %1: ").arg(id);
  entry.text = head + QString(std::max<qsizetype>(0, textSize - head.size()),
                              QChar(u'a' + static_cast<char16_t>(id % 26)));
  entry.hash = 1'000'000 + id;
  entry.appName = QStringLiteral("Editor %1").arg(id % 7);
  entry.timestamp = QDateTime::fromMSecsSinceEpoch(1'760'000'000'000 + id * 1000, Qt::UTC);
  return entry;
}

// A history of `entries` texts of `textSize` characters, written as one flush.
void fill(const QString& appSupport, int entries, qsizetype textSize) {
  securestore::FakeSecureStore secure;
  seedKey(secure);
  Started s = start(appSupport, secure);
  s.service->preferences().setInt(QStringLiteral("history_depth"), 10000);
  QList<ClipboardEntry> list;
  for (int i = 0; i < entries; ++i)
    list.prepend(makeEntry(s.service->nextEntryId(), textSize));
  s.service->persistHistory({.writeOrder = true, .list = list, .entries = list});
}

double nowMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

long faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

long privateKb() {
  std::ifstream in("/proc/self/smaps_rollup");
  long total = 0;
  std::string line;
  while (std::getline(in, line)) {
    long kb = 0;
    if (std::sscanf(line.c_str(), "Private_Clean: %ld kB", &kb) == 1 ||
        std::sscanf(line.c_str(), "Private_Dirty: %ld kB", &kb) == 1)
      total += kb;
  }
  return total;
}

int runLoad(const std::string& request) {
  const auto comma = request.find(',');
  const QString appSupport = QString::fromStdString(request.substr(0, comma));
  const int expected = std::stoi(request.substr(comma + 1));
  securestore::FakeSecureStore secure;
  seedKey(secure);
  const long memory0 = privateKb();
  const long faults0 = faults();
  const double t0 = nowMs(CLOCK_MONOTONIC);
  Started s = start(appSupport, secure);
  const QList<ClipboardEntry> history = s.service->initialHistory();
  const double t1 = nowMs(CLOCK_MONOTONIC);
  const long faults1 = faults();
  const long memory1 = privateKb();
  if (history.size() != expected)
    return 3;
  qint64 textBytes = 0;
  for (const ClipboardEntry& e : history)
    textBytes += e.text ? e.text->toUtf8().size() : 0;
  std::printf("%.3f %ld %ld %lld\n", t1 - t0, faults1 - faults0, memory1 - memory0,
              static_cast<long long>(textBytes));
  return 0;
}

struct LoadResult {
  double ms = 0, faults = 0, privateKb = 0, textBytes = 0;
};

LoadResult spawnLoad(const QString& appSupport, int entries) {
  const std::string text = vellicor::bench::runSelfWith("--load=" + appSupport.toStdString() + "," +
                                                        std::to_string(entries));
  LoadResult r;
  if (std::sscanf(text.c_str(), "%lf %lf %lf %lf", &r.ms, &r.faults, &r.privateKb, &r.textBytes) !=
      4) {
    throw std::runtime_error("load failed: " + text);
  }
  return r;
}

void BM_Load(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const qsizetype textSize = state.range(1);
  QTemporaryDir dir;
  const QString appSupport = dir.filePath("vellicor");
  fill(appSupport, entries, textSize);
  const QString box = QDir(appSupport).filePath("quillet/history_enc.quillet");
  spawnLoad(appSupport, entries);  // the file in the page cache from here on
  LoadResult sum;
  for (auto _ : state) {
    const LoadResult r = spawnLoad(appSupport, entries);
    state.SetIterationTime(r.ms / 1000);
    sum.faults += r.faults;
    sum.privateKb += r.privateKb;
    sum.textBytes = r.textBytes;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["faults"] = sum.faults / n;
  state.counters["private_MB"] = sum.privateKb / n / 1024;
  state.counters["box_MB"] = static_cast<double>(QFileInfo(box).size()) / 1e6;
  state.counters["MB_per_text_MB"] = (sum.privateKb / n * 1024) / sum.textBytes;
}

// Bytes written to the box file by one write: its growth, or the whole new file when the write
// ended in a compaction.
class WriteMeter {
 public:
  explicit WriteMeter(QString file) : file_(std::move(file)), size_(QFileInfo(file_).size()) {}
  void after() {
    const qint64 size = QFileInfo(file_).size();
    if (size >= size_) {
      written_ += size - size_;
    } else {
      written_ += size;
      ++compactions_;
    }
    size_ = size;
  }
  qint64 written() const { return written_; }
  int compactions() const { return compactions_; }
  qint64 size() const { return size_; }

 private:
  QString file_;
  qint64 size_;
  qint64 written_ = 0;
  int compactions_ = 0;
};

void BM_DayOfCopies(benchmark::State& state) {
  const bool before = state.range(0) == 0;
  constexpr int kHistory = 10000;
  constexpr int kCopies = 500;
  for (auto _ : state) {
    QTemporaryDir dir;
    const QString appSupport = dir.filePath("vellicor");
    fill(appSupport, kHistory, 1000);
    securestore::FakeSecureStore secure;
    seedKey(secure);
    Started s = start(appSupport, secure);
    QList<ClipboardEntry> history = s.service->initialHistory();
    WriteMeter meter(QDir(appSupport).filePath("quillet/history_enc.quillet"));
    persistence::BoxAccess& box = s.service->historyBox()->box();
    for (int i = 0; i < kCopies; ++i) {
      const ClipboardEntry entry = makeEntry(s.service->nextEntryId(), 1000);
      meter.after();
      history.prepend(entry);
      const std::int64_t dropped = history.takeLast().id;
      if (before) {
        box.write(quillet::WriteBatch().put(
            quillet::Key(entry.id),
            quillet::Value::make<persistence::StoredClipboardEntry>(entry)));
        meter.after();
        box.put(quillet::Key("__schema_version__"), quillet::Value(std::int64_t{4}));
        meter.after();
        const QList<std::int64_t> ids = records::entryIdsOf(history);
        box.put(quillet::Key("__order__"), quillet::Value::intList({ids.begin(), ids.end()}));
        meter.after();
        box.write(quillet::WriteBatch().remove(quillet::Key(dropped)));
      } else {
        s.service->persistHistory(
            {.writeOrder = true, .list = history, .deletedIds = {dropped}, .entries = {entry}});
      }
      meter.after();
    }
    state.counters["KiB_per_copy"] = static_cast<double>(meter.written()) / kCopies / 1024;
    state.counters["day_MB"] = static_cast<double>(meter.written()) / 1e6;
    state.counters["compactions"] = meter.compactions();
    state.counters["file_MB_after"] = static_cast<double>(meter.size()) / 1e6;
  }
}

}  // namespace

BENCHMARK(BM_Load)
    ->Name("Load")
    ->ArgNames({"entries", "chars"})
    ->Args({1000, 1000})
    ->Args({10000, 1000})
    ->Args({10000, 100})
    ->Args({10000, 10000})
    ->Args({100, 1000000})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayOfCopies)
    ->Name("DayOfCopies/WholeOrder")
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayOfCopies)
    ->Name("DayOfCopies/Now")
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (argc == 2 && std::strncmp(argv[1], "--load=", 7) == 0) {
    QCoreApplication app(argc, argv);
    return runLoad(argv[1] + 7);
  }
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
