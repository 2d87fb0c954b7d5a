// Runs the benchmarks, then prints Quillet's time over each peer's for every workload
// ("Put/Quillet" against "Put/SQLite"; the encrypted variants against the peers' plain run,
// since the peers have no encryption of their own).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration)
        continue;
      // "Put/Quillet/0/iterations:5" -> "Put/Quillet"
      const std::string name = run.benchmark_name();
      const auto first = name.find('/');
      const auto second = first == std::string::npos ? first : name.find('/', first + 1);
      times[name.substr(0, second)] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times;
  std::printf("\n%-22s %-8s %12s %12s %8s\n", "workload", "peer", "Quillet ms", "peer ms", "ratio");
  for (const auto& [name, ms] : t) {
    const auto slash = name.find("/Quillet");
    if (slash == std::string::npos)
      continue;
    const std::string workload = name.substr(0, slash);
    std::string base = workload;
    if (base.size() > 9 && base.compare(base.size() - 9, 9, "Encrypted") == 0) {
      base.resize(base.size() - 9);
    }
    for (const char* peer : {"SQLite", "LevelDB"}) {
      const auto it = t.find(base + "/" + peer);
      if (it == t.end())
        continue;
      std::printf("%-22s %-8s %12.2f %12.2f %8.2f\n", workload.c_str(), peer, ms, it->second,
                  ms / it->second);
    }
  }
  return 0;
}
