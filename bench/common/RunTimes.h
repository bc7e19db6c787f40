#pragma once
// The console reporter of the frame benchmarks, which also keeps each benchmark's time for the
// closing lines: the time of its run, or with --benchmark_repetitions the median of the
// repetitions (never the spread figures: stddev, cv).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RunTimes : public benchmark::ConsoleReporter {
 public:
  RunTimes() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // Names carry their settings ("BM_EngineFrame/min_time:2.000"); the family name is kept.
      const std::string name = r.benchmark_name();
      const std::string family = name.substr(0, name.find('/'));
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") medians_[family] = r.GetAdjustedRealTime();
      } else {
        runs_[family].push_back(r.GetAdjustedRealTime());
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Microseconds (the benchmarks' unit) of `family`, 0 when it did not run.
  double time(const std::string& family) const {
    if (auto m = medians_.find(family); m != medians_.end()) return m->second;
    auto r = runs_.find(family);
    if (r == runs_.end() || r->second.empty()) return 0;
    std::vector<double> v = r->second;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, std::vector<double>> runs_;
};

}  // namespace bench
