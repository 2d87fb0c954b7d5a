// Runs the benchmarks, then prints Quillet's median times over each peer's for every workload
// ("Put/Quillet" against "Put/SQLite" and "Put/LevelDB", "PutEncrypted/Quillet" against the
// peers' encrypted run, and so on): wall-clock time and the process's CPU time (all threads).
// On a loaded machine the CPU ratio is the steadier one. Started with --cold-pass=..., it is
// the fresh process of one ColdOpenRead iteration (cold_open_bench.cpp).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace quillet::bench {
int runColdPass(const std::string& request);  // cold_open_bench.cpp
}

namespace {

struct Times {
  double real = 0;
  double cpu = 0;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      // Workloads repeat and report their median; the codec benchmarks run once.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1)) {
        // A cold row's CPU time is its child process's (counter cpu_ms), not this one's.
        const auto childCpu = run.counters.find("cpu_ms");
        times[run.run_name.function_name] = {
            run.GetAdjustedRealTime(),
            childCpu != run.counters.end() ? childCpu->second.value : run.GetAdjustedCPUTime()};
      }
    }
  }
  std::map<std::string, Times> times;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strncmp(argv[1], "--cold-pass=", 12) == 0)
    return quillet::bench::runColdPass(argv[1] + 12);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times;
  std::printf("\nmedians, Quillet over peer (ms)\n%-20s %-8s %9s %9s %6s %9s %9s %6s\n", "workload",
              "peer", "Q real", "peer", "ratio", "Q cpu", "peer", "ratio");
  for (const auto& [name, q] : t) {
    const auto slash = name.find("/Quillet");
    if (slash == std::string::npos)
      continue;
    const std::string workload = name.substr(0, slash);
    for (const char* peer : {"SQLite", "LevelDB"}) {
      const auto it = t.find(workload + "/" + peer);
      if (it == t.end())
        continue;
      const Times& p = it->second;
      std::printf("%-20s %-8s %9.2f %9.2f %6.2f %9.2f %9.2f %6.2f\n", workload.c_str(), peer,
                  q.real, p.real, q.real / p.real, q.cpu, p.cpu, q.cpu / p.cpu);
    }
  }
  return 0;
}
