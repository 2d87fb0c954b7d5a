// ColdOpenRead: ReopenRead's open + one pass, each run in a fresh process, as start-up does
// it. A process that has run the pass before reuses the memory it freed; a new one pays a page
// fault for every page it touches first, which is expensive on a paravirtualised guest. The
// store's files are written once (so they sit in the page cache, as after a recent run); every
// iteration then starts this executable again with --cold-pass, which times the open + pass
// alone and reports its wall time, CPU time and page faults (minor and major) on a pipe.
// The iteration's time is the child's wall time (manual time); counters: cpu_ms, faults.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>

#include "fresh_process.h"
#include "workload_data.h"

extern char** environ;

namespace quillet::bench {
namespace {

namespace fs = std::filesystem;

const char* subjectName(Subject s) {
  switch (s) {
    case Subject::quillet:
      return "quillet";
    case Subject::sqlite:
      return "sqlite";
    case Subject::leveldb:
      return "leveldb";
  }
  return "";
}

double seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

struct ChildResult {
  double realMs = 0;
  double cpuMs = 0;
  double faults = 0;
};

ChildResult runChild(Subject subject, bool encrypted, const fs::path& dir) {
  const std::string text =
      vellicor::bench::runSelfWith(std::string("--cold-pass=") + subjectName(subject) + "," +
                                   (encrypted ? "1" : "0") + "," + dir.string());
  ChildResult r;
  if (std::sscanf(text.c_str(), "%lf %lf %lf", &r.realMs, &r.cpuMs, &r.faults) != 3) {
    throw std::runtime_error("cold pass failed: " + text);
  }
  return r;
}

void BM_ColdOpenRead(benchmark::State& state, Subject subject) {
  const bool encrypted = state.range(0) != 0;
  ScratchDir dir(std::string("cold-") + subjectName(subject));
  writeWorkload(subject, dir.path(), encrypted);
  runChild(subject, encrypted, dir.path());  // the page cache holds the files from here on
  double cpu = 0;
  double pageFaults = 0;
  for (auto _ : state) {
    const ChildResult r = runChild(subject, encrypted, dir.path());
    state.SetIterationTime(r.realMs / 1000);
    cpu += r.cpuMs;
    pageFaults += r.faults;
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  state.counters["faults"] = benchmark::Counter(pageFaults, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void cold(benchmark::internal::Benchmark* b) {
  b->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(
      benchmark::kMillisecond);
}

#define QUILLET_COLD(subject, name)                                        \
  BENCHMARK_CAPTURE(BM_ColdOpenRead, subject, Subject::subject)            \
      ->Name("ColdOpenRead/" name)                                         \
      ->Arg(0)                                                             \
      ->Apply(cold);                                                       \
  BENCHMARK_CAPTURE(BM_ColdOpenRead, subject##Encrypted, Subject::subject) \
      ->Name("ColdOpenReadEncrypted/" name)                                \
      ->Arg(1)                                                             \
      ->Apply(cold);

QUILLET_COLD(quillet, "Quillet")
QUILLET_COLD(sqlite, "SQLite")
QUILLET_COLD(leveldb, "LevelDB")

}  // namespace

int runColdPass(const std::string& request) {
  // "<subject>,<encrypted 0|1>,<folder>"
  const auto first = request.find(',');
  const auto second = request.find(',', first + 1);
  if (first == std::string::npos || second == std::string::npos)
    return 2;
  const std::string name = request.substr(0, first);
  const Subject subject = name == "sqlite"    ? Subject::sqlite
                          : name == "leveldb" ? Subject::leveldb
                                              : Subject::quillet;
  const bool encrypted = request.substr(first + 1, second - first - 1) == "1";
  const fs::path dir = request.substr(second + 1);
  const long faults0 = faults();
  const double cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
  const double real0 = seconds(CLOCK_MONOTONIC);
  readWorkload(subject, dir, encrypted);
  const double real1 = seconds(CLOCK_MONOTONIC);
  const double cpu1 = seconds(CLOCK_PROCESS_CPUTIME_ID);
  const long faults1 = faults();
  std::printf("%.4f %.4f %ld\n", (real1 - real0) * 1000, (cpu1 - cpu0) * 1000, faults1 - faults0);
  return 0;
}

}  // namespace quillet::bench
